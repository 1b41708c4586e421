pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit

// The sheet of the small wheel pickers: 取消 and 确定 over one to five wheels
// of equal width. openOn() starts a kind on the caller's values; 确定 hands
// back the positions with accepted(); while a wheel rests on its placeholder
// (干, 支) 确定 is shown disabled. 取消 and a tap outside hand back nothing.
BottomSheet {
    id: root

    property color backgroundColour: Theme.surface
    property color cancelColour: Theme.onSurfaceVariant
    property color doneColour: Theme.primary
    property color textColour: Theme.onSurface
    readonly property alias controller: ctrl

    signal accepted(var values)

    function openOn(kind: int, values: var): void {
        ctrl.start(kind, values);
        root.syncWheels(-1);
        root.open();
    }

    function syncWheels(except: int): void {
        for (let i = 0; i < wheels.count; ++i) {
            const wheel = wheels.itemAt(i);
            if (wheel && i !== except)
                wheel.show(ctrl.wheels[i], ctrl.positions[i]);
        }
    }

    // The keys open on 确定; Enter on a wheel presses it.
    initialFocus: header.rightButton
    confirmButton: header.rightButton

    height: 270
    clip: true
    sheetColour: root.backgroundColour

    WheelPickerController { id: ctrl }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(640, root.width)

        SheetHeader {
            id: header
            width: parent.width
            color: root.backgroundColour
            leftColour: root.cancelColour
            rightColour: root.doneColour
            rightEnabled: ctrl.acceptable
            onLeftTapped: root.close()
            onRightTapped: {
                if (!ctrl.acceptable)
                    return;
                root.accepted(ctrl.result());
                root.close();
            }
        }
        Row {
            id: wheelRow
            width: parent.width
            height: 216
            Repeater {
                id: wheels
                model: ctrl.wheels.length
                delegate: PickerWheel {
                    id: wheel
                    required property int index
                    objectName: "wheel" + index
                    width: wheelRow.width / Math.max(1, wheels.count)
                    height: wheelRow.height
                    itemHeight: 32
                    fontSize: 16
                    textColour: root.textColour
                    Component.onCompleted: wheel.show(ctrl.wheels[wheel.index], ctrl.positions[wheel.index])
                    onMoved: position => {
                        ctrl.setPosition(wheel.index, position);
                        root.syncWheels(wheel.index);
                    }
                }
            }
        }
    }
}
