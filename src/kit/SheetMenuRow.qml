pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// An entry of a chart page's menu sheet (日历, 复制, 分享 …): a full-width row
// with its label centred and a thin line beneath; a row that ignores taps is
// drawn faded. A busy row (分享 while its picture is taken) turns a small
// wheel beside its label, so a user sees the tap was taken. Up and Down move
// through the menu.
PlainTapButton {
    id: root

    property string label
    property color textColour: Theme.onSurface
    property bool busy: false

    implicitWidth: 200
    implicitHeight: 48

    // Up and Down walk the menu as Shift+Tab and Tab do (round the sheet,
    // which fences the chain).
    function step(forward: bool): void {
        const next = root.nextItemInFocusChain(forward);
        if (next && next !== root)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }
    Keys.onUpPressed: root.step(false)
    Keys.onDownPressed: root.step(true)

    Item {
        width: root.width
        height: root.height
        Text {
            id: labelText
            anchors.centerIn: parent
            text: root.label
            font.pixelSize: 16
            color: root.textColour
            opacity: root.enabled ? 1 : 0.4
        }
        // A ring in the label's colour with a dot turning round it, drawn
        // from its first frame on.
        Item {
            id: spinner
            objectName: "busyIndicator"
            anchors.left: labelText.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            visible: root.busy
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: root.textColour
                opacity: 0.3
            }
            Rectangle {
                x: (spinner.width - width) / 2
                width: 6
                height: 6
                radius: 3
                color: root.textColour
            }
            RotationAnimator on rotation {
                running: spinner.visible
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.outlineVariant
        }
    }
}
