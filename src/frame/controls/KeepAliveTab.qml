pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

// Wraps a tab or page-view page. While keepAlive is on, the page is built the
// first time it comes into view and then keeps its state (inputs, scroll
// position) when it leaves the view; with it off the page exists only while
// it is in view and starts afresh. Pages never shown cost nothing at start;
// a page given by its file (`source`) rather than a component does not even
// load its module's types until it is first built.
Item {
    id: root

    property bool keepAlive: true
    property Component page
    // The page's file, in place of `page`.
    property url source
    // In a SwipeView this follows the current page; elsewhere the host sets it.
    property bool inView: root.QQC2.SwipeView.view ? root.QQC2.SwipeView.isCurrentItem : true
    readonly property Item item: loader.item
    // Set once the page has been built while kept alive.
    property bool built: false

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    Loader {
        id: loader
        anchors.fill: parent
        active: root.inView || (root.keepAlive && root.built)
        sourceComponent: root.page
        source: root.source
        onLoaded: root.built = root.keepAlive
    }
}
