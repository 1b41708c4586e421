pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// The keyboard of a modal dialog or sheet: the content item of every one of
// them, so each answers keys the same way.
//  - It takes the focus when its popup opens: its first text field (all of
//    its text selected with `selectsField`), else `initialFocus` where the
//    dialog names one (取消 of a question that deletes or signs out, a
//    sheet's 确定), else with `showsOnly` its view (WheelScroll), else its
//    first control (a menu's first entry). Opened by a key, the focus
//    comes as by Tab and the focus mark shows where the keys are; opened by
//    a click, unmarked (Enter still presses it).
//  - Tab and Shift+Tab go round the controls inside (the popup fences the
//    chain); no key reaches anything beneath.
//  - Enter and keypad Enter press the focused button; in a field or on a
//    wheel they press `confirmButton`, and nothing while it is disabled.
//  - Escape is the dialog's 取消: a popup that closes on Escape closes itself;
//    one that does not reports `escapePressed` for its 取消 to answer.
//  - When the popup has closed, the focus goes back to the control that had
//    it when the popup opened, with the reason it had (so the mark shows
//    again only if it came by keyboard). A text field does not get it back.
//  - Its rise and its fall are changes of the window (ChangeHold): a press
//    or wheel turn that comes meanwhile acts on nothing (a second tap on the
//    row that opened it would land on one of its buttons), and keys typed
//    meanwhile wait for the change's end: once risen, they go to the field or
//    control that has the focus then; once fallen, to where the focus went
//    back. Should the rise or fall stop short of its end (nothing more moves,
//    frame after frame), the change ends after kStillFrames such frames.
//  - The second press of a double-click whose first press opened the popup
//    (less than the platform's double-click interval after it, by the
//    events' timestamps) acts on nothing inside or outside it, and neither
//    does its release (DoubleClickGuard).
FocusScope {
    id: root

    required property QQC2.Popup popup
    property Item initialFocus: null
    property Item confirmButton: null
    // A sheet that only shows (a text, a calendar): the keys open on its view,
    // which scrolls by the arrow keys (WheelScroll).
    property bool showsOnly: false
    // A dialog whose field shows a value to replace (the last number): the
    // field opens with all of it selected, so what is typed at once, kept
    // during the rise or typed after, replaces it.
    property bool selectsField: false

    // Set from the popup's opening until it stands open.
    readonly property bool held: root.holding
    property bool holding: false
    // Set from the popup's closing until it has gone.
    property bool closing: false
    // How the focus comes at the opening: as by Tab after a key, as by a
    // click after a press.
    property int openReason: Qt.TabFocusReason

    // Frames drawn while held in which the rise (or fall) did not move on: as many as
    // a second of frames at 60 Hz, so a rise slowed by a loaded machine
    // (whose frames all move it) is never cut short.
    readonly property int kStillFrames: 60
    property int stillFrames: 0
    property string risePlace: ""
    // Where the rise stands as drawn: the scope's place in the window (a
    // sheet slides) and its popup's opacity and scale (a dialog grows in).
    function riseNow(): string {
        const at = root.mapToItem(null, 0, 0);
        return at.x + "," + at.y + "," + root.popup.opacity + "," + root.popup.scale;
    }

    signal escapePressed()

    // Opening: the focus goes to its first place, whatever the scope kept
    // from the last opening.
    property bool fresh: false
    property Item opener: null
    property int openerReason: Qt.OtherFocusReason

    function inside(item: Item): bool {
        for (let p = item; p; p = p.parent) {
            if (p === root)
                return true;
        }
        return false;
    }
    function usable(item: Item): bool {
        return item !== null && item.visible && item.enabled && root.inside(item);
    }
    function isField(item: Item): bool {
        return item !== null && item.cursorPosition !== undefined;
    }
    // The controls inside in Tab order (the popup fences the chain).
    function stops(): var {
        const out = [];
        let item = root.nextItemInFocusChain(true);
        for (let i = 0; item && i < 200 && out.indexOf(item) < 0; ++i) {
            if (item !== root && root.usable(item))
                out.push(item);
            item = item.nextItemInFocusChain(true);
        }
        return out;
    }
    function firstFocus(): Item {
        const all = root.stops();
        for (let i = 0; i < all.length; ++i) {
            if (root.isField(all[i]))
                return all[i];
        }
        if (root.initialFocus && root.usable(root.initialFocus))
            return root.initialFocus;
        for (let i = 0; root.showsOnly && i < all.length; ++i) {
            if (all[i].flickable !== undefined)
                return all[i];
        }
        return all.length > 0 ? all[0] : null;
    }
    function takeFocus(): void {
        if (!root.popup.visible)
            return;
        if (root.holding) {
            root.holdKeys();
            return;
        }
        const now = root.Window.activeFocusItem;
        if (!root.fresh && now && now !== root && root.inside(now))
            return;
        const opening = root.fresh;
        root.fresh = false;
        const first = root.firstFocus();
        if (!first) {
            root.forceActiveFocus();
            return;
        }
        first.forceActiveFocus(root.openReason);
        // It may have had the focus already, from the last opening.
        if (first.focusReason !== undefined)
            first.focusReason = root.openReason;
        // Selected once the field holds the focus (the hold during the rise
        // takes it away, and a selection with it), before the keys kept
        // meanwhile reach it.
        if (opening && root.selectsField && root.isField(first))
            first.selectAll();
    }
    // The keys go to the scope itself, which keeps them: no control inside
    // has the focus (the scope would hand it back the control it had last).
    function holdKeys(): void {
        root.forceActiveFocus();
        const focused = root.Window.activeFocusItem;
        if (focused && focused !== root && root.inside(focused))
            focused.focus = false;
    }
    function release(): void {
        if (!root.holding)
            return;
        root.holding = false;
        root.takeFocus();
    }
    // A fall that stands still: the change is over all the same.
    function stillAfterFall(): void {
        root.closing = false;
    }

    function enter(): void {
        const focused = root.Window.activeFocusItem;
        // A button that does not take Enter itself (a style's button). A
        // view (WheelScroll, a MouseArea) is no button: its `clicked` wants a
        // mouse event, and Enter there presses `confirmButton`.
        if (focused && focused !== root && root.inside(focused) && focused instanceof QQC2.AbstractButton) {
            if (focused.enabled)
                focused.clicked();
            return;
        }
        const button = root.confirmButton;
        if (button && button.visible && button.enabled)
            button.clicked();
    }

    Keys.onPressed: (event) => {
        if (root.holding) {
            event.accepted = true;
            return;
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true;
            root.enter();
        } else if (event.key === Qt.Key_Escape) {
            // A popup that closes on Escape does so itself, further up.
            if (root.popup.closePolicy & QQC2.Popup.CloseOnEscape) {
                event.accepted = false;
                return;
            }
            event.accepted = true;
            root.escapePressed();
        }
    }

    Connections {
        target: root.popup
        function onAboutToShow() {
            root.openReason = doubleClick.arm() ? Qt.MouseFocusReason : Qt.TabFocusReason;
            root.closing = false;
            const now = root.Window.activeFocusItem;
            root.opener = now && !root.inside(now) && !root.isField(now) && now.activeFocusOnTab ? now : null;
            root.openerReason = root.opener && root.opener.focusReason !== undefined
                ? root.opener.focusReason : Qt.OtherFocusReason;
            root.holding = true;
            root.stillFrames = 0;
            root.risePlace = "";
            root.fresh = true;
            root.holdKeys();
            // The press that opened the popup may end in a handler of the
            // page that takes the focus back: take it once that is over.
            Qt.callLater(root.takeFocus);
        }
        function onOpened() {
            // Risen: what comes now was meant for the popup, from this
            // moment on (a test or a hand that waits for `opened` acts).
            root.release();
            root.takeFocus();
        }
        function onAboutToHide() {
            root.closing = true;
            root.stillFrames = 0;
            root.risePlace = "";
        }
        function onClosed() {
            root.holding = false;
            root.closing = false;
            doubleClick.disarm();
            const back = root.opener;
            root.opener = null;
            // Unless something else has taken the keys meanwhile (the page
            // the dialog led to).
            const now = root.Window.activeFocusItem;
            if (!back || !back.visible || !back.enabled || (now && now.activeFocusOnTab && now !== back))
                return;
            back.forceActiveFocus(root.openerReason);
            // A popup beneath may have handed it the focus already, for no
            // reason of its own: the mark follows the reason it came by.
            if (back.focusReason !== undefined)
                back.focusReason = root.openerReason;
        }
    }

    DoubleClickGuard { id: doubleClick }

    ChangeHold {
        active: root.holding || root.closing
    }

    // Counts the frames in which the rise or the fall stood still (see
    // kStillFrames).
    Connections {
        target: root.holding || root.closing ? root.Window.window : null
        function onFrameSwapped() {
            const now = root.riseNow();
            root.stillFrames = now === root.risePlace ? root.stillFrames + 1 : 0;
            root.risePlace = now;
            if (root.stillFrames < root.kStillFrames)
                return;
            if (root.holding)
                root.release();
            else
                root.stillAfterFall();
        }
    }

    // While held, presses and wheel turns end here.
    MouseArea {
        anchors.fill: parent
        z: 10000
        visible: root.holding
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }
}
