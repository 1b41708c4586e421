pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The full-width action of the account forms: 44 high, round ends, primary
// colour, label size 16.
PlainTapButton {
    id: root

    property string label

    implicitHeight: 44
    // The mark follows the round ends (a radius beyond half the height is
    // drawn as half the height).
    focusRadius: Math.min(25, height / 2)

    Rectangle {
        width: root.width
        height: root.height
        radius: 25
        color: Theme.primaryColour

        Text {
            anchors.centerIn: parent
            text: root.label
            font.pixelSize: 16
            color: "white"
        }
    }
}
