pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

// The vertical scroll bar of a page's rows. The style shows a bar only
// while its view moves; this one stays shown for as long as the rows are
// taller than their view, so a user sees before any turn of the wheel that
// more lies below, and can drag it there.
//
// A Flickable lays out its bar itself; given to a ScrollView, the bar is
// told the view and lies along its right edge, as the style's own bar does.
QQC2.ScrollBar {
    id: root

    property QQC2.ScrollView view: null
    // The room the bar takes along its view's right edge while it shows:
    // the rows beside it leave it that much, so that it lies over none of
    // their texts and fields.
    readonly property real room: root.visible ? root.width : 0

    // Rows that fit show no bar at once, without the style's fade-out.
    policy: QQC2.ScrollBar.AlwaysOn
    visible: root.size < 1

    Binding { when: root.view !== null; root.parent: root.view }
    Binding { when: root.view !== null; root.x: root.view.width - root.width }
    Binding { when: root.view !== null; root.y: root.view.topPadding }
    Binding { when: root.view !== null; root.height: root.view.availableHeight }
}
