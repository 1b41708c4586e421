pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// A page's scrolling rows: the standing bar of PageScrollBar along the right
// edge while the rows are taller than the view, and no bar across the
// bottom. The rows are as wide as `rowWidth`, which leaves the bar its room,
// so that no cell, field or button lies under it.
//
// Built on the template, not the style's ScrollView: the style's two bars
// are there even where nothing scrolls, only not painted, and even where a
// page gives the view bars of its own: each takes the presses along its
// edge (16 px of the rows' right and bottom side) and, once shown, is drawn
// over the rows.
T.ScrollView {
    id: root

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    // The width of the rows beside the bar.
    readonly property real rowWidth: root.availableWidth - bar.room
    readonly property alias bar: bar

    contentWidth: root.availableWidth

    T.ScrollBar.vertical: PageScrollBar {
        id: bar
        objectName: "pageScrollBar"
        view: root
    }
    // The rows are never wider than the view: no bar across the bottom.
}
