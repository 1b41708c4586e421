pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

// A grid or a row of cells that is one Tab stop (a month's days, a chart's
// palaces, a strip of luck periods): when Tab brings the focus, a key cursor
// stands on `startIndex` (the selected cell); the arrow keys move it, Left
// and Right by one cell, Up and Down by a row of `columns`; Space, Enter or
// keypad Enter report the cell under it (`activated`), as a click on that
// cell does. A cell shows the shared focus mark while it is `markedIndex`,
// which only a focus that came by the keyboard sets (never a click). The
// cells are the `contentItem`; cells numbered row by row from 0.
QQC2.Control {
    id: root

    property int count: 0
    property int columns: Math.max(1, root.count)
    property int startIndex: 0
    // Whether a cell can take the cursor (a blank or disabled one cannot).
    property var usable: index => true
    property int cursor: -1
    readonly property int markedIndex: root.visualFocus ? root.cursor : -1
    signal activated(int index)

    padding: 0
    focusPolicy: Qt.TabFocus

    // The next usable cell `step` cells away; the cursor stays where it is
    // when there is none.
    function move(step: int): void {
        for (let i = root.cursor + step; i >= 0 && i < root.count; i += step) {
            if (root.usable(i)) {
                root.cursor = i;
                return;
            }
        }
    }
    function activate(): void {
        if (root.cursor >= 0 && root.cursor < root.count && root.usable(root.cursor))
            root.activated(root.cursor);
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
        root.cursor = root.startIndex;
        if (!root.usable(root.cursor)) {
            root.cursor = -1;
            root.move(1);
        }
    }
    Keys.onLeftPressed: root.move(-1)
    Keys.onRightPressed: root.move(1)
    Keys.onUpPressed: event => root.moveRow(event, -root.columns)
    Keys.onDownPressed: event => root.moveRow(event, root.columns)
    Keys.onSpacePressed: root.activate()
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()
}
