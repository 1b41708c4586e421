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
    objectName: "focusMark"

    // Whether the control that holds the mark shows it (its visualFocus).
    property bool shown: false
    // Corner radius of the control the ring follows.
    property real radius: 4
    // How far the ring lies outside the control; negative draws it inside
    // (for a control whose surroundings clip, a row filling a card).
    property real spread: 3

    readonly property color ringColour: Theme.dark ? "#8AB4F8" : "#1A5FB4"
    readonly property color innerColour: Theme.dark ? "#111111" : "#FFFFFF"

    anchors.fill: parent
    anchors.margins: -root.spread
    visible: root.shown
    z: 100

    Rectangle {
        anchors.fill: parent
        radius: Math.max(0, root.radius + root.spread)
        color: "transparent"
        border.width: 2
        border.color: root.ringColour
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, root.radius + root.spread - 2)
        color: "transparent"
        border.width: 1
        border.color: root.innerColour
    }
}
