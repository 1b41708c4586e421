pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// A text action of the case library's app bar.
PlainTapButton {
    id: root

    property string caption
    property color colour

    width: label.implicitWidth + 16
    height: 36
    Text {
        id: label
        text: root.caption
        font.pixelSize: 14
        color: root.colour
    }
}
