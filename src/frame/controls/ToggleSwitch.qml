pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// A switch drawn with plain shapes (track and knob), so it looks the same
// on every scene-graph backend. A click gives it the focus, unmarked;
// Tab reaches it and it shows the shared focus mark; Space or Enter flips it.
QQC2.Switch {
    id: root

    padding: 0
    implicitWidth: 46
    implicitHeight: 28
    hoverEnabled: false
    focusPolicy: Qt.StrongFocus

    indicator: Rectangle {
        x: root.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        width: 46
        height: 28
        radius: 14
        color: root.checked ? Theme.primary : (Theme.dark ? "#5A5A5E" : "#BDBDBD")

        Rectangle {
            x: root.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            radius: 11
            color: "#FFFFFF"
            border.color: "#1F000000"
            Behavior on x {
                NumberAnimation { duration: 120 }
            }
        }
        FocusMark {
            shown: root.activeFocus
            radius: 14
        }
    }
    Keys.onPressed: (event) => FocusKeys.handle(root, event)
    contentItem: null
}
