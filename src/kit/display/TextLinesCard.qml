pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// A flat white card with one bold line per entry (vertical captions such as
// 指 定 起 卦); a tap anywhere calls tapped(), also when it has no lines.
Rectangle {
    id: root

    property var lines: []
    property color colour: "#333333"
    signal tapped()

    implicitWidth: Math.max(24, column.implicitWidth + 8)
    implicitHeight: column.implicitHeight + 24
    radius: 4
    color: "#FFFFFF"

    Column {
        id: column
        anchors.centerIn: parent
        Repeater {
            model: root.lines
            delegate: Text {
                required property string modelData
                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                text: modelData
                font.pixelSize: 18
                font.bold: true
                lineHeight: 1.2
                color: root.colour
            }
        }
    }
    // Reached by Tab; Space or Enter taps it.
    PlainTapButton {
        anchors.fill: parent
        focusRadius: root.radius
        onTapped: root.tapped()
    }
}
