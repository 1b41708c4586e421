pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import QtQuick.Controls as QQC2
import Ovantu.Kit

// The date-time picker: a bottom sheet with 现在, the 公历 / 农历 switch and
// 确定 over five wheels (year, month, day, hour, minute). openAt() starts it on
// a moment and a mode; 确定 records the moment in the history and reports it
// with confirmed(); a tap outside closes it and reports nothing.
BottomSheet {
    id: root

    property color backgroundColour: Theme.surface
    property color headerColour: root.backgroundColour
    property color cancelColour: Theme.onSurfaceVariant
    property color doneColour: Theme.primary
    property color itemColour: Theme.onSurface
    property real containerHeight: 260
    property real titleHeight: 44
    property real itemHeight: 36
    readonly property alias controller: ctrl

    // Epoch milliseconds and the mode (0 公历, 1 农历) it was picked in.
    signal confirmed(double epochMilliseconds, int mode)
    // Closed without 确定 (a tap outside, Esc or a drag down): nothing recorded.
    signal dismissed()

    property bool wasConfirmed: false

    function openAt(epochMilliseconds: double, mode: int): void {
        root.wasConfirmed = false;
        ctrl.start(epochMilliseconds, mode);
        root.syncWheels(-1);
        root.open();
    }

    // Shows every wheel at the model's lists and positions, so each shows the
    // moment 确定 records. The wheel the user is turning (`except`) is left
    // alone while it stands where the model does.
    function syncWheels(except: int): void {
        const wheels = [yearWheel, monthWheel, dayWheel, hourWheel, minuteWheel];
        const lists = [ctrl.yearTexts, ctrl.monthTexts, ctrl.dayTexts, ctrl.hourTexts, ctrl.minuteTexts];
        const positions = [ctrl.yearIndex, ctrl.monthIndex, ctrl.dayIndex, ctrl.hour, ctrl.minute];
        for (let i = 0; i < wheels.length; ++i) {
            if (i !== except || wheels[i].currentIndex !== positions[i])
                wheels[i].show(lists[i], positions[i]);
        }
    }

    height: Math.min(root.containerHeight + root.titleHeight, parent ? parent.height : 304)
    clip: true
    sheetColour: root.backgroundColour
    // The keys open on 确定; Enter on a wheel presses it.
    initialFocus: header.rightButton
    confirmButton: header.rightButton

    onClosed: {
        if (!root.wasConfirmed)
            root.dismissed();
    }

    DateTimePickerController { id: ctrl }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(640, root.width)

        SheetHeader {
            id: header
            width: parent.width
            height: root.titleHeight
            color: root.headerColour
            leftText: "现在"
            rightText: "确定"
            leftColour: root.cancelColour
            rightColour: root.doneColour
            onLeftTapped: {
                ctrl.now();
                root.syncWheels(-1);
            }
            onRightTapped: {
                root.wasConfirmed = true;
                const ms = ctrl.confirm();
                root.confirmed(ms, ctrl.mode);
                root.close();
            }

            // 公历 and 农历 are one Tab stop, as every segmented choice is: the
            // arrow keys move between them, Space or Enter chooses.
            FocusGroup {
                objectName: "modeGroup"
                Row {
                    id: modeSwitch
                    objectName: "modeSwitch"
                    Repeater {
                        model: ["公历", "农历"]
                        delegate: QQC2.AbstractButton {
                            id: segment
                            required property string modelData
                            required property int index
                            objectName: "segment" + index
                            width: 64
                            height: 28
                            checked: ctrl.mode === segment.index
                            focusPolicy: Qt.StrongFocus
                            background: Rectangle {
                                color: segment.checked ? root.doneColour : "transparent"
                                border.color: root.doneColour
                                border.width: 1
                                radius: 4
                                FocusMark { shown: segment.activeFocus }
                            }
                            Keys.onPressed: (event) => FocusKeys.handle(segment, event)
                            contentItem: Text {
                                text: segment.modelData
                                color: segment.checked ? Theme.onPrimary : root.doneColour
                                font.pixelSize: 14
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            onClicked: {
                                if (ctrl.mode !== segment.index) {
                                    ctrl.setMode(segment.index);
                                    root.syncWheels(-1);
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 30
            color: root.headerColour
        }

        Row {
            id: wheelRow
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(480, parent.width)
            height: Math.min(210, root.height - root.titleHeight - 30)
            readonly property real unit: wheelRow.width / 11

            PickerWheel {
                id: yearWheel
                objectName: "yearWheel"
                width: wheelRow.unit * 3
                height: wheelRow.height
                itemHeight: root.itemHeight
                textColour: root.itemColour
                onMoved: index => { ctrl.setYearIndex(index); root.syncWheels(0); }
            }
            PickerWheel {
                id: monthWheel
                objectName: "monthWheel"
                width: wheelRow.unit * 2
                height: wheelRow.height
                itemHeight: root.itemHeight
                textColour: root.itemColour
                onMoved: index => { ctrl.setMonthIndex(index); root.syncWheels(1); }
            }
            PickerWheel {
                id: dayWheel
                objectName: "dayWheel"
                width: wheelRow.unit * 2
                height: wheelRow.height
                itemHeight: root.itemHeight
                textColour: root.itemColour
                onMoved: index => { ctrl.setDayIndex(index); root.syncWheels(2); }
            }
            PickerWheel {
                id: hourWheel
                objectName: "hourWheel"
                width: wheelRow.unit * 2
                height: wheelRow.height
                itemHeight: root.itemHeight
                textColour: root.itemColour
                onMoved: index => { ctrl.setHour(index); root.syncWheels(3); }
            }
            PickerWheel {
                id: minuteWheel
                objectName: "minuteWheel"
                width: wheelRow.unit * 2
                height: wheelRow.height
                itemHeight: root.itemHeight
                textColour: root.itemColour
                onMoved: index => { ctrl.setMinute(index); root.syncWheels(4); }
            }
        }
    }
}
