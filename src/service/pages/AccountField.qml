pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// A one-line input of the account forms: the hint inside the empty field, a
// rounded box, and an optional control at its end (a code button, an eye).
// Focus that comes by Tab or Shift+Tab also shows the shared focus mark.
QQC2.TextField {
    id: root

    property alias trailing: trailingHolder.data

    implicitHeight: 48
    leftPadding: 14
    rightPadding: 14 + trailingHolder.width
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    font.pixelSize: 15
    color: Theme.onSurface
    placeholderTextColor: Theme.greyText
    selectByMouse: true

    background: Rectangle {
        radius: 8
        color: Theme.primaryContainer
        border.width: root.activeFocus ? 1.5 : 1
        border.color: root.activeFocus ? Theme.primaryColour : Theme.lineGrey

        FocusMark {
            textField: true
            shown: FocusKeys.byKeyboard(root)
            radius: 8
        }
    }

    Item {
        id: trailingHolder
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
