pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The window's keeper of the keyboard focus: a click on empty space leaves
// nothing focused (FocusDropper), and the next Tab goes on from the click's
// point in the reading order; a control that is destroyed, hidden or
// disabled while it holds the focus hands it on to its successor
// (FocusSuccession); a control that takes the focus by the keyboard is
// scrolled into view.
Item {
    id: root

    anchors.fill: parent

    FocusDropper {}
    FocusSuccession {}

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged(): void {
            const focused = root.Window.activeFocusItem;
            if (!focused)
                return;
            // Only the keyboard's focus: what a click focuses is in view, and
            // a field scrolled inside must not jump under the pointer.
            if (!root.FocusSuccession.keyedFocus())
                return;
            FocusKeys.reveal(focused);
        }
    }
}
