pragma ComponentBehavior: Bound
import QtQuick

// The two rings of a FocusMark: a strong ring and a thin one of the opposite
// lightness inside it, following the mark's corners and spread.
Item {
    id: root

    required property FocusMark mark

    Rectangle {
        anchors.fill: parent
        radius: Math.max(0, root.mark.radius + root.mark.drawnSpread)
        color: "transparent"
        border.width: 2
        border.color: root.mark.ringColour
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, root.mark.radius + root.mark.drawnSpread - 2)
        color: "transparent"
        border.width: 1
        border.color: root.mark.innerColour
    }
}
