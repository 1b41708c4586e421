pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.QiMen

// The Qi Men input form of the module tab: moment, 年命 rows and options;
// 排盘 hands the result map to the owner through castRequested.
Item {
    id: root

    readonly property alias state: formState
    signal castRequested(var inputResult)

    QiMenInputPageState {
        id: formState
        onResult: (r) => root.castRequested(r)
    }
    Component.onCompleted: formState.initState()

    property int natalPerson: 1

    component Card: Rectangle {
        default property alias rows: cardColumn.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight
        radius: 10
        color: Theme.primaryContainer
        ColumnLayout {
            id: cardColumn
            width: parent.width
            spacing: 0
        }
    }

    component FormLine: PlainTapButton {
        id: line
        property string label
        property string value
        property real valueSize: 16
        property bool hasTick: false
        property bool ticked: false
        signal tickToggled()
        Layout.fillWidth: true
        implicitHeight: 46
        Item {
            width: line.width
            height: 46
            Text {
                x: 10
                width: line.width * 3 / 22
                anchors.verticalCenter: parent.verticalCenter
                text: line.label
                font.pixelSize: 16
                color: Theme.contrastText
            }
            Text {
                x: line.width * 3 / 22
                anchors.verticalCenter: parent.verticalCenter
                text: line.value
                font.pixelSize: line.valueSize
                color: Theme.contrastText
            }
            TickBox {
                visible: line.hasTick
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                scale: 0.93
                checked: line.ticked
                onToggled: line.tickToggled()
            }
        }
    }

    // An option row: its radios in lines as the form lays them out (定局 2 + 3,
    // 寄宫 2 + 2), 46 high for one line and 72 for two.
    component OptionLine: RowLayout {
        id: option
        property string label
        property string key
        property int current
        property var lines: []
        Layout.fillWidth: true
        Layout.preferredHeight: option.lines.length > 1 ? 72 : 46
        Text {
            Layout.leftMargin: 10
            Layout.preferredWidth: 60
            text: option.label
            font.pixelSize: 16
            color: Theme.contrastText
        }
        // The radios of the option are one Tab stop; the arrow keys move
        // between them.
        FocusGroup {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Column {
                spacing: 8
                Repeater {
                    model: option.lines
                    delegate: Row {
                        id: optionRow
                        required property var modelData
                        spacing: 20
                        Repeater {
                            model: optionRow.modelData
                            delegate: LabeledRadio {
                                required property var modelData
                                label: modelData[0]
                                value: modelData[1]
                                // A new label (the chosen ju) rebuilds the rows: the
                                // radio of the same choice takes the focus on.
                                FocusSuccession.key: option.key + ":" + modelData[1]
                                groupValue: option.current
                                labelColour: Theme.contrastText
                                onSelected: (v) => {
                                    formState.onOptionChanged(option.key, v);
                                    if (option.key === "wayType" && v === 3)
                                        root.openJuPicker();
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    function openJuPicker(): void {
        root.natalPerson = 0;
        wheelSheet.openOn(WheelPickerController.QiMenJu, [formState.juPickerIndex]);
    }

    Flickable {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        contentHeight: form.implicitHeight + 20
        clip: true

        ColumnLayout {
            id: form
            y: 10
            width: parent.width
            spacing: 8

            Card {
                MomentChoice {
                    value: formState.sunTimeOption
                    radioInset: 10
                    onChosen: (value) => formState.onSunTimeChanged(value)
                    FormLine {
                        label: "时间"
                        value: formState.dateCaption
                        onTapped: dateSheet.openAt(formState.chosenMilliseconds, formState.pickerMode)
                    }
                    FormLine {
                        label: "真时"
                        value: formState.trueSolarText
                        valueSize: 14
                        onTapped: regionSheet.openOn(BaseController.region)
                    }
                }
            }
            Card {
                FormLine {
                    label: "年命"
                    value: formState.natal1Text
                    hasTick: true
                    ticked: formState.isSelectedNm1
                    onTickToggled: formState.setNatalSelected(1, !formState.isSelectedNm1)
                    onTapped: {
                        root.natalPerson = 1;
                        wheelSheet.openOn(WheelPickerController.NatalYear,
                                          [formState.natal1GenderIndex, formState.natal1YearIndex]);
                    }
                }
                FormLine {
                    label: "年命"
                    value: formState.natal2Text
                    hasTick: true
                    ticked: formState.isSelectedNm2
                    onTickToggled: formState.setNatalSelected(2, !formState.isSelectedNm2)
                    onTapped: {
                        root.natalPerson = 2;
                        wheelSheet.openOn(WheelPickerController.NatalYear,
                                          [formState.natal2GenderIndex, formState.natal2YearIndex]);
                    }
                }
            }
            Card {
                OptionLine {
                    label: "盘式"; key: "patternType"; current: formState.patternChoice
                    lines: [[["转盘", 0], ["飞盘", 1]]]
                }
                OptionLine {
                    label: "定局"; key: "wayType"; current: formState.wayChoice
                    lines: [[["茅山", 0], ["置润", 1]], [["拆补", 2], ["阴盘", 4], [formState.selectedJuLabel, 3]]]
                }
            }
            Card {
                OptionLine {
                    label: "旬空"; key: "emptyType"; current: formState.emptyChoice
                    lines: [[["时空", 0], ["日空", 1]]]
                }
                OptionLine {
                    label: "马星"; key: "horseType"; current: formState.horseChoice
                    lines: [[["时马", 0], ["日马", 1]]]
                }
                OptionLine {
                    label: "寄宫"; key: "attachType"; current: formState.attachChoice
                    lines: [[["阳艮阴坤", 1], ["寄坤宫法", 0]], [["寄四维法", 2], ["寄八节法", 3]]]
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 40
                Layout.preferredHeight: 54
                spacing: 12
                PanelButton {
                    objectName: "resetButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "重置"
                    onTapped: formState.reset()
                }
                PanelButton {
                    objectName: "castButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "排盘"
                    onTapped: formState.onCast()
                }
            }
        }
    }

    DateTimePickerSheet {
        id: dateSheet
        onConfirmed: (ms, mode) => formState.confirmDate(ms, mode)
    }
    RegionPickerSheet {
        id: regionSheet
        onAccepted: (selection) => formState.confirmRegion(selection)
    }
    WheelPickerSheet {
        id: wheelSheet
        onAccepted: (values) => {
            if (root.natalPerson === 0)
                formState.confirmJu(values[0]);
            else
                formState.confirmNatalYear(root.natalPerson, values[0], values[1]);
        }
    }
}
