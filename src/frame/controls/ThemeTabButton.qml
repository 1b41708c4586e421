pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// A tab of a tab bar drawn from the theme in both themes: its label in the
// primary colour with a bar beneath while chosen, in the page's text colour
// otherwise. A click gives it the focus, unmarked, so the next Tab goes on
// from it; in a FocusGroup around its bar the arrow keys move between the
// tabs and Space or Enter switches to the one that shows the focus mark.
QQC2.TabButton {
    id: root

    font.pixelSize: 16
    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    contentItem: Text {
        text: root.text
        font: root.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.checked ? Theme.primary : Theme.onSurface
    }
    background: Rectangle {
        color: "transparent"
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 2
            visible: root.checked
            color: Theme.primary
        }
        FocusMark {
            shown: root.activeFocus
            spread: -3
        }
    }
    Keys.onPressed: (event) => FocusKeys.handle(root, event)
}
