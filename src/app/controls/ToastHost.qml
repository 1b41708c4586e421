pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// Draws the current toast near the bottom of the window, above every page.
Item {
    id: root

    anchors.fill: parent
    z: 1000

    Rectangle {
        id: bubble
        objectName: "toastBubble"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.height * 0.12
        width: Math.min(message.implicitWidth + 40, root.width * 0.8)
        height: message.implicitHeight + 20
        radius: 8
        color: "#CC000000"
        opacity: Toast.visible ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: 150 }
        }

        Text {
            id: message
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width * 0.8 - 40)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Toast.text
            font.pixelSize: 16
            color: "white"
        }
    }
}
