pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// One row of a six-line editor: the label, the line's bar (whole for yang,
// two halves with a gap for yin; the gap reacts as the bars) and the 动 box.
// The bar and the box are each reached by Tab and answer Space or Enter as a
// tap.
Item {
    id: root

    property string label
    property bool yang: true
    property bool moving: false
    property color barColour: "#333333"
    property color labelColour: "#000000"
    property color movingColour: "#F44336"
    signal barTapped()
    signal movingTapped()

    implicitWidth: 350
    implicitHeight: 36
    readonly property real unit: width / 33

    Row {
        y: 8
        height: 20
        Text {
            width: root.unit * 8
            height: 20
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: root.labelColour
            text: root.label
        }
        Item {
            width: root.unit * 17
            height: 20
            Rectangle { visible: root.yang; anchors.fill: parent; radius: 8; color: root.barColour }
            Rectangle { visible: !root.yang; width: root.unit * 8; height: 20; radius: 8; color: root.barColour }
            Rectangle { visible: !root.yang; x: root.unit * 9; width: root.unit * 8; height: 20; radius: 8; color: root.barColour }
            PlainTapButton {
                objectName: "barButton"
                anchors.fill: parent
                focusRadius: 8
                onTapped: root.barTapped()
            }
        }
        Item {
            width: root.unit * 8
            height: 20
            Rectangle {
                anchors.centerIn: parent
                width: 20
                height: 20
                radius: 4
                color: root.moving ? root.movingColour : "#C5C5C5"
                Text { anchors.centerIn: parent; text: "动"; color: "#FFFFFF"; font.pixelSize: 14 }
                PlainTapButton {
                    objectName: "movingButton"
                    anchors.fill: parent
                    onTapped: root.movingTapped()
                }
            }
        }
    }
}
