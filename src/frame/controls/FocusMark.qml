pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The one mark of the keyboard focus: a ring just outside the control that
// has the focus by Tab or the arrow keys (visualFocus), never after a click.
// Its two tones, a strong ring and a thin ring of the opposite lightness
// inside it, keep it readable on any background, a green button included.
// Placed in a control's background (or any item that covers the control).
Item {
    id: root

    // Whether the control that holds the mark shows it (its visualFocus).
    property bool shown: false
    // Corner radius of the control the ring follows.
    property real radius: 4

    readonly property color ringColour: Theme.dark ? "#8AB4F8" : "#1A5FB4"
    readonly property color innerColour: Theme.dark ? "#111111" : "#FFFFFF"

    anchors.fill: parent
    anchors.margins: -3
    visible: root.shown
    z: 100

    Rectangle {
        anchors.fill: parent
        radius: root.radius + 3
        color: "transparent"
        border.width: 2
        border.color: root.ringColour
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: root.radius + 1
        color: "transparent"
        border.width: 1
        border.color: root.innerColour
    }
}
