pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls

// The foot of every two-button dialog: a line across, then 取消 (or its
// like) at the left and the dialog's action at the right, halves of equal
// width whatever their labels, a line between them. The object names stay
// each dialog's own, for what finds its buttons.
ColumnLayout {
    id: root

    property string cancelText: "取消"
    property string acceptText: "确定"
    // The secondary grey in a tone the dark card shows readably.
    property color cancelColour: Theme.mark(Theme.secondary, Theme.dark)
    property color acceptColour: Theme.primary
    property string cancelName: "dialogCancel"
    property string acceptName: "dialogAccept"

    signal cancelled()
    signal accepted()

    // The two halves, for the dialog's keys (which takes the focus first,
    // which Enter in a field presses).
    readonly property Item cancelButton: cancelHalf
    readonly property Item acceptButton: acceptHalf

    readonly property color lineColour: Theme.dark ? "#48484A" : "#D1D1D6"

    // One half of the row.
    component Half: PlainTapButton {
        id: half
        required property string label
        required property color labelColour
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        // The mark inside the half: outside it would cross the card's edge.
        background: Item {
            FocusMark {
                anchors.margins: 3
                shown: half.activeFocus
            }
        }
        Text {
            text: half.label
            font.pixelSize: 17
            color: half.labelColour
        }
    }

    spacing: 0

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: root.lineColour
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 44
        spacing: 0

        Half {
            id: cancelHalf
            objectName: root.cancelName
            label: root.cancelText
            labelColour: root.cancelColour
            onTapped: root.cancelled()
        }
        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: root.lineColour
        }
        Half {
            id: acceptHalf
            objectName: root.acceptName
            label: root.acceptText
            labelColour: root.acceptColour
            onTapped: root.accepted()
        }
    }
}
