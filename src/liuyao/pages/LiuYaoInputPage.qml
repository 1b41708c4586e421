pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.Kit.Display
import Ovantu.LiuYao

// The 六爻 input panel: 时间, 自选, 摇币 and 随机 on a segmented control, each
// page with its rows and 重置 / 排盘. 排盘 hands the panel result to `cast`.
Item {
    id: root

    signal cast(var result)
    readonly property alias state: panelState
    readonly property color chartTextColor: Theme.dark ? "#E6E1E5" : "#212121"

    LiuYaoInputPageState {
        id: panelState
        onCast: (result) => root.cast(result)
    }

    Component.onCompleted: panelState.initState({})

    // The panel's surface follows the theme, as its texts do.
    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20
        clip: true
        ColumnLayout {
            id: column
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 12

            // The segments are one Tab stop; the arrow keys move between them.
            FocusGroup {
                Layout.fillWidth: true
                Layout.preferredHeight: modeBar.implicitHeight
                QQC2.TabBar {
                    id: modeBar
                    anchors.fill: parent
                    currentIndex: panelState.mode
                    onCurrentIndexChanged: panelState.selectMode(currentIndex)
                    Repeater {
                        model: ["时间", "自选", "摇币", "随机"]
                        SegmentButton {
                            id: segment
                            required property string modelData
                            text: modelData
                        }
                    }
                }
            }

            StackLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 490
                currentIndex: panelState.mode

                ColumnLayout {
                    spacing: 14
                    MomentChoice {
                        value: panelState.sunTimeRadioVal
                        spacing: 14
                        onChosen: (value) => panelState.sunTimeRadioVal = value
                        MomentRow {
                            objectName: "timeRow"
                            label: "时间"; value: panelState.clockText; radioRoom: true
                            textColour: root.chartTextColor
                            onTapped: dateSheet.openAt(panelState.clockMilliseconds, panelState.pickerMode)
                        }
                        MomentRow {
                            objectName: "trueRow"
                            label: "真时"; value: panelState.trueText; radioRoom: true
                            textColour: root.chartTextColor
                            onTapped: regionSheet.openOn(BaseController.region)
                        }
                    }
                    PanelButtons { Layout.fillWidth: true; onReset: panelState.onReset(); onCast: panelState.onCast() }
                    Item { Layout.fillHeight: true }
                }

                ColumnLayout {
                    spacing: 6
                    MomentRow {
                        label: "时间"; value: panelState.clockText
                        textColour: root.chartTextColor
                        onTapped: dateSheet.openAt(panelState.clockMilliseconds, panelState.pickerMode)
                    }
                    Repeater {
                        model: ["上爻", "五爻", "四爻", "三爻", "二爻", "初爻"]
                        YaoLineEditorRow {
                            required property int index
                            required property string modelData
                            Layout.preferredWidth: 300
                            Layout.preferredHeight: 34
                            label: modelData
                            yang: panelState.chosenLines[index] === true
                            moving: panelState.chosenMoving[index] === true
                            barColour: root.chartTextColor
                            labelColour: root.chartTextColor
                            movingColour: Theme.primary
                            onBarTapped: panelState.toggleChosenLine(index)
                            onMovingTapped: panelState.toggleChosenMoving(index)
                        }
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: panelState.chosenTitle
                        font.pixelSize: 14
                        color: root.chartTextColor
                    }
                    PanelButtons { Layout.fillWidth: true; onReset: panelState.onReset(); onCast: panelState.onCast() }
                    Item { Layout.fillHeight: true }
                }

                ColumnLayout {
                    spacing: 6
                    MomentRow {
                        label: "时间"; value: panelState.clockText
                        textColour: root.chartTextColor
                        onTapped: dateSheet.openAt(panelState.clockMilliseconds, panelState.pickerMode)
                    }
                    Repeater {
                        model: 6
                        RowLayout {
                            id: coinRow
                            required property int index
                            spacing: 10
                            Text {
                                objectName: "coinRowLabel"
                                Layout.preferredWidth: 90
                                text: panelState.coinRowLabels[coinRow.index]
                                font.pixelSize: 14
                                color: root.chartTextColor
                            }
                            Item {
                                Layout.preferredWidth: 160
                                Layout.preferredHeight: 18
                                DashedBorderPainter {
                                    anchors.fill: parent
                                    visible: panelState.coinThrown[coinRow.index] !== true
                                    colour: root.chartTextColor
                                }
                                HexagramLine {
                                    anchors.fill: parent
                                    visible: panelState.coinThrown[coinRow.index] === true
                                    barHeight: 14
                                    yang: panelState.coinLines[coinRow.index] === true
                                    colour: root.chartTextColor
                                }
                            }
                            Rectangle {
                                width: 22; height: 22; radius: 3
                                color: panelState.coinMoving[coinRow.index] === true ? Theme.primary : "#C5C5C5"
                                Text { anchors.centerIn: parent; text: "动"; color: "white"; font.pixelSize: 13 }
                            }
                        }
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        visible: panelState.coinTitle !== ""
                        text: panelState.coinTitle
                        font.pixelSize: 14
                        color: root.chartTextColor
                    }
                    PlainTapButton {
                        objectName: "coinButton"
                        Layout.alignment: Qt.AlignHCenter
                        onTapped: panelState.onCoinTap()
                        Row {
                            spacing: 10
                            Repeater {
                                model: 3
                                // The coin's 字 face (正) or its 花 face (反).
                                Image {
                                    required property int index
                                    readonly property bool face: panelState.coinFaces[index] === true
                                    width: 60; height: 60
                                    sourceSize: Qt.size(180, 180)
                                    smooth: true
                                    source: face ? "qrc:/assets/images/tb-z.png" : "qrc:/assets/images/tb-f.png"
                                }
                            }
                        }
                    }
                    PanelButtons { Layout.fillWidth: true; onReset: panelState.onReset(); onCast: panelState.onCast() }
                    Item { Layout.fillHeight: true }
                }

                ColumnLayout {
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 40
                        text: "直接点击排盘即可实现随机"
                        font.pixelSize: 15
                        color: root.chartTextColor
                    }
                    PanelButtons { Layout.fillWidth: true; showReset: false; onCast: panelState.onCast() }
                    Item { Layout.fillHeight: true }
                }
            }
        }
    }

    DateTimePickerSheet {
        id: dateSheet
        objectName: "dateSheet"
        onConfirmed: (ms, mode) => panelState.onDateConfirm(ms, mode)
    }

    RegionPickerSheet {
        id: regionSheet
        objectName: "regionSheet"
        onAccepted: (selection) => panelState.onRegionConfirm(selection)
    }
}
