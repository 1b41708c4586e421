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
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        // Inside a bar lower than the button: nothing of it over the page.
        height: Math.min(implicitHeight, root.height)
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
