pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Controls
import Ovantu.Kit as Kit
import Ovantu.Kit.Display as Display
import Ovantu.LiuRen

// The Liu Ren input page: modes 时间, 干支 and 报数 over one state, the month
// general, two persons and the casting options, then 重置 and 排盘.
QQC2.Page {
    id: root
    readonly property alias inputState: pageState
    signal cast(var result)

    background: null

    LiuRenInputPageState {
        id: pageState
        onCast: result => root.cast(result)
    }
    Component.onCompleted: pageState.initState()

    // The cards follow the theme: their surface and the text on them come
    // from it together.
    readonly property color cardColour: Theme.primaryContainer
    readonly property color cardText: Theme.contrastText

    component Row46: Display.InputCardRow {
        color: root.cardColour
        textColour: root.cardText
        labelFont: Qt.font({ pointSize: 16 })
        trailingSpacing: 4
    }

    // The 年命 check box: filled in the primary colour when checked, a grey
    // border when not.
    component PersonCheck: QQC2.CheckBox {
        id: check
        padding: 0
        scale: 0.93
        // A click gives it the focus, unmarked; Space ticks it.
        focusPolicy: Qt.StrongFocus
        implicitWidth: 24
        implicitHeight: 24
        background: Item {
            FocusMark { shown: check.activeFocus }
        }
        indicator: Rectangle {
            x: (check.width - width) / 2
            y: (check.height - height) / 2
            implicitWidth: 20
            implicitHeight: 20
            radius: 3
            color: check.checked ? Theme.primary : "transparent"
            border.width: check.checked ? 0 : 1.5
            border.color: "#9E9E9E"
            Text {
                anchors.centerIn: parent
                visible: check.checked
                text: "✓"
                font.pixelSize: 14
                color: Theme.onPrimary
            }
        }
        contentItem: Item {}
    }

    component OptionRadio: LabeledRadio {
        scaleFactor: 0.9
        labelColour: root.cardText
    }

    component CommonRows: ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        Row46 {
            label: "月将"
            value: pageState.monthWillText
            onTapped: monthWillSheet.openOn(Kit.WheelPickerController.Branch, [pageState.monthWillPickerIdx])
        }
        Row46 {
            label: "年命"
            value: pageState.nianMing1Text
            onTapped: natal1Sheet.openOn(Kit.WheelPickerController.NatalYear, [pageState.nm1GenderIdx, pageState.nm1YearIdx])
            PersonCheck {
                objectName: "personCheck1"
                checked: pageState.isSelectedNm1
                onToggled: pageState.onNianMingChecked(1, checked)
            }
        }
        Row46 {
            label: "年命"
            value: pageState.nianMing2Text
            onTapped: natal2Sheet.openOn(Kit.WheelPickerController.NatalYear, [pageState.nm2GenderIdx, pageState.nm2YearIdx])
            PersonCheck {
                objectName: "personCheck2"
                checked: pageState.isSelectedNm2
                onToggled: pageState.onNianMingChecked(2, checked)
            }
        }
        Row46 {
            label: "涉害"
            tappable: false
            // The radios are one Tab stop; the arrow keys move between them.
            FocusGroup {
                Row {
                    spacing: 4
                    OptionRadio { label: "涉害深度法"; value: 1; groupValue: pageState.shehai; onSelected: v => pageState.onShehaiChanged(v) }
                    OptionRadio { label: "直取孟仲季"; value: 2; groupValue: pageState.shehai; onSelected: v => pageState.onShehaiChanged(v) }
                }
            }
        }
        Row46 {
            label: "贵人"
            tappable: false
            FocusGroup {
                Row {
                    spacing: 4
                    OptionRadio { label: "甲戊庚牛羊"; value: 1; groupValue: pageState.helpmanType; onSelected: v => pageState.onGuirenTypeChanged(v) }
                    OptionRadio { label: "甲羊戊庚牛"; value: 2; groupValue: pageState.helpmanType; onSelected: v => pageState.onGuirenTypeChanged(v) }
                }
            }
        }
        Row46 {
            label: "取法"
            tappable: false
            FocusGroup {
                Row {
                    spacing: 4
                    OptionRadio { label: "自动选贵人"; value: 3; groupValue: pageState.helpmanMode; onSelected: v => pageState.onGuirenFunTypeChanged(v) }
                    OptionRadio { label: "昼贵"; value: 1; groupValue: pageState.helpmanMode; onSelected: v => pageState.onGuirenFunTypeChanged(v) }
                    OptionRadio { label: "夜贵"; value: 2; groupValue: pageState.helpmanMode; onSelected: v => pageState.onGuirenFunTypeChanged(v) }
                }
            }
        }
    }

    PageScrollView {
        id: scroll
        anchors.fill: parent

        ColumnLayout {
            width: scroll.rowWidth
            spacing: 8

            Item { implicitHeight: 12 }
            // The segments are one Tab stop; the arrow keys move between them.
            FocusGroup {
                Layout.fillWidth: true
                Layout.preferredHeight: modeBar.implicitHeight
                QQC2.TabBar {
                    id: modeBar
                    anchors.fill: parent
                    currentIndex: pageState.inputMode
                    onCurrentIndexChanged: pageState.onModeSegmentChanged(currentIndex)
                    background: null
                    SegmentButton { text: "时间" }
                    SegmentButton { text: "干支" }
                    SegmentButton { text: "报数" }
                }
            }

            Kit.MomentChoice {
                visible: pageState.inputMode === 0
                value: pageState.sunTimeRadioVal
                spacing: 8
                radioInset: 8
                onChosen: (value) => pageState.onSunTimeChanged(value)
                Row46 {
                    label: "时间"
                    value: pageState.clockDateText
                    radioRoom: true
                    onTapped: dateSheet.openAt(pageState.clockDate, pageState.pickerMode)
                }
                Row46 {
                    label: "真时"
                    value: pageState.trueDateText
                    radioRoom: true
                    onTapped: regionSheet.openOn(BaseController.region)
                }
            }
            Row46 {
                visible: pageState.inputMode === 1
                label: "干支"
                tappable: false
                Repeater {
                    model: pageState.pillarTexts
                    delegate: PlainTapButton {
                        id: pillarCell
                        required property string modelData
                        required property int index
                        objectName: "pillarCell" + index
                        // A pillar chosen rebuilds the row: the cell of the
                        // same place takes the focus on.
                        FocusSuccession.key: "liurenPillar" + index
                        Text { text: pillarCell.modelData; font.pixelSize: 16; color: root.cardText; rightPadding: 12 }
                        onTapped: pillarSheet.openFor(index)
                    }
                }
            }
            Row46 {
                visible: pageState.inputMode === 2
                label: "报数"
                tappable: false
                value: pageState.numberLine
                PlainTapButton {
                    objectName: "numberHint"
                    anchors.verticalCenter: parent.verticalCenter
                    Text { text: "点击输入数字"; font.pixelSize: 15; color: "#9E9E9E" }
                    onTapped: numberDialog.open()
                }
                // The dice: draws a number 1..12.
                PlainTapButton {
                    objectName: "diceButton"
                    anchors.verticalCenter: parent.verticalCenter
                    onTapped: pageState.drawRandomNumber()
                    Item {
                        width: 36
                        height: 36
                        Image {
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                            source: "qrc:/assets/images/suiji.png"
                        }
                    }
                }
            }

            CommonRows {}

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 40
                spacing: 12
                PanelButton {
                    objectName: "resetButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "重置"
                    onTapped: pageState.onReset()
                }
                PanelButton {
                    objectName: "castButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "排盘"
                    onTapped: pageState.onCastLiuRen()
                }
            }
        }
    }

    // The number dialog: opens on the number as typed; 确认 with an empty
    // field says "请输入数字" and stays open; 取消 keeps what was typed and the
    // hour it had.
    Kit.NumberDialog {
        id: numberDialog
        objectName: "numberDialog"
        text: pageState.numberText
        onEdited: typed => pageState.numberText = typed
        onConfirmRequested: digits => {
            if (pageState.confirmNumber(digits))
                numberDialog.close();
        }
    }

    Kit.RegionPickerSheet {
        id: regionSheet
        objectName: "regionSheet"
        onAccepted: selection => pageState.confirmRegion(selection)
    }

    Kit.DateTimePickerSheet {
        id: dateSheet
        onConfirmed: (epochMilliseconds, mode) => pageState.confirmDate(epochMilliseconds, mode)
    }
    Kit.WheelPickerSheet {
        id: pillarSheet
        property int pillar: 0
        function openFor(p: int): void {
            pillarSheet.pillar = p;
            const indices = pageState.pillarIndices;
            pillarSheet.openOn(Kit.WheelPickerController.StemBranch, [indices[2 * p] + 1, indices[2 * p + 1] + 1]);
        }
        onAccepted: values => pageState.confirmPillar(pillarSheet.pillar, values[0] - 1, values[1] - 1)
    }
    Kit.WheelPickerSheet {
        id: monthWillSheet
        onAccepted: values => pageState.confirmMonthWill(values[0])
    }
    Kit.WheelPickerSheet {
        id: natal1Sheet
        onAccepted: values => pageState.confirmNianMing(1, values[0], values[1])
    }
    Kit.WheelPickerSheet {
        id: natal2Sheet
        onAccepted: values => pageState.confirmNianMing(2, values[0], values[1])
    }
}
