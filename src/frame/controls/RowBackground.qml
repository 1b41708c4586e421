pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The box decoration of the list rows: a colour and rounded corners at the
// top, at the bottom, or both (a card split into rows).
Item {
    id: root

    property color color: Theme.primaryContainer
    property real radius: 0
    property bool roundTop: true
    property bool roundBottom: true

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.color
    }
    // Square off the corners that are not rounded.
    Rectangle {
        visible: root.radius > 0 && !root.roundTop
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Math.min(root.radius, parent.height)
        color: root.color
    }
    Rectangle {
        visible: root.radius > 0 && !root.roundBottom
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: Math.min(root.radius, parent.height)
        color: root.color
    }
}
