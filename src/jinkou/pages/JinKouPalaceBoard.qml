pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Ovantu.Controls
import Ovantu.Kit.Display
import Ovantu.JinKou

// The board of twelve palaces: the positions on the outer ring of a 4 × 4
// grid (巳 top left, 亥 bottom right), the chosen cell filled, and the chosen
// position in full in a box over the four centre cells.
Item {
    id: root

    property var cells: []
    property int chosenCell: 14
    property var chosenPosition: ({})
    property bool ordinaryZiTi: false
    property real size: 400
    // What takes the keyboard focus when the board hides (the single palace).
    property Item successor: null
    signal palaceTapped(int cell)
    signal centreTapped()

    readonly property real cellSide: root.size / 4

    function part(entry: var, key: string): string {
        const v = entry ? entry[key] : undefined;
        return v === undefined ? "" : String(v);
    }

    // A cell's 0.5 border and fill, its one outer corner (0 top left, 1 top
    // right, 2 bottom left, 3 bottom right; -1 none) rounded with radius 10.
    component CellFrame: Shape {
        id: frame
        property int corner: -1
        property color fill: "transparent"
        readonly property real tl: frame.corner === 0 ? 10 : 0
        readonly property real tr: frame.corner === 1 ? 10 : 0
        readonly property real bl: frame.corner === 2 ? 10 : 0
        readonly property real br: frame.corner === 3 ? 10 : 0
        ShapePath {
            strokeWidth: Hairline.thickness(frame, 0.5)
            strokeColor: Theme.boardLine
            fillColor: frame.fill
            startX: frame.tl; startY: 0
            PathLine { x: frame.width - frame.tr; y: 0 }
            PathArc { x: frame.width; y: frame.tr; radiusX: frame.tr; radiusY: frame.tr }
            PathLine { x: frame.width; y: frame.height - frame.br }
            PathArc { x: frame.width - frame.br; y: frame.height; radiusX: frame.br; radiusY: frame.br }
            PathLine { x: frame.bl; y: frame.height }
            PathArc { x: 0; y: frame.height - frame.bl; radiusX: frame.bl; radiusY: frame.bl }
            PathLine { x: 0; y: frame.tl }
            PathArc { x: frame.tl; y: 0; radiusX: frame.tl; radiusY: frame.tl }
        }
    }

    component CellText: Text {
        font.pixelSize: Adapt.sp(JinKouBoardStyle.cellFontSize)
        color: Theme.contrastText
    }

    // 贵神 or 将神 of a cell: stem and branch, the name (underlined when it is the
    // use), then its strength.
    component SpiritGroup: Row {
        id: group
        required property var entry
        required property string prefix
        required property bool isUse
        spacing: 6
        Item {
            width: name.implicitWidth
            height: name.implicitHeight
            Row {
                id: name
                spacing: 6
                Row {
                    CellText { text: root.part(group.entry, group.prefix + "Gan") }
                    CellText { text: root.part(group.entry, group.prefix + "Zhi") }
                }
                CellText { text: root.part(group.entry, group.prefix + "Xing") + root.part(group.entry, group.prefix + "Ming") }
            }
            Rectangle {
                id: useLine
                objectName: "useLine"
                visible: group.isUse
                anchors.bottom: parent.bottom
                width: parent.width
                height: Hairline.thickness(useLine, 0.5)
                color: Theme.primary
            }
        }
        CellText { text: root.part(group.entry, group.prefix + "WangShuai") }
    }

    implicitWidth: root.size
    implicitHeight: root.size - 12

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: root.size
        height: root.size
        radius: 10
        color: Theme.primaryContainer

        // The twelve palaces are one Tab stop: the arrow keys move the
        // marked palace round the grid (the centre cells take no cursor),
        // Space or Enter taps it.
        KeyGrid {
            id: keys
            objectName: "palaceKeys"
            count: 16
            columns: 4
            startIndex: root.chosenCell
            FocusSuccession.successor: root.successor
            usable: index => ((root.cells ?? [])[index] ?? {}).centre !== true
            onActivated: index => root.palaceTapped(index)

        contentItem: Grid {
            columns: 4
            spacing: 0
            Repeater {
                model: 16
                delegate: Item {
                    id: cell
                    required property int index
                    readonly property var entry: root.cells[index] ?? ({})
                    readonly property bool centre: cell.entry.centre === true
                    readonly property bool chosen: !cell.centre && cell.index === root.chosenCell
                    // The outer corner of the four corner cells is rounded.
                    readonly property var corner: ({0: 0, 3: 1, 12: 2, 15: 3})[cell.index]
                    objectName: "cell" + index
                    width: root.cellSide
                    height: root.cellSide

                    function part(key: string): string { return root.part(cell.entry, key); }

                    CellFrame {
                        anchors.fill: parent
                        corner: cell.corner === undefined ? -1 : cell.corner
                        fill: cell.chosen ? Theme.lineGrey : "transparent"
                    }

                    Column {
                        visible: !cell.centre
                        anchors.centerIn: parent
                        spacing: 2
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 6
                            CellText { text: "　" + cell.part("renYuan") }
                            CellText { text: "　　" }
                            CellText { text: cell.part("renYuanWangShuai") }
                        }
                        SpiritGroup {
                            anchors.horizontalCenter: parent.horizontalCenter
                            entry: cell.entry
                            prefix: "guiShen"
                            isUse: cell.part("yong") === "3"
                        }
                        SpiritGroup {
                            anchors.horizontalCenter: parent.horizontalCenter
                            entry: cell.entry
                            prefix: "jiangShen"
                            isUse: cell.part("yong") === "2"
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 6
                            CellText { text: "　" + cell.part("diFenZhi") }
                            CellText { text: "　　" }
                            CellText { text: cell.part("diFenWangShuai") }
                        }
                    }
                    TapHandler {
                        enabled: !cell.centre
                        onTapped: {
                            keys.clickCell(cell.index);
                            root.palaceTapped(cell.index);
                        }
                    }
                    FocusMark {
                        // Inside the cell: the neighbouring cells would cover a ring
                        // outside it.
                        spread: -1
                        shown: keys.markedIndex === cell.index
                    }
                }
            }
        }
        }

        // The centre box over cells 5, 6, 9 and 10.
        Rectangle {
            id: centreBox
            objectName: "centreBox"
            anchors.centerIn: parent
            width: (root.size - 14) / 2
            height: width
            color: Theme.primaryContainer
            JinKouPositionLines {
                id: centreLines
                objectName: "centreLines"
                anchors.centerIn: parent
                position: root.chosenPosition
                ordinaryZiTi: root.ordinaryZiTi
            }
            PlainTapButton {
                objectName: "centreButton"
                anchors.fill: parent
                FocusSuccession.successor: root.successor
                onTapped: root.centreTapped()
            }
        }
    }
}
