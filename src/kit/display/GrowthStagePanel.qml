pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit.Display

// The twelve growth stages (十二长生) of a stem or element: the stage table,
// the row chips (甲 乙 木 … 壬 癸 水) and the earth rule (火土同行 / 水土同行,
// kept in the setting "isWaterSoil").
PageScrollView {
    id: root

    property string stem: "甲"
    readonly property alias panelState: panel

    GrowthStagePanelController {
        id: panel
        Component.onCompleted: panel.initState(root.stem)
    }

    Column {
        width: root.rowWidth
        spacing: 8

        Column {
            width: parent.width
            Repeater {
                model: 2
                delegate: Rectangle {
                    id: half
                    required property int index
                    width: parent.width
                    height: 40
                    color: Theme.primaryContainer
                    radius: 10
                    // Square the inner corners so the two boxes read as one card.
                    Rectangle {
                        width: parent.width; height: 10; color: parent.color
                        y: half.index === 0 ? parent.height - 10 : 0
                    }
                    Row {
                        id: stageRow
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        width: parent.width - 24
                        spacing: (width - 6 * 44) / 5
                        Repeater {
                            model: panel.cells.slice(half.index * 6, half.index * 6 + 6)
                            delegate: Row {
                                id: cell
                                required property var modelData
                                width: 44
                                Text { text: cell.modelData.label; font.pixelSize: 16; color: Theme.onSurfaceVariant }
                                Text {
                                    text: cell.modelData.branch
                                    font.pixelSize: 16
                                    // The red stages in the dark theme's readable tone.
                                    color: cell.modelData.red ? Theme.mark("#F44336", Theme.dark) : Theme.primary
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: chips.implicitHeight + 20
            radius: 10
            color: Theme.primaryContainer
            // The chips are one Tab stop; the arrow keys move between them.
            FocusGroup {
                anchors.centerIn: parent
                width: parent.width - 20
                height: chips.implicitHeight
                Row {
                    id: chips
                    width: parent.width
                    Repeater {
                        model: 5
                        delegate: Column {
                            id: group
                            required property int index
                            width: chips.width / 5
                            spacing: 10
                            Row {
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 5
                                Repeater {
                                    model: 2
                                    delegate: GrowthStageChip {
                                        required property int index
                                        readonly property int row: group.index * 2 + index
                                        text: "甲乙丙丁戊己庚辛壬癸"[row]
                                        selected: panel.selectedRow === row
                                        onTapped: panel.selectRow(row)
                                    }
                                }
                            }
                            GrowthStageChip {
                                width: group.width - 10
                                anchors.horizontalCenter: parent.horizontalCenter
                                height: 24
                                text: "木火土金水"[group.index]
                                selected: panel.selectedRow === 10 + group.index
                                onTapped: panel.selectRow(10 + group.index)
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 46
            radius: 10
            color: Theme.primaryContainer
            FocusGroup {
                anchors.centerIn: parent
                Row {
                    spacing: 20
                    Repeater {
                        model: ["火土同行", "水土同行"]
                        delegate: GrowthStageChip {
                            required property string modelData
                            required property int index
                            width: (root.availableWidth - 60) / 2
                            height: 26
                            text: modelData
                            selected: panel.waterSoil === index
                            onTapped: panel.selectEarthRule(index)
                        }
                    }
                }
            }
        }

        Item { width: 1; height: 50 }
    }
}
