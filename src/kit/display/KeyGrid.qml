pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// A grid or a row of cells that is one Tab stop (a month's days, a chart's
// palaces, a strip of luck periods): when the focus comes, a key cursor
// stands on the cell whose sheet just closed (the one Space or Enter last
// reported), else on `startIndex` (the chosen cell, -1 where none is), else
// on the cell it stood on last, else on the first usable cell; a cell that
// is not `usable` (a blank, the empty centre) never takes it. The arrow keys
// move it, Left and Right by one cell, Up and Down by a row of `columns`;
// Space, Enter or keypad Enter report the cell under it (`activated`), as a
// click on that cell does. A click on the grid gives it the focus, unmarked.
// A cell shows the shared focus mark while it is `markedIndex`: the cursor's
// cell while the grid has the focus and the keyboard's mark shows (after a
// click, from the first key that moves the cursor); the marked cell is
// scrolled fully into view whenever the cursor comes or moves. The cells are the `contentItem`; cells numbered row by row
// from 0.
QQC2.Control {
    id: root

    property int count: 0
    property int columns: Math.max(1, root.count)
    property int startIndex: -1
    // Whether a cell can take the cursor (a blank or disabled one cannot).
    property var usable: index => true
    property int cursor: -1
    // The cell last reported by a key: a sheet it opened gives the focus back
    // here, and the cursor returns to it.
    property int reportedIndex: -1
    readonly property int markedIndex: root.activeFocus && InputGate.keyboardFocus ? root.cursor : -1
    signal activated(int index)

    padding: 0
    focusPolicy: Qt.StrongFocus

    // The next usable cell `step` cells away; the cursor stays where it is
    // when there is none.
    function move(step: int): void {
        root.reportedIndex = -1;
        for (let i = root.cursor + step; i >= 0 && i < root.count; i += step) {
            if (root.usable(i)) {
                root.cursor = i;
                return;
            }
        }
    }
    function takes(index: int): bool {
        return index >= 0 && index < root.count && root.usable(index);
    }
    function activate(): void {
        if (!root.takes(root.cursor))
            return;
        root.reportedIndex = root.cursor;
        root.activated(root.cursor);
    }
    // A click on a cell: the grid takes the focus as a click leaves it (no
    // mark), from a text field as well, and the cursor stands on that cell,
    // so that a sheet the cell opens gives the focus back there.
    function clickCell(index: int): void {
        if (!root.takes(index))
            return;
        root.forceActiveFocus(Qt.MouseFocusReason);
        root.cursor = index;
        root.reportedIndex = index;
    }
    // Scrolls the views around the grid so that the marked cell and its mark
    // are whole in view; after the grid itself was scrolled to (FocusKeeper).
    function revealMark(): void {
        if (root.markedIndex < 0)
            return;
        const find = function(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i];
                if (c.objectName === "focusMark" && c.visible)
                    return c;
                const inner = find(c);
                if (inner)
                    return inner;
            }
            return null;
        };
        const mark = find(root);
        if (mark)
            FocusKeys.reveal(mark);
    }
    // A vertical arrow on a single row is left to the page (it may scroll).
    function moveRow(event: KeyEvent, step: int): void {
        if (root.count <= root.columns) {
            event.accepted = false;
            return;
        }
        root.move(step);
    }

    onActiveFocusChanged: {
        if (!root.activeFocus)
            return;
        if (root.takes(root.reportedIndex))
            root.cursor = root.reportedIndex;
        else if (root.takes(root.startIndex))
            root.cursor = root.startIndex;
        else if (!root.takes(root.cursor)) {
            root.cursor = -1;
            root.move(1);
        }
        root.reportedIndex = -1;
        Qt.callLater(root.revealMark);
    }
    onCursorChanged: Qt.callLater(root.revealMark)
    Keys.onLeftPressed: root.move(-1)
    Keys.onRightPressed: root.move(1)
    Keys.onUpPressed: event => root.moveRow(event, -root.columns)
    Keys.onDownPressed: event => root.moveRow(event, root.columns)
    Keys.onSpacePressed: root.activate()
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()
}
