pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// Draws the current toast near the bottom of the window, above every page
// and above modal dialogs and the loading overlay. It takes no input.
QQC2.Popup {
    id: root

    parent: QQC2.Overlay.overlay
    z: 1000
    modal: false
    dim: false
    focus: false
    closePolicy: QQC2.Popup.NoAutoClose
    padding: 0
    visible: Toast.visible || fade.running
    opacity: Toast.visible ? 1 : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height * 0.88 - height : 0
    width: Math.min(message.implicitWidth + 40, (parent ? parent.width : 400) * 0.8)
    height: message.implicitHeight + 20
    enter: null
    exit: null

    Behavior on opacity {
        NumberAnimation { id: fade; duration: 150 }
    }

    background: Rectangle {
        objectName: "toastBubble"
        radius: 8
        // Stays distinct from the page in both themes.
        color: Theme.dark ? "#E6505050" : "#CC000000"
    }
    contentItem: Text {
        id: message
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: Toast.text
        font.pixelSize: 16
        color: "white"
    }
}
