pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// The application's drop-down menu: one entry, 48 high, per text of
// `entries`; a press on one (or Enter on the marked one) reports `chosen`.
//  - It is modal: a press beside it closes it and reaches nothing beneath.
//  - The second press of a double-click on its button (DoubleClickGuard)
//    acts on nothing: the menu may open flipped over its button, an entry
//    under the pointer, and that press would choose the entry.
//  - The keys open on the chosen entry (else the first), marked when the
//    menu was opened by the keyboard; Up and Down go round the entries.
//  - Its rise and its fall are changes of the window (ChangeHold): keys
//    typed meanwhile wait and go to the entry that has the focus once it
//    stands, or to where the focus went back once it has gone.
QQC2.Menu {
    id: root

    required property var entries
    // The entry chosen now; the keys open on it.
    property int chosenIndex: 0
    // The button that opens the menu: its mark tells how it was opened.
    property Item opener: null

    signal chosen(int index)

    modal: true
    dim: false

    readonly property DoubleClickGuard doubleClick: DoubleClickGuard {}
    property int openReason: Qt.OtherFocusReason

    // From the opening until it stands, and from the closing until it has
    // gone. The hold stands beside the menu, in the window's overlay: an
    // item inside a menu would be one of its entries.
    property bool changing: false
    readonly property ChangeHold changeHold: ChangeHold {
        parent: root.parent
        active: root.changing
    }

    function focusEntry(index: int, reason: int): void {
        const entry = root.itemAt(index);
        if (!entry)
            return;
        // The menu focuses its current entry itself, for no reason of ours:
        // the mark follows ours.
        root.currentIndex = index;
        entry.forceActiveFocus(reason);
        entry.focusReason = reason;
    }
    function step(from: int, by: int): void {
        const n = root.count;
        if (n > 0)
            root.focusEntry((from + by + n) % n, Qt.TabFocusReason);
    }

    onAboutToShow: {
        // Opened by a press: its entry has the focus unmarked; by a key
        // (also on a button a click had focused): marked.
        root.openReason = root.doubleClick.arm() ? Qt.OtherFocusReason : Qt.TabFocusReason;
        root.changing = true;
    }
    onOpened: {
        root.focusEntry(Math.max(0, Math.min(root.chosenIndex, root.count - 1)), root.openReason);
        root.changing = false;
    }
    onAboutToHide: root.changing = true
    onClosed: {
        root.doubleClick.disarm();
        root.changing = false;
    }

    Repeater {
        model: root.entries
        QQC2.MenuItem {
            id: entry
            required property string modelData
            required property int index
            height: 48
            text: entry.modelData
            focusPolicy: Qt.TabFocus
            onTriggered: root.chosen(entry.index)
            Keys.onUpPressed: root.step(entry.index, -1)
            Keys.onDownPressed: root.step(entry.index, 1)
            Keys.onReturnPressed: entry.triggered()
            Keys.onEnterPressed: entry.triggered()
            // Inside the entry: the menu's list clips what lies outside it.
            FocusMark {
                shown: entry.activeFocus
                radius: 0
                spread: -3
            }
        }
    }
}
