pragma ComponentBehavior: Bound
import QtQuick

// A rounded box of the primary-container colour holding texts one above the
// other, 12 apart.
Rectangle {
    id: root

    property list<string> texts
    property color textColour: "#212121"
    property int fontSize: 16

    radius: 10
    implicitHeight: column.implicitHeight + 24

    Column {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 12

        Repeater {
            model: root.texts
            delegate: Text {
                required property string modelData
                width: column.width
                text: modelData
                color: root.textColour
                font.pixelSize: root.fontSize
                wrapMode: Text.WordWrap
            }
        }
    }
}
