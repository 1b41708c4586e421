pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The full-width action of the account forms: 44 high, round ends, primary
// colour, label size 16.
PlainTapButton {
    id: root

    property string label

    implicitHeight: 44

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
