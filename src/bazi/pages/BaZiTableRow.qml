pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit.Display

// One row of the BaZi pillar table: a two-character label slot, then one
// equal slot per shown column (0 to 5 always, 6 to 8 by their flags). The
// kind says what a cell shows: "text" a text, "pillar" stem over branch,
// "hidden" the hidden stems with their ten gods, "stars" the spirit-star names.
Rectangle {
    id: root

    property string rowName
    property string label
    property bool labelTappable: false
    property string kind: "text"
    property var cells: []
    property bool showColumn6: false
    property bool showColumn7: false
    property bool showColumn8: false
    // Column 3 of the pillar row carries the line that parts the natal pillars.
    property bool natalDivider: false
    // Per-column text colours, sizes and weights of "text" and "pillar" rows.
    property var cellColour: function(c) { return root.textColour; }
    property int textSize: 14
    property bool boldNatal: false
    property bool singleStar: false
    property color textColour: "#313033"
    property color greyColour: "#777777"
    property color labelColour: root.greyColour

    signal labelTapped()

    readonly property int shownColumns: 6 + (root.showColumn6 ? 1 : 0) + (root.showColumn7 ? 1 : 0)
                                        + (root.showColumn8 ? 1 : 0)
    readonly property real slotWidth: Math.max(0, (root.width - 6 - 2 - labelSlot.width - 6) / root.shownColumns)

    function columnShown(c: int): bool {
        return c < 6 || (c === 6 && root.showColumn6) || (c === 7 && root.showColumn7)
            || (c === 8 && root.showColumn8);
    }
    function characters(text: string): list<string> {
        return Array.from(text ?? "");
    }

    implicitHeight: content.implicitHeight + 8
    color: "#FFFFFF"

    Row {
        id: content
        x: 6
        y: 4
        spacing: 0

        Item {
            id: labelSlot
            objectName: "label_" + root.rowName
            width: labelText.implicitWidth + 6
            height: Math.max(labelText.implicitHeight, cellsRow.height)
            Text {
                id: labelText
                anchors.verticalCenter: root.kind === "stars" ? undefined : parent.verticalCenter
                y: 2
                text: root.label
                font.pixelSize: 14
                color: root.labelColour
            }
            PlainTapButton {
                objectName: "labelButton"
                anchors.fill: parent
                visible: root.labelTappable
                onTapped: root.labelTapped()
            }
        }

        Row {
            id: cellsRow
            Repeater {
                model: 9
                Item {
                    id: slot
                    required property int index
                    readonly property bool shown: root.columnShown(slot.index)
                    readonly property var value: (root.cells ?? [])[slot.index]
                    readonly property var pillarCharacters: root.kind === "pillar" ? root.characters(slot.value ?? "") : []
                    objectName: "cell_" + root.rowName + "_" + slot.index
                    visible: slot.shown
                    width: slot.shown ? root.slotWidth : 0
                    height: cellContent.implicitHeight
                    property alias contentItem: cellContent
                    // The font size of the slot's texts (tests read it).
                    readonly property int textPixelSize: root.kind === "stars" ? root.textSize
                                                         : root.kind === "pillar" ? 24 : root.textSize

                    Column {
                        id: cellContent
                        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                        anchors.top: parent.top

                        // "text"
                        Text {
                            visible: root.kind === "text"
                            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                            text: root.kind === "text" ? (slot.value ?? "") : ""
                            font.pixelSize: root.textSize
                            color: root.cellColour(slot.index)
                        }
                        // "pillar": stem over branch
                        // The lists below are counted, not handed to their
                        // repeaters: a new chart keeps the texts of a slot
                        // that has as many, and only changes what they say.
                        Repeater {
                            model: root.kind === "pillar" ? slot.pillarCharacters.length : 0
                            Text {
                                required property int index
                                readonly property string character: slot.pillarCharacters[index] ?? ""
                                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                                text: character
                                font.pixelSize: 24
                                font.weight: root.boldNatal && slot.index < 4 ? Font.Bold : Font.Normal
                                color: ChartKit.fiveElementColour(character, root.textColour)
                            }
                        }
                        // "hidden": t at 13 in its colour, v at 10 in grey
                        Repeater {
                            model: root.kind === "hidden" ? (slot.value ?? []).length : 0
                            Row {
                                id: hiddenLine
                                required property int index
                                readonly property var entry: (slot.value ?? [])[index] ?? ({})
                                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                                Text {
                                    text: hiddenLine.entry.t ?? ""
                                    font.pixelSize: 13
                                    color: ChartKit.fiveElementColour(text, root.textColour)
                                }
                                Text {
                                    anchors.baseline: parent.children[0].baseline
                                    text: hiddenLine.entry.v ?? ""
                                    font.pixelSize: 10
                                    color: root.greyColour
                                }
                            }
                        }
                        // "stars": the names stacked, or only the first
                        Repeater {
                            model: root.kind === "stars"
                                   ? (root.singleStar ? Math.min(1, (slot.value ?? []).length) : (slot.value ?? []).length)
                                   : 0
                            Text {
                                required property int index
                                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                                topPadding: 2
                                bottomPadding: 4
                                text: ((slot.value ?? [])[index] ?? {}).v ?? ""
                                font.pixelSize: root.textSize
                                color: root.greyColour
                            }
                        }
                    }
                    Rectangle {
                        objectName: "natalDivider"
                        visible: root.natalDivider && slot.index === 3
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        id: dividerLine
                        width: Hairline.thickness(dividerLine, 0.5)
                        color: "#777777"
                    }
                }
            }
        }
    }
}
