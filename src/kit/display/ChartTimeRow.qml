pragma ComponentBehavior: Bound
import QtQuick

// The time row of an input form: "时间" and the chosen moment, split 3 : 17 : 2.
Rectangle {
    id: root

    property string label: "时间"
    property string value
    property color background: "#FFFFFF"
    property color textColour: "#333333"

    implicitHeight: 46
    height: 46
    radius: 10
    color: root.background

    Row {
        anchors.fill: parent
        Text {
            width: root.width * 3 / 22
            height: root.height
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            text: root.label
            font.pixelSize: 16
            color: root.textColour
        }
        Text {
            width: root.width * 17 / 22
            height: root.height
            verticalAlignment: Text.AlignVCenter
            text: root.value
            font.pixelSize: 16
            color: root.textColour
            elide: Text.ElideRight
        }
    }
}
