pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Kit as Kit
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

    component Row46: Rectangle {
        id: row
        required property string label
        property string value: ""
        default property alias trailing: trailingBox.data
        signal tapped()
        Layout.fillWidth: true
        implicitHeight: 46
        color: "#ffffff"
        radius: 8
        MouseArea { anchors.fill: parent; onClicked: row.tapped() }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 8
            QQC2.Label { text: row.label; font.pointSize: 16; Layout.preferredWidth: 56 }
            QQC2.Label { text: row.value; font.pixelSize: 15; Layout.fillWidth: true; elide: Text.ElideRight }
            Row { id: trailingBox }
        }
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
            QQC2.CheckBox {
                checked: pageState.isSelectedNm1
                onToggled: pageState.onNianMingChecked(1, checked)
            }
        }
        Row46 {
            label: "年命"
            value: pageState.nianMing2Text
            onTapped: natal2Sheet.openOn(Kit.WheelPickerController.NatalYear, [pageState.nm2GenderIdx, pageState.nm2YearIdx])
            QQC2.CheckBox {
                checked: pageState.isSelectedNm2
                onToggled: pageState.onNianMingChecked(2, checked)
            }
        }
        Row46 {
            label: "涉害"
            QQC2.RadioButton { text: "涉害深度法"; checked: pageState.shehai === 1; onToggled: pageState.onShehaiChanged(1) }
            QQC2.RadioButton { text: "直取孟仲季"; checked: pageState.shehai === 2; onToggled: pageState.onShehaiChanged(2) }
        }
        Row46 {
            label: "贵人"
            QQC2.RadioButton { text: "甲戊庚牛羊"; checked: pageState.helpmanType === 1; onToggled: pageState.onGuirenTypeChanged(1) }
            QQC2.RadioButton { text: "甲羊戊庚牛"; checked: pageState.helpmanType === 2; onToggled: pageState.onGuirenTypeChanged(2) }
        }
        Row46 {
            label: "取法"
            QQC2.RadioButton { text: "自动选贵人"; checked: pageState.helpmanMode === 3; onToggled: pageState.onGuirenFunTypeChanged(3) }
            QQC2.RadioButton { text: "昼贵"; checked: pageState.helpmanMode === 1; onToggled: pageState.onGuirenFunTypeChanged(1) }
            QQC2.RadioButton { text: "夜贵"; checked: pageState.helpmanMode === 2; onToggled: pageState.onGuirenFunTypeChanged(2) }
        }
    }

    QQC2.ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            Item { implicitHeight: 12 }
            QQC2.TabBar {
                Layout.fillWidth: true
                currentIndex: pageState.inputMode
                onCurrentIndexChanged: pageState.onModeSegmentChanged(currentIndex)
                QQC2.TabButton { text: "时间" }
                QQC2.TabButton { text: "干支" }
                QQC2.TabButton { text: "报数" }
            }

            Row46 {
                visible: pageState.inputMode === 0
                label: "时间"
                value: pageState.clockDateText
                onTapped: dateSheet.openAt(pageState.clockDate, pageState.pickerMode)
                QQC2.RadioButton { checked: pageState.sunTimeRadioVal === 0; onToggled: pageState.onSunTimeChanged(0) }
            }
            Row46 {
                visible: pageState.inputMode === 0
                label: "真时"
                value: pageState.trueDateText
                onTapped: pageState.confirmRegion([])
                QQC2.RadioButton { checked: pageState.sunTimeRadioVal === 1; onToggled: pageState.onSunTimeChanged(1) }
            }
            Row46 {
                visible: pageState.inputMode === 1
                label: "干支"
                Repeater {
                    model: pageState.pillarTexts
                    delegate: QQC2.ToolButton {
                        required property string modelData
                        required property int index
                        text: modelData
                        font.pixelSize: 16
                        onClicked: pillarSheet.openFor(index)
                    }
                }
            }
            Row46 {
                visible: pageState.inputMode === 2
                label: "报数"
                value: pageState.numberLine
                QQC2.ToolButton { text: "点击输入数字"; palette.buttonText: "#999999"; onClicked: numberDialog.open() }
                // The dice: draws a number 1..12.
                QQC2.ToolButton {
                    objectName: "diceButton"
                    text: "⚄"
                    font.pixelSize: 22
                    onClicked: pageState.drawRandomNumber()
                }
            }

            CommonRows {}

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                spacing: 24
                QQC2.Button { text: "重置"; onClicked: pageState.onReset() }
                QQC2.Button { objectName: "castButton"; text: "排盘"; onClicked: pageState.onCastLiuRen() }
            }
        }
    }

    QQC2.Dialog {
        id: numberDialog
        anchors.centerIn: parent
        modal: true
        title: "请输入数字"
        standardButtons: QQC2.Dialog.Ok | QQC2.Dialog.Cancel
        QQC2.TextField {
            id: numberField
            maximumLength: 5
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,5}/ }
        }
        onAccepted: pageState.setNumber(numberField.text)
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
