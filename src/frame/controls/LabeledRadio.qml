pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls

// A radio of an integer group followed by its label (size 16). The radio sits
// at the left centre of a box of boxWidth × boxHeight, scaled by scaleFactor.
RowLayout {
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
    readonly property bool checked: root.value === root.groupValue

    signal selected(int value)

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
            checked: root.checked
            activeColour: root.activeColour
            onClicked: root.selected(root.value)
        }
    }

    Text {
        Layout.alignment: Qt.AlignVCenter
        text: root.label
        font.pixelSize: 16
        color: root.labelColour

        TapHandler {
            onTapped: root.selected(root.value)
        }
    }
}
