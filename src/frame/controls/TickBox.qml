pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// A tick box drawn from the theme in both themes: unticked an empty square
// with a grey outline, ticked filled in the primary colour with its mark.
// A click gives it the focus, unmarked; Tab reaches it and it shows the
// shared focus mark; Space or Enter flips it.
QQC2.CheckBox {
    id: root

    padding: 6
    spacing: 0
    focusPolicy: Qt.StrongFocus
    implicitWidth: 30
    implicitHeight: 30
    contentItem: Item {}
    indicator: Rectangle {
        objectName: "tickSquare"
        implicitWidth: 18
        implicitHeight: 18
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        radius: 2
        color: root.checked ? Theme.primary : "transparent"
        border.width: 2
        border.color: root.checked ? Theme.primary : Theme.greyText

        Text {
            anchors.centerIn: parent
            visible: root.checked
            text: "✓"
            font.pixelSize: 14
            font.bold: true
            color: Theme.onPrimary
        }
        FocusMark {
            shown: root.activeFocus
            radius: 2
        }
    }
    Keys.onPressed: (event) => FocusKeys.handle(root, event)
}
