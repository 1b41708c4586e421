pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// The sheet of every page's sheets and menus: a modal panel that rises from
// the bottom of the item it is declared in (the page), as wide as that item,
// over the barrier that dims the whole window. While it is open nothing
// beneath it gets a press, a release, a tap, a wheel turn or a key: the
// barrier takes what falls outside the sheet, the press guard what falls on
// the sheet, and the sheet's key scope (ModalScope) takes the keyboard focus
// (a field of the page beneath loses it and keeps it lost after the sheet
// closes; a control that had it gets it back).
//
// The keys: the focus opens on the first field, else on `initialFocus`, else
// on the view of a sheet that only shows, else on the first control (a
// menu's first entry); Tab and Shift+Tab go round the sheet; Enter presses
// the focused button, or `confirmButton` from a field or a wheel; Escape
// closes the sheet as 取消 does.
//
// A page in place inside a module tab sits right of the home rail: placed in
// the page's own coordinates, the sheet covers the page and only the page.
// A tap on the barrier and Escape close it, unless closePolicy says otherwise.
QQC2.Popup {
    id: root

    // The sheet's colour and the radius of its two top corners (the bottom
    // corners are square).
    property color sheetColour: Theme.surface
    property real cornerRadius: 0
    // One barrier for every sheet, in both themes: 54 % black.
    readonly property color barrierColour: "#8A000000"
    // How far the sheet still is below its place while it rises or falls.
    property real slide: 0

    // A sheet another sheet opens over (a menu under its calendar or share
    // sheet) stands aside while it is covered: on this Qt a modal popup
    // beneath keeps every wheel turn from the popup on top, so the sheet on
    // top could not be scrolled. Covered, it is not modal and does not close
    // on its own; the sheet on top holds the presses, turns and keys.
    property bool covered: false

    // What takes the focus when the sheet opens, and what Enter in a field or
    // on a wheel presses (see ModalScope).
    property Item initialFocus: null
    property Item confirmButton: null
    // A sheet that only shows: the keys open on its view (see ModalScope).
    property bool showsOnly: false
    readonly property alias keyScope: scope

    modal: !root.covered
    dim: true
    focus: true
    padding: 0
    // While it rises it takes no press (see ModalScope): a press on the
    // barrier does not close it, and an Escape waits until it stands.
    closePolicy: root.covered || scope.held ? QQC2.Popup.NoAutoClose
                                            : QQC2.Popup.CloseOnEscape | QQC2.Popup.CloseOnPressOutside
    x: 0
    y: root.parent ? root.parent.height - root.height : 0
    width: root.parent ? root.parent.width : 640
    QQC2.Overlay.modal: Rectangle { color: root.barrierColour }
    // Covered, the sheet keeps its own barrier (the style's modeless dim is
    // light in the dark theme): the page under a sheet over a menu is dimmed
    // twice, never lightened.
    QQC2.Overlay.modeless: Rectangle { color: root.barrierColour }

    enter: Transition {
        NumberAnimation { target: root; property: "slide"; from: root.height; to: 0; duration: 200; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { target: root; property: "slide"; from: 0; to: root.height; duration: 150; easing.type: Easing.InCubic }
    }

    contentItem: ModalScope {
        id: scope
        popup: root
        initialFocus: root.initialFocus
        confirmButton: root.confirmButton
        showsOnly: root.showsOnly
        transform: Translate { y: root.slide }
    }
    background: Item {
        transform: Translate { y: root.slide }
        Rectangle { anchors.fill: parent; radius: root.cornerRadius; color: root.sheetColour }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: Math.min(parent.height, root.cornerRadius)
            color: root.sheetColour
        }
        PressGuard {}
    }
}
