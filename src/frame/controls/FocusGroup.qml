pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// One Tab stop for a composite: the rail, a tab bar, a radio group, a row of
// segments or chips, a grid. Its entries are the controls inside it that
// show the shared focus mark; Tab enters the group at its current entry (the
// checked or selected one, else the first in the chain), the arrow keys move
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

    onActiveFocusChanged: {
        if (!root.activeFocus)
            return;
        const arrived = root.Window.activeFocusItem;
        if (!arrived || (arrived.focusReason !== Qt.TabFocusReason && arrived.focusReason !== Qt.BacktabFocusReason))
            return;
        const entries = FocusKeys.entriesOf(root);
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i];
            if (entry.checked === true || entry.selected === true) {
                // Once the focus change that brought the focus here is done.
                if (entry !== arrived) {
                    const reason = arrived.focusReason;
                    Qt.callLater(() => {
                        if (arrived.activeFocus)
                            entry.forceActiveFocus(reason);
                    });
                }
                return;
            }
        }
    }
}
