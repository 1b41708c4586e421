pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit

// The province, city and district wheels (no buttons: the caller's sheet
// carries 取消 and 确定). start() places the wheels on a selection; every
// turn reports the new [province, city, district, lng, lat] through
// selectionChanged(); opening and closing without a turn reports nothing.
Item {
    id: root

    property string format: "province city district"
    property color textColour: Theme.onSurface
    readonly property alias controller: ctrl
    readonly property var slots: ctrl.columnSlots(root.width)

    signal selectionChanged(var selection)

    function start(initial: var): void {
        ctrl.start(initial);
        root.syncWheels(-1);
    }

    function syncWheels(except: int): void {
        const wheels = [provinceWheel, cityWheel, districtWheel];
        const lists = [ctrl.provinceTexts, ctrl.cityTexts, ctrl.districtTexts];
        const positions = [ctrl.provinceIndex, ctrl.cityIndex, ctrl.districtIndex];
        for (let i = 0; i < wheels.length; ++i) {
            if (i !== except)
                wheels[i].show(lists[i], positions[i]);
        }
    }

    function slotOf(column: int): var {
        // Slots are laid out for the shown columns only, in their order.
        const shown = [ctrl.showProvince, ctrl.showCity, ctrl.showDistrict];
        let n = 0;
        for (let c = 0; c < column; ++c)
            if (shown[c])
                ++n;
        return shown[column] && n < root.slots.length ? root.slots[n] : { x: 0, width: 0 };
    }

    implicitWidth: 640
    implicitHeight: 216

    RegionPickerController {
        id: ctrl
        format: root.format
        onSelectionReported: selection => root.selectionChanged(selection)
    }

    PickerWheel {
        id: provinceWheel
        objectName: "provinceWheel"
        visible: ctrl.showProvince
        x: root.slotOf(0).x
        width: root.slotOf(0).width
        height: root.height
        itemHeight: 30
        textColour: root.textColour
        textAlignment: Text.AlignRight
        sizeOf: name => ctrl.fontSizeOf(name)
        onMoved: index => { ctrl.onProvinceChanged(index); root.syncWheels(0); }
    }
    PickerWheel {
        id: cityWheel
        objectName: "cityWheel"
        visible: ctrl.showCity
        x: root.slotOf(1).x
        width: root.slotOf(1).width
        height: root.height
        itemHeight: 30
        textColour: root.textColour
        sizeOf: name => ctrl.fontSizeOf(name)
        onMoved: index => { ctrl.onCityChanged(index); root.syncWheels(1); }
    }
    PickerWheel {
        id: districtWheel
        objectName: "districtWheel"
        visible: ctrl.showDistrict
        x: root.slotOf(2).x
        width: root.slotOf(2).width
        height: root.height
        itemHeight: 30
        textColour: root.textColour
        textAlignment: Text.AlignLeft
        sizeOf: name => ctrl.fontSizeOf(name)
        onMoved: index => { ctrl.onDistrictChanged(index); root.syncWheels(2); }
    }
}
