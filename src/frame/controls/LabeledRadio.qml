pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Controls

// A radio of an integer group followed by its label (size 16). The radio sits
// at the left centre of a box of boxWidth × boxHeight, scaled by scaleFactor.
// The radio and its label are one control: a click on either selects it;
// a click on either gives the pair the focus, unmarked; Tab reaches it, the
// shared focus mark rings the pair, and Space or Enter selects it. Several radios inside a FocusGroup
// are one Tab stop, the arrow keys moving between them.
QQC2.AbstractButton {
    id: root

    property real boxWidth: 20
    property real boxHeight: 20
    property real scaleFactor: 1.0
    property int value: 0
    property int groupValue: -1
    property string label
    property color activeColour: Theme.primary
    // The label follows the theme unless the surface under it is fixed.
    property color labelColour: Theme.onSurface

    signal selected(int value)

    checkable: false
    checked: root.value === root.groupValue
    focusPolicy: Qt.StrongFocus
    hoverEnabled: false
    padding: 0
    spacing: 0

    background: Item {
        FocusMark {
            shown: root.activeFocus
        }
    }
    contentItem: RowLayout {
        spacing: 0

        Item {
            Layout.preferredWidth: root.boxWidth
            Layout.preferredHeight: root.boxHeight
            Layout.alignment: Qt.AlignVCenter

            RadioDot {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                transformOrigin: Item.Left
                scale: root.scaleFactor
                // The pair is the Tab stop, not the dot alone: a press on
                // the dot gives the pair the focus.
                focusPolicy: Qt.NoFocus
                checked: root.checked
                activeColour: root.activeColour
                onPressed: root.forceActiveFocus(Qt.MouseFocusReason)
                onClicked: root.selected(root.value)
            }
        }

        Text {
            Layout.alignment: Qt.AlignVCenter
            text: root.label
            font.pixelSize: 16
            color: root.labelColour
        }
    }

    Keys.onPressed: (event) => FocusKeys.handle(root, event)
    onClicked: root.selected(root.value)
}
