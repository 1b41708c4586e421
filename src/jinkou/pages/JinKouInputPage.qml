pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Controls
import Ovantu.Kit as Kit
import Ovantu.Kit.Display as Display
import Ovantu.JinKou

// The Jin Kou input page: the modes 时间, 干支 and 报数 over one state, with the
// month general, the di-fen, two persons' years of life and the noble choice
// in every mode, then 重置 and 排盘.
QQC2.Page {
    id: root
    readonly property alias inputState: pageState
    signal cast(var request)

    background: null

    JinKouInputPageState {
        id: pageState
        onCast: request => root.cast(request)
    }
    Component.onCompleted: pageState.initState()

    component InputRow: Display.InputCardRow {
        color: Theme.surface
        textColour: Theme.onSurface
        labelFont: Qt.font({ pixelSize: 16, bold: true })
    }

    component NatalRow: InputRow {
        id: natal
        required property int person
        label: "年命"
        value: natal.person === 1 ? pageState.natal1Text : pageState.natal2Text
        onTapped: natal.person === 1
                  ? natal1Sheet.openOn(Kit.WheelPickerController.NatalYear, [pageState.natalGender1, pageState.natalYear1])
                  : natal2Sheet.openOn(Kit.WheelPickerController.NatalYear, [pageState.natalGender2, pageState.natalYear2])
        TickBox {
            objectName: "natalTick" + natal.person
            checked: natal.person === 1 ? pageState.isSelectedNm1 : pageState.isSelectedNm2
            onToggled: pageState.onNatalTicked(natal.person, checked)
        }
    }

    // The rows every mode shares; they show the same fields.
    component CommonRows: ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        InputRow {
            label: "月将"
            value: pageState.monthWillText
            onTapped: monthWillSheet.openOn(Kit.WheelPickerController.Branch, [pageState.monthWillWheelIndex])
        }
        InputRow {
            label: "地分"
            value: pageState.diFenText
            onTapped: diFenSheet.openOn(Kit.WheelPickerController.Branch, [pageState.diFenWheelIndex])
            // The random di-fen.
            PlainTapButton {
                objectName: "randomDiFen"
                onTapped: pageState.pickRandomDiFen()
                Rectangle {
                    width: 22; height: 22; radius: 4
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.primary
                    Text { anchors.centerIn: parent; text: "⚄"; font.pixelSize: 18; color: Theme.primary }
                }
            }
        }
        NatalRow { person: 1 }
        NatalRow { person: 2 }
        InputRow {
            label: "贵人"
            tappable: false
            // The radios are one Tab stop; the arrow keys move between them.
            FocusGroup {
                Row {
                    spacing: 6
                    Repeater {
                        model: [["自动选贵人", 3], ["昼贵", 1], ["夜贵", 2]]
                        delegate: LabeledRadio {
                            required property var modelData
                            label: modelData[0]
                            value: modelData[1]
                            groupValue: pageState.helpmanMode
                            onSelected: v => pageState.onNobleChanged(v)
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 16
            PanelButton {
                objectName: "resetButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "重置"
                onTapped: pageState.reset()
            }
            PanelButton {
                objectName: "castButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "排盘"
                onTapped: pageState.onCast()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        // The segmented control of the three modes.
        // The segments are one Tab stop; the arrow keys move between them.
        FocusGroup {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.preferredHeight: modes.implicitHeight
            QQC2.TabBar {
                id: modes
                objectName: "modeSwitch"
                anchors.fill: parent
                currentIndex: pageState.inputMode
                onCurrentIndexChanged: {
                    // A field of the mode left gives up its focus to the
                    // segment used.
                    FocusKeys.dropTextFocus(modes.Window.window, modes.currentItem);
                    pageState.onTabChanged(currentIndex);
                }
                background: null
                Repeater {
                    model: ["时间", "干支", "报数"]
                    SegmentButton {
                        required property string modelData
                        required property int index
                        objectName: "segment" + index
                        text: modelData
                    }
                }
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: pageState.inputMode

            // 时间
            PageScrollView {
                id: timePanel
                ColumnLayout {
                    width: timePanel.rowWidth
                    spacing: 8
                    Kit.MomentChoice {
                        value: pageState.sunTimeRadioVal
                        spacing: 8
                        radioInset: 8
                        onChosen: (value) => pageState.onSunTimeChanged(value)
                        InputRow {
                            objectName: "timeRow"
                            label: "时间"
                            value: pageState.dateCaption
                            radioRoom: true
                            onTapped: dateSheet.openAt(pageState.selectDateTimeValue, pageState.datePickerMode)
                        }
                        InputRow {
                            objectName: "trueSolarRow"
                            label: "真时"
                            value: pageState.trueSolarText
                            radioRoom: true
                            onTapped: regionSheet.openOn(BaseController.region)
                        }
                    }
                    CommonRows {}
                }
            }

            // 干支
            PageScrollView {
                id: pillarPanel
                ColumnLayout {
                    width: pillarPanel.rowWidth
                    spacing: 8
                    InputRow {
                        label: "干支"
                        tappable: false
                        Repeater {
                            model: 4
                            delegate: PlainTapButton {
                                id: pillar
                                required property int index
                                objectName: "pillar" + index
                                onTapped: pillarSheet.openFor(pillar.index)
                                Rectangle {
                                    id: pillarFrame
                                    objectName: "pillarFrame"
                                    width: 46; height: 30; radius: 4
                                    color: "transparent"
                                    border.width: Hairline.thickness(pillarFrame, 0.5)
                                    border.color: Theme.outline
                                    Row {
                                        anchors.centerIn: parent
                                        spacing: 2
                                        Text { text: pageState.pillarStems[pillar.index] ?? ""; font.pixelSize: 16; color: Theme.onSurface }
                                        Text { text: pageState.pillarBranches[pillar.index] ?? ""; font.pixelSize: 16; color: Theme.onSurface }
                                    }
                                }
                            }
                        }
                    }
                    CommonRows {}
                }
            }

            // 报数
            PageScrollView {
                id: numberPanel
                ColumnLayout {
                    width: numberPanel.rowWidth
                    spacing: 8
                    InputRow {
                        objectName: "numberRow"
                        label: "报数"
                        onTapped: numberDialog.open()
                        Text { text: "点击输入数字"; font.pixelSize: 15; color: Theme.greyText }
                    }
                    CommonRows {}
                }
            }
        }
    }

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

    Kit.DateTimePickerSheet {
        id: dateSheet
        onConfirmed: (epochMilliseconds, mode) => pageState.confirmDate(epochMilliseconds, mode)
    }
    Kit.RegionPickerSheet {
        id: regionSheet
        onAccepted: selection => pageState.confirmRegion(selection)
    }
    Kit.WheelPickerSheet {
        id: pillarSheet
        objectName: "pillarSheet"
        property int pillar: 0
        function openFor(p: int): void {
            pillarSheet.pillar = p;
            const indexes = pageState.pillarIndexes;
            pillarSheet.openOn(Kit.WheelPickerController.StemBranch, [indexes[2 * p] + 1, indexes[2 * p + 1] + 1]);
        }
        onAccepted: values => pageState.confirmPillar(pillarSheet.pillar, values[0], values[1])
    }
    Kit.WheelPickerSheet {
        id: monthWillSheet
        onAccepted: values => pageState.confirmMonthGeneral(values[0])
    }
    Kit.WheelPickerSheet {
        id: diFenSheet
        objectName: "diFenSheet"
        onAccepted: values => pageState.confirmDiFen(values[0])
    }
    Kit.WheelPickerSheet {
        id: natal1Sheet
        onAccepted: values => pageState.confirmNatalYear(1, values[0], values[1])
    }
    Kit.WheelPickerSheet {
        id: natal2Sheet
        onAccepted: values => pageState.confirmNatalYear(2, values[0], values[1])
    }
}
