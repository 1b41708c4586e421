import QtQuick
import Ovantu.Controls

// Scrolls `flickable` by the mouse wheel and by the keys; lay it over the
// view. Inside a sheet or dialog (a modal popup) this Qt hands a wheel turn
// to a mouse area but never to a view, so a view in a sheet scrolls through
// this: one notch (120 units of angle) moves it 60, a touchpad's pixel steps
// as far as the fingers went, never past either end. Presses pass through to
// the view. Tab reaches it (the view is one stop, marked inside its edge);
// Up and Down move it 40, Page Up and Page Down a view's height less 40,
// Home and End to its ends.
MouseArea {
    id: root

    property Flickable flickable

    function scrollBy(step: real): void {
        // The view is tested before it is named: this Qt's ahead-of-time
        // compiler crashes on a property written through a local that was
        // tested for null.
        if (!root.flickable)
            return;
        const view = root.flickable;
        const end = Math.max(0, view.contentHeight - view.height);
        view.contentY = Math.max(0, Math.min(end, view.contentY + step));
    }

    acceptedButtons: Qt.NoButton
    activeFocusOnTab: true
    onWheel: (wheel) => root.scrollBy(-(wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 2))

    Keys.onPressed: (event) => {
        const page = root.flickable ? Math.max(40, root.flickable.height - 40) : 0;
        const steps = {
            [Qt.Key_Up]: -40, [Qt.Key_Down]: 40, [Qt.Key_PageUp]: -page, [Qt.Key_PageDown]: page,
            [Qt.Key_Home]: -1e9, [Qt.Key_End]: 1e9
        };
        if (steps[event.key] === undefined || event.modifiers !== Qt.NoModifier)
            return;
        root.scrollBy(steps[event.key]);
        event.accepted = true;
    }

    // The mark inside the view's edge: the view may fill its sheet, which
    // would cut a mark outside it.
    FocusMark {
        anchors.margins: 3
        shown: root.activeFocus
    }
}
