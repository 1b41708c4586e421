pragma ComponentBehavior: Bound
import QtQuick

// One Tab stop for a composite: the rail, a tab bar, a radio group, a row of
// segments or chips, a grid. Its entries are the controls inside it that
// show the shared focus mark; Tab enters the group at an entry, the arrow
// keys move between the entries in reading order, Space or Enter does what a
// click does on the entry that has the focus, and Tab or Shift+Tab leave the
// group (the entries hand their keys to FocusKeys, which finds the group
// by `focusComposite`). It lays out nothing: it fills its parent's slot, or
// holds its content as an Item does.
Item {
    id: root

    // The mark of a composite, read by the entries' keys and by tests.
    readonly property bool focusComposite: true

    implicitWidth: root.childrenRect.width
    implicitHeight: root.childrenRect.height
}
