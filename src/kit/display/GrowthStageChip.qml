pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// A chip of the growth-stage panel: light 12-point text in a thin rounded frame,
// primary when selected, grey otherwise.
Rectangle {
    id: root

    property string text
    property bool selected: false
    signal tapped()

    implicitWidth: label.implicitWidth + 12
    implicitHeight: 20
    radius: 12
    color: "transparent"
    border.width: Hairline.thickness(root, 0.3)
    border.color: root.selected ? Theme.primary : "#9E9E9E"

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        font.pixelSize: 12
        font.weight: Font.Light
        color: root.selected ? Theme.primary : "#9E9E9E"
    }
    // Reached by Tab; Space or Enter taps it.
    PlainTapButton {
        anchors.fill: parent
        focusRadius: root.radius
        onTapped: root.tapped()
    }
}
