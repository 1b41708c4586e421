pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The glyph of one hexagram line: a yang bar or two yin halves, and the mark
// cell (○ moving yang, × moving yin, empty otherwise) that keeps its space;
// the mark is red, in the dark theme its lighter tone.
Item {
    id: root

    property bool yang: true
    property bool moving: false
    property color colour: "#333333"
    property real barHeight: 8

    implicitWidth: 110
    implicitHeight: root.barHeight + 10
    readonly property real unit: width / 29

    Rectangle { visible: root.yang; x: root.unit * 3; y: 5; width: root.unit * 23; height: root.barHeight; color: root.colour }
    Rectangle { visible: !root.yang; x: root.unit * 3; y: 5; width: root.unit * 9; height: root.barHeight; color: root.colour }
    Rectangle { visible: !root.yang; x: root.unit * 17; y: 5; width: root.unit * 9; height: root.barHeight; color: root.colour }
    Text {
        x: root.unit * 26
        width: root.unit * 3
        y: 5
        height: root.barHeight
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        text: root.moving ? (root.yang ? "○" : "×") : ""
        color: Theme.mark("#F44336", Theme.dark)
        font.bold: true
        font.pixelSize: root.yang ? 7 : 8
    }
}
