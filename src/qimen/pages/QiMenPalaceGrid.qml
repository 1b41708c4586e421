pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls
import Ovantu.Kit.Display

// The nine palaces in the Lo Shu layout (4 9 2 / 3 5 7 / 8 1 6). The cells are
// drawn from the state's palaceCells; a tap reports the page's isFp and the
// tapped palace map. The nine are one Tab stop: the arrow keys move the
// marked palace, Space or Enter taps it.
KeyGrid {
    id: root

    property var cells: []
    property bool isFp: false
    property color deityColour: "#34A471"
    // The cells keep their light grey in both themes, so their text keeps the
    // dark text colour too.
    readonly property color textColour: "#000000"
    readonly property color red: "#A12B10"
    readonly property color purple: "#994290"
    readonly property color cellGrey: "#F2F2F2"

    signal palaceTapped(bool isFp, var palace)

    count: (root.cells ?? []).length
    columns: 3
    onActivated: index => root.palaceTapped(root.isFp, root.cells[index].palace)

    contentItem: GridLayout {
    columns: 3
    rowSpacing: 2
    columnSpacing: 2

    // The nine cells are built once and read their palace from `cells`:
    // a model of the list itself would destroy and rebuild all nine on every
    // change of the state, and a grid layout rebuilt while its chart is
    // hidden keeps the destroyed cells and lays them out when the chart
    // shows (a crash).
    Repeater {
        model: root.count

        delegate: Rectangle {
            id: cell
            required property int index
            readonly property var modelData: root.cells[cell.index] ?? ({})
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Never shorter than its three lines: the next row would cover
            // the last of them and cut the stems' frames.
            implicitHeight: lines.implicitHeight
            Layout.minimumHeight: lines.implicitHeight
            color: root.cellGrey

            component Line: Text {
                property bool redText: false
                height: 36
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 22
                font.bold: true
                color: redText ? root.red : root.textColour
            }

            // The left column, 6 of space, the right column, 16 of space.
            Row {
                id: lines
                anchors.centerIn: parent
                Column {
                    width: 50
                    Rectangle {
                        width: 50
                        height: 36
                        color: "transparent"
                        border.width: 1
                        border.color: cell.modelData.heavenStrikes ? root.purple : root.cellGrey
                        Row {
                            anchors.centerIn: parent
                            Line {
                                text: cell.modelData.heaven
                                redText: cell.modelData.heavenRed
                            }
                            // The centre stem riding with 天禽 (rotating plate).
                            Line {
                                visible: text !== ""
                                text: cell.modelData.heavenLodged
                                redText: cell.modelData.heavenLodgedRed
                            }
                        }
                    }
                    Line {
                        width: 50
                        text: cell.modelData.marks
                        font.pixelSize: 12
                        font.bold: false
                    }
                    Rectangle {
                        width: 50
                        height: 36
                        color: "transparent"
                        border.width: 1
                        border.color: cell.modelData.earthStrikes ? root.purple : root.cellGrey
                        Row {
                            anchors.centerIn: parent
                            Line {
                                text: cell.modelData.earth
                                redText: cell.modelData.earthRed
                            }
                            Line {
                                visible: text !== ""
                                text: cell.modelData.earthLodged
                                redText: cell.modelData.earthLodgedRed
                            }
                        }
                    }
                }
                Item {
                    width: 6
                    height: 1
                }
                Column {
                    Row {
                        height: 36
                        Repeater {
                            model: cell.modelData.star
                            delegate: Line {
                                required property var modelData
                                text: modelData.text
                                redText: modelData.red
                            }
                        }
                    }
                    Line {
                        text: cell.modelData.door
                        redText: cell.modelData.doorRed
                    }
                    Line {
                        text: cell.modelData.deity
                        color: root.deityColour
                    }
                }
                Item {
                    width: 16
                    height: 1
                }
            }

            TapHandler {
                onTapped: {
                    root.clickCell(cell.index);
                    root.palaceTapped(root.isFp, cell.modelData.palace);
                }
            }
            FocusMark {
                // Inside the cell: the neighbouring cells would cover a ring
                // outside it.
                spread: -1
                shown: root.markedIndex === cell.index
            }
        }
    }
    }
}
