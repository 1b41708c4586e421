pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The action buttons of the chart pages' parameter panels and of the input
// pages (立即起课, 重置, 排盘 …), in one look on every page: 44 high with
// rounded ends and a thin border in the theme's primary colour, the label at
// 16. The main action of a chart page's panel is `filled` with the primary
// colour and labelled in the primary-container colour; the others lie on the
// primary-container colour, labelled in the primary colour. A button that
// ignores taps is drawn faded.
PlainTapButton {
    id: root

    property string label
    property bool filled: false

    implicitWidth: Math.max(96, caption.implicitWidth + 32)
    implicitHeight: 44
    // The mark follows the rounded ends.
    focusRadius: height / 2

    Rectangle {
        width: root.width
        height: root.height
        radius: height / 2
        color: root.filled ? Theme.primary : Theme.primaryContainer
        // Half a design unit rounds to no line at the bottom edge of some
        // rows; one pixel is the thin line on every page.
        border.width: 1
        border.color: Theme.primary
        opacity: root.enabled ? 1 : 0.4

        Text {
            id: caption
            anchors.centerIn: parent
            text: root.label
            font.pixelSize: 16
            color: root.filled ? Theme.primaryContainer : Theme.primary
        }
    }
}
