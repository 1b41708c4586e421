pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.LiuRen

// The plate of one chart: three blocks of one-character cells side by side,
// the twelve palaces in three rings, the four lessons and the three
// transmissions, every cell in the style of its role.
Item {
    id: root

    required property var palaceCells
    required property var lessonCells
    required property var transmissionCells
    // The base text colour and the background follow the theme; the role
    // colours below are fixed.
    property color textColour: Theme.contrastText
    property color background: Theme.primaryContainer
    property real cellWidth: 15 * Adapt.widthFactor
    property real cellHeight: 15 * Adapt.heightFactor
    property real gap: 18 * Adapt.widthFactor

    // The reds on the theme's card: the dark theme's lighter tone of each.
    readonly property color spiritColour: Theme.mark("#A12B10", Theme.dark)
    readonly property color greyColour: "#9E9E9E"
    readonly property color transmissionSpiritColour: Theme.mark("#BD132D", Theme.dark)
    readonly property color voidTagColour: "#B3B3B3"

    function colourOf(role: int): color {
        switch (role) {
        case LiuRenChartPageState.SpiritCell: return root.spiritColour;
        case LiuRenChartPageState.GreyCell: return root.greyColour;
        case LiuRenChartPageState.TransmissionSpiritCell: return root.transmissionSpiritColour;
        case LiuRenChartPageState.VoidTagCell: return root.voidTagColour;
        default: return root.textColour;
        }
    }

    implicitWidth: blocks.implicitWidth
    implicitHeight: blocks.implicitHeight + 40

    Rectangle {
        anchors.fill: parent
        color: root.background
    }

    component Block: Grid {
        id: block
        required property var cells
        required property string name
        objectName: name
        rowSpacing: 0
        columnSpacing: 0
        Repeater {
            model: block.cells
            delegate: Text {
                required property var modelData
                required property int index
                objectName: block.name + "_" + index
                width: root.cellWidth
                height: root.cellHeight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: ""
                font.pixelSize: 22
                font.bold: modelData.r === LiuRenChartPageState.BoldCell
                color: root.colourOf(modelData.r)
                text: modelData.t
            }
        }
    }

    Row {
        id: blocks
        anchors.centerIn: parent
        spacing: root.gap
        Block { name: "palaces"; columns: 8; cells: root.palaceCells }
        Block { name: "lessons"; columns: 4; cells: root.lessonCells }
        Block { name: "transmissions"; columns: 5; cells: root.transmissionCells }
    }
}
