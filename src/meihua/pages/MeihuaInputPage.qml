pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.Kit.Display
import Ovantu.LiuYao
import Ovantu.MeiHua.Pages

// The 梅花 input panel: 时间, 时分, 两数, 三数, 自选 and 随机 on a segmented
// control (only the control changes the page), each page with its rows and
// 重置 / 排盘. 排盘 of a page casts that page's mode and hands the panel result
// to `cast`.
Item {
    id: root

    signal cast(var result)
    readonly property alias state: panelState
    readonly property color chartTextColor: Theme.dark ? "#E6E1E5" : "#212121"
    readonly property color grey: "#9E9E9E"

    MeihuaInputPageState {
        id: panelState
        onCast: (result) => root.cast(result)
    }

    Component.onCompleted: panelState.initState()

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    component TimeRow: MomentRow {
        label: "时间"
        value: panelState.clockText
        textColour: root.chartTextColor
        onTapped: dateSheet.openAt(panelState.clockMilliseconds, panelState.pickerMode)
    }

    component NumberRow: RowLayout {
        id: numberRow
        property string label
        property int field: 1
        // The mode whose 排盘 Enter in the field presses.
        property int mode: 2
        property string stateText
        Layout.fillWidth: true
        spacing: 12
        Text {
            text: numberRow.label
            font.pixelSize: 15
            font.bold: true
            color: root.chartTextColor
        }
        QQC2.TextField {
            id: numberField
            objectName: "numberField" + numberRow.field
            Layout.fillWidth: true
            placeholderText: "请输入数字"
            placeholderTextColor: root.grey
            inputMethodHints: Qt.ImhDigitsOnly
            maximumLength: 10
            font.pixelSize: 15
            color: root.chartTextColor
            background: Rectangle {
                color: "transparent"
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outlineVariant }
                FocusMark { textField: true; shown: FocusKeys.byKeyboard(numberField) }
            }
            text: numberRow.stateText
            onTextEdited: {
                const kept = panelState.setNumberText(numberRow.field, numberField.text);
                if (numberField.text !== kept)
                    numberField.text = kept;
            }
            // Enter or keypad Enter in a number field presses the page's 排盘.
            onAccepted: panelState.onCast(numberRow.mode)
        }
        onStateTextChanged: if (numberField.text !== numberRow.stateText) numberField.text = numberRow.stateText
    }

    component AddHourRow: RowLayout {
        Layout.fillWidth: true
        Text { text: "加时辰"; font.pixelSize: 15; font.bold: true; color: root.chartTextColor; Layout.fillWidth: true }
        ToggleSwitch {
            objectName: "addHourSwitch"
            checked: panelState.addHour
            onToggled: panelState.onAddHourChanged(checked)
        }
    }

    component RuleRow: RowLayout {
        id: ruleRow
        property string label
        property string caption
        property int value: 0
        property int selected: 0
        signal chosen(int value)
        Layout.fillWidth: true
        spacing: 10
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text { text: ruleRow.label; font.pixelSize: 15; font.bold: true; color: root.chartTextColor }
            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                text: ruleRow.caption
                font.pixelSize: 12
                color: root.chartTextColor
            }
        }
        RadioDot {
            objectName: "methodRadio" + ruleRow.value
            checkable: false
            autoExclusive: false
            checked: ruleRow.selected === ruleRow.value
            onClicked: ruleRow.chosen(ruleRow.value)
        }
    }

    // A mode's two methods, a line between them: their radios are one Tab
    // stop, the arrow keys moving between them, Space or Enter choosing.
    component MethodChoice: FocusGroup {
        id: methods
        property int selected: 0
        property string firstCaption
        property string secondCaption
        property alias spacing: methodRows.spacing
        signal chosen(int value)
        Layout.fillWidth: true
        Layout.preferredHeight: methodRows.implicitHeight
        ColumnLayout {
            id: methodRows
            width: methods.width
            RuleRow {
                label: "方法一"; caption: methods.firstCaption
                value: 0; selected: methods.selected
                onChosen: (v) => methods.chosen(v)
            }
            Divider {}
            RuleRow {
                label: "方法二"; caption: methods.secondCaption
                value: 1; selected: methods.selected
                onChosen: (v) => methods.chosen(v)
            }
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.outlineVariant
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
                    objectName: "modeBar"
                    anchors.fill: parent
                    // Only a tap on a segment chooses: the bar's own index changes
                    // (while it is built) must not overwrite the stored mode.
                    currentIndex: panelState.mode
                    Repeater {
                        model: ["时间", "时分", "两数", "三数", "自选", "随机"]
                        SegmentButton {
                            id: segment
                            required property string modelData
                            required property int index
                            objectName: "segment" + index
                            text: modelData
                            onClicked: {
                                // A number field of the mode left gives up its
                                // focus to the segment used.
                                FocusKeys.dropTextFocus(segment.Window.window, segment);
                                panelState.onModeSelected(segment.index);
                            }
                        }
                    }
                }
            }

            StackLayout {
                objectName: "modePages"
                Layout.fillWidth: true
                Layout.preferredHeight: 470
                currentIndex: panelState.mode

                // 0 时间
                ColumnLayout {
                    spacing: 14
                    MomentChoice {
                        value: panelState.sunTimeRadioVal
                        spacing: 14
                        onChosen: (value) => panelState.onSunTimeChanged(value)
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
                    PanelButtons { Layout.fillWidth: true; onReset: panelState.onReset(); onCast: panelState.onCast(0) }
                    Item { Layout.fillHeight: true }
                }

                // 1 时分
                ColumnLayout {
                    spacing: 12
                    TimeRow {}
                    MethodChoice {
                        objectName: "shiFenMethods"
                        spacing: 12
                        firstCaption: "时数求上卦,分数求下卦,时数+分数求动爻"
                        secondCaption: "时数(个位)加(十位)求上卦,分数(个位)加(十位)求下卦,两数相加求动爻"
                        selected: panelState.shiFenMethodRadioVal
                        onChosen: (v) => panelState.onShiFenMethodChanged(v)
                    }
                    PanelButtons { Layout.fillWidth: true; onReset: panelState.onReset(); onCast: panelState.onCast(1) }
                    Item { Layout.fillHeight: true }
                }

                // 2 两数
                ColumnLayout {
                    spacing: 12
                    TimeRow {}
                    NumberRow { label: "数字一"; field: 1; stateText: panelState.number1 }
                    NumberRow { label: "数字二"; field: 2; stateText: panelState.number2 }
                    AddHourRow {}
                    PanelButtons { Layout.fillWidth: true; onReset: panelState.onReset(); onCast: panelState.onCast(2) }
                    Item { Layout.fillHeight: true }
                }

                // 3 三数
                ColumnLayout {
                    spacing: 10
                    TimeRow {}
                    NumberRow { mode: 3; label: "数字一"; field: 1; stateText: panelState.number1 }
                    NumberRow { mode: 3; label: "数字二"; field: 2; stateText: panelState.number2 }
                    NumberRow { mode: 3; label: "数字三"; field: 3; stateText: panelState.number3 }
                    AddHourRow {}
                    Divider {}
                    MethodChoice {
                        objectName: "threeNumberMethods"
                        spacing: 10
                        firstCaption: "一数求上卦,二数求下卦,三数求动爻"
                        secondCaption: "一数求上卦,二三数求下卦,一二三数求动爻"
                        selected: panelState.threeNumMethodRadioVal
                        onChosen: (v) => panelState.onThreeNumMethodChanged(v)
                    }
                    PanelButtons { Layout.fillWidth: true; onReset: panelState.onReset(); onCast: panelState.onCast(3) }
                    Item { Layout.fillHeight: true }
                }

                // 4 自选
                ColumnLayout {
                    spacing: 4
                    TimeRow {}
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
                        objectName: "chosenTitle"
                        Layout.alignment: Qt.AlignHCenter
                        text: panelState.chosenTitle
                        font.pixelSize: 14
                        color: root.chartTextColor
                    }
                    PanelButtons { Layout.fillWidth: true; onReset: panelState.onReset(); onCast: panelState.onCast(4) }
                    Item { Layout.fillHeight: true }
                }

                // 5 随机
                ColumnLayout {
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 40
                        text: "直接点击排盘即可实现随机"
                        font.pixelSize: 15
                        color: root.chartTextColor
                    }
                    PanelButtons { Layout.fillWidth: true; showReset: false; onCast: panelState.onCast(5) }
                    Item { Layout.fillHeight: true }
                }
            }
        }
    }

    DateTimePickerSheet {
        id: dateSheet
        objectName: "dateSheet"
        onConfirmed: (ms, mode) => panelState.onDatePicked(ms, mode)
    }

    RegionPickerSheet {
        id: regionSheet
        objectName: "regionSheet"
        onAccepted: (selection) => panelState.applyRegion(selection)
    }
}
