pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Templates as T

// The vertical scroll bar of a page's rows (or the horizontal one of a strip
// of cells). The style shows a bar only while its view moves; this one
// stays shown for as long as the rows are taller than their view, so a user
// sees before any turn of the wheel that more lies below, and can drag it
// there. Where all fits it is not there at all: the style's bar, even
// unpainted, takes the presses along its edge.
//
// A Flickable lays out its bar itself; given to a ScrollView, the bar is
// told the view and lies along its right edge, as the style's own bar does.
QQC2.ScrollBar {
    id: root

    property T.ScrollView view: null
    // Whether the bar stands: the rows are taller than their view.
    property bool needed: root.size < 1
    // The room the bar takes along its view's right (or bottom) edge while
    // it stands: the rows beside it leave it that much, so that it lies over
    // none of their texts and fields. Its own rule, not whether it is seen:
    // a page hidden behind another keeps its rows as they were.
    readonly property real room: !root.needed ? 0
        : root.orientation === Qt.Horizontal ? root.height : root.width

    // Rows that fit show no bar at once, without the style's fade-out.
    policy: QQC2.ScrollBar.AlwaysOn
    visible: root.needed

    Binding { when: root.view !== null; root.parent: root.view }
    Binding { when: root.view !== null; root.x: root.view.width - root.width }
    Binding { when: root.view !== null; root.y: root.view.topPadding }
    Binding { when: root.view !== null; root.height: root.view.availableHeight }
}
