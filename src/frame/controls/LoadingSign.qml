pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

// The sign that something is loading: the loading overlay's, and a page's
// own while it waits for its data (which blocks nothing: its back arrow and
// Escape leave at once).
QQC2.BusyIndicator {
    id: root

    property bool loading: true

    implicitWidth: 48
    implicitHeight: 48
    visible: root.loading
    running: root.loading
}
