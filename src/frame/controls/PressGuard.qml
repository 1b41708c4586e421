import QtQuick

// Keeps a press inside the popup it lies in (put it in the popup's
// background). On this Qt a tap handler of the page beneath a modal popup
// also fires when the press lands on a control of the popup that only
// watches presses (a TapHandler under its default policy): both take a
// passive grab. The guard takes the exclusive grab of any press that no
// control of the popup has taken, which ends the press's way down, and hands
// it over to any control of the popup that asks for it (a button, a wheel, a
// flick or a drag).
TapHandler {
    // Named so that a walk over the controls of a page leaves it out: it
    // takes presses, but no click of the user's.
    objectName: "pressGuard"
    gesturePolicy: TapHandler.ReleaseWithinBounds
    grabPermissions: PointerHandler.ApprovesTakeOverByAnything
}
