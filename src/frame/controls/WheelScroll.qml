import QtQuick

// Scrolls `flickable` by the mouse wheel; lay it over the view. Inside a
// sheet or dialog (a modal popup) this Qt hands a wheel turn to a mouse area
// but never to a view, so a view in a sheet scrolls through this: one notch
// (120 units of angle) moves it 60, a touchpad's pixel steps as far as the
// fingers went, never past either end. Presses pass through to the view.
MouseArea {
    id: root

    property Flickable flickable

    acceptedButtons: Qt.NoButton
    onWheel: (wheel) => {
        const view = root.flickable;
        if (!view)
            return;
        const step = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 2;
        const end = Math.max(0, view.contentHeight - view.height);
        view.contentY = Math.max(0, Math.min(end, view.contentY - step));
    }
}
