pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The round "重新 / 排盘" button of the module tab pages.
Rectangle {
    id: root

    signal tapped()

    width: 46
    height: 46
    radius: 23
    color: Theme.primaryContainer
    border.width: 0.8
    border.color: Theme.primary
    opacity: tap.pressed ? 0.7 : 1

    Column {
        anchors.centerIn: parent
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "重新"; font.pixelSize: 12; color: Theme.primary }
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "排盘"; font.pixelSize: 12; color: Theme.primary }
    }
    // Reached by Tab; Space or Enter taps it.
    PlainTapButton {
        id: tap
        objectName: "recastTap"
        anchors.fill: parent
        focusRadius: root.radius
        onTapped: root.tapped()
    }
}
