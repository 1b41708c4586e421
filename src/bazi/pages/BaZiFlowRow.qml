pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Controls.Material
import Ovantu.Controls
import Ovantu.Kit.Display

// One luck or flow list under the pillar table: the label as two characters
// one above the other, then one tappable cell per entry, the picked one on the
// picked-cell colour. kind: "dayun", "liunian", "liuyue", "liuri", "liushi".
Rectangle {
    id: root

    property string kind: "dayun"
    property string label: "大运"
    property bool switchable: false
    property var entries: []
    property color pickColour: "#E8E8E8"
    property color textColour: "#313033"
    property color greyColour: "#777777"
    readonly property color tenGodGrey: "#9E9E9E"

    signal cellTapped(int position)
    signal labelTapped()

    readonly property bool scrolls: root.kind === "liuri"
    readonly property real cellWidth: root.scrolls ? 30
        : Math.max(0, (root.width - 6 - labelSlot.width) / Math.max(1, (root.entries ?? []).length))

    // A strip that scrolls keeps its bar's room below its cells.
    implicitHeight: root.scrolls ? 70 + stripBar.room : cellsRow.implicitHeight
    color: "#FFFFFF"

    Item {
        id: labelSlot
        objectName: "label_" + root.kind
        // Above the cells beside it, which would hide its focus mark's side.
        z: 1
        x: 6
        width: labelColumn.implicitWidth + 6
        height: root.height
        Column {
            id: labelColumn
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: Array.from(root.label)
                Text {
                    required property string modelData
                    text: modelData
                    font.pixelSize: 14
                    color: root.greyColour
                }
            }
            Text {
                visible: root.switchable
                topPadding: 2
                text: "⇄"
                font.pixelSize: 14
                color: root.greyColour
            }
        }
        PlainTapButton {
            objectName: "labelButton"
            anchors.fill: parent
            visible: root.switchable
            onTapped: root.labelTapped()
        }
    }

    // The cells are one Tab stop; Left and Right move the key cursor, and a
    // strip that scrolls brings the cursor's cell into view.
    KeyGrid {
        id: keys
        objectName: "keys_" + root.kind
        anchors.left: labelSlot.right
        anchors.right: parent.right
        height: root.height
        count: (root.entries ?? []).length
        startIndex: {
            const entries = root.entries ?? [];
            for (let i = 0; i < entries.length; ++i) {
                if (entries[i] && entries[i].isSelected === true)
                    return i;
            }
            return 0;
        }
        usable: index => !(root.kind === "liunian" && ((root.entries ?? [])[index] ?? {}).year === "\u3000")
        onActivated: index => root.cellTapped(index)
        onCursorChanged: {
            if (!root.scrolls || keys.cursor < 0)
                return;
            const left = keys.cursor * root.cellWidth;
            if (left < strip.contentX)
                strip.contentX = left;
            else if (left + root.cellWidth > strip.contentX + strip.width)
                strip.contentX = left + root.cellWidth - strip.width;
        }

    contentItem: Flickable {
        id: strip
        objectName: "strip_" + root.kind
        contentWidth: cellsRow.implicitWidth
        contentHeight: height
        interactive: root.scrolls && contentWidth > width
        flickableDirection: Flickable.HorizontalFlick
        clip: root.scrolls
        // Beneath the cells, never over them; none where all cells fit.
        QQC2.ScrollBar.horizontal: PageScrollBar {
            id: stripBar
            objectName: "stripBar"
            needed: strip.interactive
            // The strip's band is light in both themes: so is its bar.
            Material.theme: Material.Light
        }

        Row {
            id: cellsRow
            height: root.scrolls ? 70 : implicitHeight
            // Counted, not the list itself: a new chart of as many cells
            // keeps the cells and only changes their texts.
            Repeater {
                model: (root.entries ?? []).length
                Rectangle {
                    id: cell
                    required property int index
                    readonly property var entry: (root.entries ?? [])[cell.index] ?? ({})
                    readonly property bool picked: cell.entry.isSelected === true
                    // A blank year row of a short decade: an empty slot that ignores taps.
                    readonly property bool blank: root.kind === "liunian" && cell.entry.year === "\u3000"
                    readonly property bool minorLuck: root.kind === "dayun" && cell.index === 0
                    objectName: "flow_" + root.kind + "_" + cell.index
                    width: root.cellWidth
                    height: root.scrolls ? 70 : texts.implicitHeight + (root.kind === "liushi" ? 16 : 12)
                    color: cell.picked && !cell.blank ? root.pickColour : "transparent"
                    opacity: tap.pressed ? 0.7 : 1

                    Column {
                        id: texts
                        visible: !cell.blank
                        anchors.centerIn: parent

                        Text {
                            visible: root.kind === "dayun" || root.kind === "liunian"
                            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                            text: String(cell.entry.year ?? "")
                            font.pixelSize: 12
                            color: root.textColour
                        }
                        Text {
                            visible: root.kind === "dayun" || root.kind === "liunian"
                            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                            text: cell.entry.age ?? ""
                            font.pixelSize: 10
                            color: root.textColour
                        }
                        Text {
                            visible: root.kind === "liuyue"
                            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                            text: cell.entry.jq ?? ""
                            font.pixelSize: 10
                            color: cell.picked ? root.textColour : root.greyColour
                        }
                        Text {
                            visible: root.kind === "liuyue" || root.kind === "liuri"
                            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                            text: cell.entry.dt ?? ""
                            font.pixelSize: 10
                            color: root.textColour
                        }
                        Repeater {
                            model: [["gan", "ganshen"], ["zhi", "zhishen"]]
                            Row {
                                id: pillarLine
                                required property var modelData
                                required property int index
                                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                                readonly property string character: cell.minorLuck ? (pillarLine.index === 0 ? "小" : "运")
                                                                                    : (cell.entry[pillarLine.modelData[0]] ?? "")
                                Text {
                                    id: mainChar
                                    objectName: "char"
                                    text: pillarLine.character
                                    font.pixelSize: 14
                                    font.weight: Font.Bold
                                    color: cell.minorLuck ? root.greyColour
                                                          : ChartKit.fiveElementColour(pillarLine.character, root.textColour)
                                }
                                Text {
                                    anchors.baseline: mainChar.baseline
                                    text: cell.minorLuck ? "" : (cell.entry[pillarLine.modelData[1]] ?? "")
                                    font.pixelSize: 10
                                    color: cell.picked ? root.textColour : root.tenGodGrey
                                }
                            }
                        }
                        Text {
                            visible: root.kind === "liunian"
                            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                            text: cell.entry.xy ?? ""
                            font.pixelSize: 12
                            color: cell.picked ? root.textColour : root.greyColour
                        }
                    }
                    TapHandler {
                        id: tap
                        enabled: !cell.blank
                        onTapped: {
                            keys.clickCell(cell.index);
                            root.cellTapped(cell.index);
                        }
                    }
                    FocusMark {
                        shown: keys.markedIndex === cell.index
                        radius: 2
                        // Inside the cell where the strip scrolls: its clip
                        // would cut a ring outside.
                        spread: root.scrolls ? -2 : 3
                    }
                }
            }
        }
    }
    }
}
