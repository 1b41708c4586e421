pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit.Display

// The common spirit stars (常用神煞) of a chart: 24 stars "驿马-寅" in bands,
// layout 0 three bands of eight, layout 1 six of four, recomputed from the
// pillar info list whenever it changes.
Column {
    id: root

    property var pillarInfo: []
    property int layout: 0

    spacing: 4

    CommonShenShaPanelModel {
        id: model
        pillarInfo: root.pillarInfo
        layout: root.layout
    }

    Repeater {
        model: model.lines
        delegate: Rectangle {
            id: band
            required property var modelData
            width: root.width
            height: 24
            color: Theme.primaryContainer
            Row {
                id: cellsRow
                anchors.verticalCenter: parent.verticalCenter
                width: band.width
                // Equal free space between the cells, first at the left edge, last at the right.
                spacing: band.modelData.length > 1 ? Math.max(0, (band.width - cellsWidth()) / (band.modelData.length - 1)) : 0
                function cellsWidth(): real {
                    let w = 0;
                    for (let i = 0; i < cellsRow.children.length; ++i)
                        w += cellsRow.children[i].implicitWidth || 0;
                    return w;
                }
                Repeater {
                    model: band.modelData
                    delegate: Text {
                        required property var modelData
                        textFormat: Text.RichText
                        // The label's colour, also for anything outside the spans.
                        color: Theme.inverseSurface
                        text: "<span style='color:" + Theme.inverseSurface + "'>" + modelData.label + "</span>"
                              + "<span style='color:" + Theme.primary + "'>" + modelData.value + "</span>"
                        font.pixelSize: 14
                    }
                }
            }
        }
    }
}
