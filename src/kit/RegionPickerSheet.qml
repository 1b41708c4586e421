pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import QtQuick.Controls as QQC2
import Ovantu.Kit

// A bottom sheet around the region picker with 取消 and 确定. 确定 hands back
// the last reported selection, or the starting one when no wheel moved.
QQC2.Drawer {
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

    edge: Qt.BottomEdge
    modal: true
    dragMargin: 0
    closePolicy: QQC2.Popup.CloseOnEscape | QQC2.Popup.CloseOnPressOutside
    width: parent ? parent.width : 640
    height: 270
    padding: 0
    clip: true
    background: Rectangle { color: root.backgroundColour }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(640, root.width)

        SheetHeader {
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
