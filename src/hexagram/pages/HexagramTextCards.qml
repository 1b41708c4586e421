pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Hexagram

// The part that the page and the panel share below the judgement card: the six
// line cards from the top line down (moving lines in the primary colour), the
// 用 card of 乾 and 坤, and a blank of 50 at the end.
Column {
    id: root

    required property HexagramTextContent content
    property color primaryColour: "#34A471"
    property color containerColour: "#FFFFFF"
    property color textColour: "#212121"

    Repeater {
        model: root.content.lineCards
        delegate: Item {
            id: lineCard
            required property var modelData
            width: root.width
            height: box.height + 4

            TextBox {
                id: box
                objectName: "lineCard"
                width: parent.width
                color: root.containerColour
                textColour: lineCard.modelData.highlighted ? root.primaryColour : root.textColour
                texts: [lineCard.modelData.statement, lineCard.modelData.image]
            }
        }
    }

    TextBox {
        objectName: "yongCard"
        visible: root.content.hasYong
        width: root.width
        height: root.content.hasYong ? implicitHeight : 0
        color: root.containerColour
        textColour: root.textColour
        texts: [root.content.yong]
    }

    Item {
        width: root.width
        height: 50
    }
}
