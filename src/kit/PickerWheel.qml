pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import QtQuick.Controls as QQC2

// One wheel of a picker sheet. show() replaces the items and the position
// without reporting; a turn by the user reports every item it passes. Tab
// reaches it and a press gives it the focus too (unmarked, as a click gives
// every control the focus), so that the arrows then turn the wheel pressed;
// the focus mark shows once a key comes. Up and Down turn it by one row (the
// wheel's own keys), Enter goes on to the sheet's confirming button.
QQC2.Tumbler {
    id: root

    property real itemHeight: 36
    property real fontSize: 14
    property color textColour: Theme.onSurface
    property int textAlignment: Text.AlignHCenter
    // Size of an item's text; by default the wheel's own.
    property var sizeOf: null

    signal moved(int index)

    property bool syncing: false

    function show(items: var, index: int): void {
        root.syncing = true;
        if (JSON.stringify(root.model) !== JSON.stringify(items))
            root.model = items;
        if (root.currentIndex !== index)
            root.currentIndex = index;
        // Jump, not glide: the wheel shows the model's position at once.
        if (index >= 0 && index < root.count)
            root.positionViewAtIndex(index, QQC2.Tumbler.Center);
        root.syncing = false;
    }

    // Brings the wheel to rest on an item as a turn by the user does
    // (reporting it). The wheel glides there: a jump of the view while it is
    // still gliding from the last notch would be undone by that glide (the
    // wheel would fall back one row and take the next notches back and
    // forth between two rows).
    function rest(index: int): void {
        root.currentIndex = index;
    }

    focusPolicy: Qt.StrongFocus
    background: Item {
        FocusMark { shown: root.activeFocus }
    }

    visibleItemCount: Math.max(1, Math.floor(root.height / root.itemHeight) | 1)
    wrap: false
    onCurrentIndexChanged: {
        if (!root.syncing && root.currentIndex >= 0)
            root.moved(root.currentIndex);
    }

    delegate: Text {
        required property var modelData
        required property int index
        text: modelData
        width: root.availableWidth
        // The Tumbler gives its items their height only on some changes;
        // an item made while it ignores them (a new list shown at a new
        // place) would keep its text's height and crowd the rows together,
        // with the middle row no longer the current one.
        height: root.availableHeight / root.visibleItemCount
        color: root.textColour
        font.pixelSize: root.sizeOf ? root.sizeOf(modelData) : root.fontSize
        font.letterSpacing: root.sizeOf ? -0.83 : 0
        horizontalAlignment: root.textAlignment
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideNone
        opacity: 1.0 - Math.min(0.75, Math.abs(QQC2.Tumbler.displacement) * 0.3)
    }

    // One notch of a mouse wheel (120 units of angle; a touchpad sends
    // smaller steps that add up) moves the wheel by one row, not by the
    // view's own flick distance. A press gives the wheel the focus and goes
    // on to the view beneath, which takes it (a drag turns the wheel) before
    // the Tumbler itself could.
    MouseArea {
        id: notches
        anchors.fill: parent
        z: 1
        acceptedButtons: Qt.LeftButton
        onPressed: (mouse) => {
            root.forceActiveFocus(Qt.MouseFocusReason);
            mouse.accepted = false;
        }
        property int pending: 0
        onWheel: (wheel) => {
            notches.pending += wheel.angleDelta.y;
            const rows = notches.pending > 0 ? Math.floor(notches.pending / 120) : Math.ceil(notches.pending / 120);
            notches.pending -= rows * 120;
            if (rows !== 0 && root.count > 0)
                root.rest(Math.max(0, Math.min(root.count - 1, root.currentIndex - rows)));
        }
    }

    // The selection band.
    Rectangle {
        z: -1
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: root.itemHeight
        color: Qt.rgba(root.textColour.r, root.textColour.g, root.textColour.b, 0.07)
        radius: 4
    }
}
