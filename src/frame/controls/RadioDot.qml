pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// The radio button of the labelled radio rows: filled in `activeColour` when
// selected, grey 0xFF9E9E9E otherwise. A click gives it the focus,
// unmarked; Tab reaches it and it shows the shared focus mark; Space or
// Enter selects it.
QQC2.RadioButton {
    id: root

    property color activeColour: Theme.primary

    padding: 0
    spacing: 0
    focusPolicy: Qt.StrongFocus
    implicitWidth: 20
    implicitHeight: 20
    contentItem: Item {}
    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: root.checked ? root.activeColour : "#9E9E9E"

        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            visible: root.checked
            color: root.activeColour
        }
        FocusMark {
            shown: root.activeFocus
            radius: width / 2
        }
    }
    Keys.onPressed: (event) => FocusKeys.handle(root, event)
}
