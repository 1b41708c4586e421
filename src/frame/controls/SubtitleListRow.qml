pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// A tappable row: the title (size 16), the subtitle below it (size 14, grey)
// only when there is one, and a trailing item at the end.
QQC2.AbstractButton {
    id: root

    property string title
    property string subtitle
    // The trailing view (a radio, a switch); placed at the right, centred.
    property Item trailing: null
    property alias decoration: box

    signal tapped()

    implicitWidth: 320
    implicitHeight: root.subtitle.length > 0 ? 72 : 56
    leftPadding: 16
    rightPadding: 12
    hoverEnabled: false
    // A click gives it the focus, unmarked; Space or Enter taps it.
    focusPolicy: Qt.StrongFocus

    onTrailingChanged: {
        if (root.trailing) {
            root.trailing.parent = trailingSlot;
            root.trailing.anchors.centerIn = trailingSlot;
        }
    }

    background: RowBackground {
        id: box
        FocusMark {
            shown: root.activeFocus
            radius: box.radius
            spread: -2
        }
    }
    contentItem: Item {
        Column {
            anchors.left: parent.left
            anchors.right: trailingSlot.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                objectName: "title"
                width: parent.width
                text: root.title
                elide: Text.ElideRight
                font.pixelSize: 16
                color: Theme.onSurface
            }
            Text {
                objectName: "subtitle"
                width: parent.width
                visible: root.subtitle.length > 0
                text: root.subtitle
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: "#9E9E9E"
            }
        }
        Item {
            id: trailingSlot
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: root.trailing ? root.trailing.width : 0
            height: root.trailing ? root.trailing.height : 0
        }
    }

    Keys.onPressed: (event) => FocusKeys.handle(root, event)
    onClicked: root.tapped()
}
