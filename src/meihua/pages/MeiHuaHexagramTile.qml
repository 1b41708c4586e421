pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit.Display

// One hexagram tile: "[label]", the palace line when shown, the six lines
// (upper trigram, a small gap, lower trigram) and the name. Lines take their
// trigram colours when given (in the dark theme the lighter tone of each,
// which stands out from the dark card), else the line colour; only the main
// tile gets moving marks. The whole tile answers a tap.
Item {
    id: root

    property string label
    property string palaceText
    property string name
    property var lines: [1, 1, 1, 1, 1, 1]
    property var marks: [0, 0, 0, 0, 0, 0]
    property var colours: []
    property bool showPalace: false
    property color lineColour: "#212121"
    property color textColour: "#000000"
    property string fontFamily: ""
    signal tapped()

    readonly property color grey: "#9E9E9E"

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: root.textColour
        opacity: ink.pressed ? 0.08 : 0
    }

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 2

        Text {
            objectName: "tileLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "[" + root.label + "]"
            font.family: root.fontFamily
            font.pixelSize: 15
            color: root.grey
        }
        Text {
            objectName: "tilePalace"
            visible: root.showPalace
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.palaceText
            font.family: root.fontFamily
            font.pixelSize: 15
            color: root.grey
        }
        Item { width: 1; height: 4 }
        Repeater {
            model: 6
            Column {
                id: lineCell
                required property int index
                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                Item { width: 1; height: lineCell.index === 3 ? 6 : 0 }
                HexagramLine {
                    objectName: "tileLine"
                    width: Math.min(root.width * 0.8, 110)
                    barHeight: 8
                    yang: Number(root.lines[lineCell.index]) === 1
                    moving: Number(root.marks[lineCell.index]) === 1
                    colour: root.colours.length === 6 ? Theme.mark(root.colours[lineCell.index], Theme.dark)
                                                      : root.lineColour
                }
            }
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "tileName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.name
            font.family: root.fontFamily
            font.pixelSize: 16
            color: root.textColour
        }
    }

    // Reached by Tab; Space or Enter taps it.
    PlainTapButton {
        id: ink
        objectName: "tileButton"
        focusRadius: 6
        anchors.fill: parent
        onTapped: root.tapped()
    }
}
