pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// A tappable text of the forms' link rows (size 14, primary colour).
PlainTapButton {
    id: root

    property string text

    Text {
        text: root.text
        font.pixelSize: 14
        color: Theme.primaryColour
    }
}
