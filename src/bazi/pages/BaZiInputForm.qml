pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.BaZi.Pages

// The birth-data form of the 八字 and 紫微 tabs: 性别, 时间 (clock time) and
// 真时 (true solar time of the region), then 重置 and 排盘. 排盘 hands the cast
// map {dateTime, xb} to the owner through castRequested.
Item {
    id: root

    readonly property alias formState: formState
    signal castRequested(var castMap)

    BaZiInputFormState {
        id: formState
        onCastRequested: (map) => root.castRequested(map)
    }
    Component.onCompleted: formState.initState()

    readonly property color textColour: Theme.dark ? "#E6E1E5" : "#313033"

    // The form is sent from the keyboard as a form is: Enter or keypad
    // Enter on one of its radios chooses the radio that shows the mark, as
    // Space does, then casts as 排盘 does; the rows and buttons keep Enter as
    // their click.
    readonly property bool radioFocused: {
        const item = root.Window.activeFocusItem;
        if (!item || !(item instanceof LabeledRadio || item instanceof RadioDot))
            return false;
        for (let p = item.parent; p; p = p.parent) {
            if (p === root)
                return true;
        }
        return false;
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.radioFocused
        onActivated: {
            const radio = root.Window.activeFocusItem;
            if (radio && !radio.checked)
                FocusKeys.press(radio);
            formState.submitCast();
        }
    }

    component FormLine: PlainTapButton {
        id: line
        property string label
        property string value
        Layout.fillWidth: true
        implicitHeight: 52
        Item {
            width: line.width
            height: 52
            Text {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                text: line.label
                font.pixelSize: 16
                color: root.textColour
            }
            Text {
                objectName: "value"
                x: 80
                anchors.verticalCenter: parent.verticalCenter
                text: line.value
                font.pixelSize: 16
                color: root.textColour
            }
        }
    }

    Item {
        id: area
        y: 140
        width: parent.width
        height: 520

        ColumnLayout {
            id: form
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 24, 620)
            spacing: 8

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: lines.implicitHeight
                radius: 10
                color: Theme.primaryContainer
                ColumnLayout {
                    id: lines
                    width: parent.width
                    spacing: 0
                    Item {
                        objectName: "genderLine"
                        Layout.fillWidth: true
                        implicitHeight: 52
                        Text {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: "性别"
                            font.pixelSize: 16
                            color: root.textColour
                        }
                        // The radios are one Tab stop; the arrow keys move between them.
                        FocusGroup {
                            objectName: "genderGroup"
                            x: 80
                            anchors.verticalCenter: parent.verticalCenter
                            Row {
                                spacing: 24
                                LabeledRadio {
                                    objectName: "maleRadio"
                                    label: "男"
                                    value: 1
                                    groupValue: formState.gender
                                    onSelected: (v) => formState.onGenderChanged(v)
                                }
                                LabeledRadio {
                                    objectName: "femaleRadio"
                                    label: "女"
                                    value: 2
                                    groupValue: formState.gender
                                    onSelected: (v) => formState.onGenderChanged(v)
                                }
                            }
                        }
                    }
                    MomentChoice {
                        value: formState.sunTimeRadioVal
                        radioInset: 16
                        onChosen: (value) => formState.onSunTimeChanged(value)
                        FormLine {
                            objectName: "timeLine"
                            label: "时间"
                            value: formState.timeCaption
                            onTapped: dateSheet.openAt(formState.clockMoment, formState.pickerMode)
                        }
                        FormLine {
                            objectName: "trueSolarLine"
                            label: "真时"
                            value: formState.trueSolarText
                            onTapped: regionSheet.openOn(BaseController.region)
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 40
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
                    onTapped: formState.submitCast()
                }
            }
        }
    }

    DateTimePickerSheet {
        id: dateSheet
        containerHeight: 260
        titleHeight: 44
        itemHeight: 36
        onConfirmed: (ms, mode) => formState.onDatePicked(ms, mode)
    }
    RegionPickerSheet {
        id: regionSheet
        onAccepted: (selection) => formState.applyRegion(selection)
    }
}
