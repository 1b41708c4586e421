pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// 重置 and 排盘 of an input panel page, side by side, each half the row,
// outlined and labelled in the theme's primary colour. Without 重置
// (`showReset` false) 排盘 keeps that width, centred.
Row {
    id: root

    property bool showReset: true
    readonly property real buttonWidth: (width - spacing) / 2
    signal reset()
    signal cast()

    spacing: 16
    leftPadding: root.showReset ? 0 : (root.buttonWidth + root.spacing) / 2

    component OutlinedButton: PlainTapButton {
        id: outlined
        property string label
        Rectangle {
            width: outlined.width
            height: 40
            radius: 6
            color: "transparent"
            border.color: Theme.primary
            Text { anchors.centerIn: parent; text: outlined.label; color: Theme.primary; font.pixelSize: 15 }
        }
    }

    OutlinedButton {
        objectName: "resetButton"
        visible: root.showReset
        width: root.buttonWidth
        label: "重置"
        onTapped: root.reset()
    }
    OutlinedButton {
        objectName: "castButton"
        width: root.buttonWidth
        label: "排盘"
        onTapped: root.cast()
    }
}
