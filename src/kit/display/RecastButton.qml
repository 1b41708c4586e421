pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The round "重新 / 排盘" button of the module tab pages; Tab reaches it like
// any button, Space or Enter presses it.
PlainTapButton {
    id: root

    width: 46
    height: 46
    focusRadius: 23

    Rectangle {
        id: disc
        objectName: "recastDisc"
        width: root.width
        height: root.height
        radius: 23
        color: Theme.primaryContainer
        border.width: Hairline.thickness(disc, 0.8)
        border.color: Theme.primary

        Column {
            anchors.centerIn: parent
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "重新"; font.pixelSize: 12; color: Theme.primary }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "排盘"; font.pixelSize: 12; color: Theme.primary }
        }
    }
}
