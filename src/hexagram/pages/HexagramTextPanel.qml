pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Hexagram

// The inline form of the hexagram texts: no title bar and no scrolling of its
// own; a header with the name sits straight on the judgement card. It follows
// its key and marks whenever the host rebuilds it.
Column {
    id: root

    property string hexagramKey: ""
    property var marks: []
    property color primaryColour: Theme.primary
    property color containerColour: Theme.primaryContainer
    property color textColour: Theme.onSurface
    readonly property HexagramTextContent content: hexagramContent

    HexagramTextContent {
        id: hexagramContent
        hexagramKey: root.hexagramKey
        marks: root.marks ?? []
    }

    Item { width: 1; height: 8 }

    // Header and judgement card read as one block: round corners only at the
    // header's top and the card's bottom.
    Rectangle {
        objectName: "judgementCard"
        width: root.width
        height: header.height + boxes.implicitHeight
        radius: 10
        color: root.containerColour

        Item {
            id: header
            width: parent.width
            height: 45
            Text {
                objectName: "title"
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: hexagramContent.found ? hexagramContent.name : "没有找到这一卦的卦辞"
                color: root.textColour
                font.pixelSize: 18
            }
        }

        Column {
            id: boxes
            anchors.top: header.bottom
            width: parent.width
            spacing: 12
            visible: hexagramContent.found

            Repeater {
                model: [hexagramContent.judgement, hexagramContent.tuan, hexagramContent.image]
                delegate: TextBox {
                    required property string modelData
                    width: boxes.width
                    color: root.containerColour
                    textColour: root.textColour
                    texts: [modelData]
                }
            }
        }
    }

    Item { width: 1; height: 8 }

    HexagramTextCards {
        width: root.width
        content: hexagramContent
        primaryColour: root.primaryColour
        containerColour: root.containerColour
        textColour: root.textColour
    }
}
