pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit

// A bottom sheet around the region picker with 取消 and 确定. 确定 hands back
// the last reported selection, or the starting one when no wheel moved.
BottomSheet {
    id: root

    property color backgroundColour: Theme.surface
    property color cancelColour: Theme.onSurfaceVariant
    property color doneColour: Theme.primary
    property color textColour: Theme.onSurface
    property var selection: []
    readonly property alias picker: picker

    signal accepted(var selection)

    function openOn(initial: var): void {
        root.selection = initial;
        picker.start(initial);
        root.open();
    }

    // The keys open on 确定; Enter on a wheel presses it.
    initialFocus: header.rightButton
    confirmButton: header.rightButton

    height: 270
    clip: true
    sheetColour: root.backgroundColour

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(640, root.width)

        SheetHeader {
            id: header
            width: parent.width
            color: root.backgroundColour
            leftColour: root.cancelColour
            rightColour: root.doneColour
            onLeftTapped: root.close()
            onRightTapped: {
                root.accepted(root.selection);
                root.close();
            }
        }
        RegionPicker {
            id: picker
            width: parent.width
            height: 216
            textColour: root.textColour
            onSelectionChanged: selection => root.selection = selection
        }
    }
}
