pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// A row of the function settings: the title (size 16) and a trailing control
// (a switch, a menu). A tap on the row itself does nothing.
Item {
    id: root

    property string title
    property Item trailing: null
    property alias decoration: box

    implicitWidth: 320
    implicitHeight: 56

    onTrailingChanged: {
        if (root.trailing) {
            root.trailing.parent = trailingSlot;
            root.trailing.anchors.centerIn = trailingSlot;
        }
    }

    RowBackground {
        id: box
        anchors.fill: parent
    }
    Text {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: trailingSlot.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        elide: Text.ElideRight
        font.pixelSize: 16
        color: Theme.onSurface
    }
    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: root.trailing ? root.trailing.width : 0
        height: root.trailing ? root.trailing.height : 0
    }
}
