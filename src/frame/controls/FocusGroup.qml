pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// One Tab stop for a composite: the rail, a tab bar, a radio group, a row of
// segments or chips, a grid. Its entries are the controls inside it that
// show the shared focus mark; Tab enters the group at its current entry (the
// checked or selected one, else the one that had the focus last, else the
// first in the chain), the arrow keys move
// between the entries in reading order, Space or Enter does what a click does
// on the entry that has the focus, and Tab or Shift+Tab leave the group (the
// entries hand their keys to FocusKeys, which finds the group by
// `focusComposite`). It lays out nothing: it fills its parent's slot, or
// holds its content as an Item does.
FocusScope {
    id: root

    // The mark of a composite, read by the entries' keys and by tests.
    readonly property bool focusComposite: true

    implicitWidth: root.childrenRect.width
    implicitHeight: root.childrenRect.height

    // The entry that had the focus last, for a group none of whose entries
    // is checked (a pair of modes that only their colour tells apart).
    property Item lastEntry: null

    function holds(item: Item): bool {
        for (let p = item; p; p = p.parent) {
            if (p === root)
                return true;
        }
        return false;
    }

    Connections {
        target: root.activeFocus ? root.Window.window : null
        function onActiveFocusItemChanged(): void {
            const now = root.Window.activeFocusItem;
            if (now && now !== root && root.holds(now))
                root.lastEntry = now;
        }
    }

    onActiveFocusChanged: {
        if (!root.activeFocus)
            return;
        const arrived = root.Window.activeFocusItem;
        if (!arrived || (arrived.focusReason !== Qt.TabFocusReason && arrived.focusReason !== Qt.BacktabFocusReason)) {
            if (arrived && arrived !== root)
                root.lastEntry = arrived;
            return;
        }
        const entries = FocusKeys.entriesOf(root);
        let entry = null;
        for (let i = 0; i < entries.length && !entry; ++i) {
            if (entries[i].checked === true || entries[i].selected === true)
                entry = entries[i];
        }
        if (!entry && root.lastEntry && entries.indexOf(root.lastEntry) >= 0)
            entry = root.lastEntry;
        if (!entry) {
            root.lastEntry = arrived;
            return;
        }
        // Once the focus change that brought the focus here is done.
        if (entry !== arrived) {
            const reason = arrived.focusReason;
            Qt.callLater(() => {
                if (arrived.activeFocus)
                    entry.forceActiveFocus(reason);
            });
        }
    }
}
