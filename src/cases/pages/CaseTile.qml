pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// One saved case or note as a row of the case library: the lines its state
// built (the chart line first, then the question and the judgement). The
// whole tile is one tap target.
Item {
    id: root

    // [{text, isTitle, keepsRightMargin}]
    property var lines: []
    // The list's keyboard mark is on this tile.
    property bool marked: false
    signal tapped()

    implicitHeight: card.height

    Rectangle {
        id: card
        x: 6
        width: root.width - 12
        height: column.implicitHeight + 28
        radius: 6
        color: Theme.primaryContainer

        FocusMark {
            shown: root.marked
            radius: 6
        }

        Column {
            id: column
            x: 14
            y: 14
            width: card.width - 14 - 12
            spacing: 8

            Repeater {
                model: root.lines
                delegate: Text {
                    id: line
                    required property var modelData
                    required property int index
                    objectName: "tileLine" + index
                    width: column.width
                    rightPadding: line.modelData.keepsRightMargin ? 24 : 0
                    wrapMode: Text.Wrap
                    text: line.modelData.text
                    font.pixelSize: line.modelData.isTitle ? 16 : 14
                    color: line.modelData.isTitle ? Theme.onSurface : Theme.greyText
                }
            }
        }

        TapHandler {
            onTapped: root.tapped()
        }
    }
}
