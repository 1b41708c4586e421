pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// A tappable text of the forms' link rows (size 14, primary colour).
PlainTapButton {
    id: root

    property string label

    Text {
        text: root.label
        font.pixelSize: 14
        color: Theme.primaryColour
    }
}
