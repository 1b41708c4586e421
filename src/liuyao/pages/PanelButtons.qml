pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// 重置 and 排盘 of an input panel page, side by side, each half the row,
// in the look of every page's panel buttons. Without 重置
// (`showReset` false) 排盘 keeps that width, centred.
Row {
    id: root

    property bool showReset: true
    readonly property real buttonWidth: (width - spacing) / 2
    signal reset()
    signal cast()

    spacing: 16
    leftPadding: root.showReset ? 0 : (root.buttonWidth + root.spacing) / 2

    PanelButton {
        objectName: "resetButton"
        visible: root.showReset
        width: root.buttonWidth
        label: "重置"
        onTapped: root.reset()
    }
    PanelButton {
        objectName: "castButton"
        width: root.buttonWidth
        label: "排盘"
        onTapped: root.cast()
    }
}
