pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The app bar of the account pages: a back arrow at the left, the title
// (size 16) in the middle and an optional action at the right.
Rectangle {
    id: root

    property string title
    default property alias actions: actionRow.data
    signal back()

    implicitHeight: 56
    color: Theme.appBarBackground

    BackArrowButton {
        // Square and no taller than the bar: nothing of it over the page,
        // and its mark not cut by the window's edge.
        size: Math.min(56, root.height)
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        onTapped: root.back()
    }

    Text {
        anchors.centerIn: parent
        text: root.title
        font.pixelSize: 16
        color: Theme.appBarForeground
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}
