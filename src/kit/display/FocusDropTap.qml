pragma ComponentBehavior: Bound
import QtQuick

// A tap on a page's empty space: whatever had the keyboard focus (a field,
// or a control reached by Tab) lets it go, so no unseen focus answers the
// next key and no mark stays behind. Giving the page itself the focus is not
// enough: a page is a focus scope, and its focused control would take the
// focus straight back.
TapHandler {
    id: root

    onTapped: {
        const owner = root.parent;
        const focused = owner ? owner.Window.activeFocusItem : null;
        if (focused)
            focused.focus = false;
    }
}
