pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// A chip of the Mei Hua chart page's chip row: the label inside an outline,
// both in the border / text colours the page gives (the primary colour while
// its option is on, grey while it is off).
Rectangle {
    id: root

    property string label
    property color borderColour: "#9E9E9E"
    property color textColour: "#9E9E9E"
    signal tapped()

    implicitWidth: chipText.implicitWidth + 20
    implicitHeight: 26
    radius: 13
    color: "transparent"
    border.width: 1
    border.color: root.borderColour

    Text {
        id: chipText
        anchors.centerIn: parent
        text: root.label
        font.pixelSize: 14
        color: root.textColour
    }
    // Reached by Tab; Space or Enter taps it.
    PlainTapButton {
        anchors.fill: parent
        focusRadius: root.radius
        onTapped: root.tapped()
    }
}
