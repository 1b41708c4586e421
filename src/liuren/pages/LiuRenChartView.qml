pragma ComponentBehavior: Bound
import QtQuick

// The plate of one chart: eight rows of one-character cells (the twelve
// palaces in three rings, the four lessons and the three transmissions).
Item {
    id: root
    required property var lines
    property color textColour: "#000000"
    property color background: "#ffffff"
    property real cellSize: 24

    implicitWidth: column.implicitWidth + 16
    implicitHeight: column.implicitHeight + 16

    Rectangle {
        anchors.fill: parent
        color: root.background
        radius: 6
    }

    Column {
        id: column
        anchors.centerIn: parent
        Repeater {
            model: root.lines
            delegate: Row {
                id: lineRow
                required property string modelData
                Repeater {
                    model: Array.from(lineRow.modelData)
                    delegate: Text {
                        required property string modelData
                        width: root.cellSize
                        height: root.cellSize
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: root.cellSize * 0.7
                        color: root.textColour
                        text: modelData
                    }
                }
            }
        }
    }
}
