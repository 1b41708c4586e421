pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Hexagram

// The hexagram text page: a title bar with the hexagram's name and two buttons
// that close the page, over the scrolling texts. The key and the marks are
// fixed when the page starts; a page without its own key takes the route
// argument "idx". Its colours follow the theme; opened as a route, both
// buttons pop it (a sheet host closes it on closeRequested).
Rectangle {
    id: root

    property string hexagramKey: ""
    property var marks: []
    property var routeArguments: ({})
    property color primaryColour: Theme.primary
    property color containerColour: Theme.primaryContainer
    property color textColour: Theme.onSurface
    property color pageColour: Theme.pageBackground
    readonly property HexagramTextContent content: hexagramContent

    signal closeRequested()

    // On the page stack (the route "/explain/explain") a close pops the route.
    onCloseRequested: {
        if (root.QQC2.StackView.view)
            Navigator.pop();
    }

    color: root.pageColour
    radius: 10

    HexagramTextContent {
        id: hexagramContent
    }

    Component.onCompleted: {
        hexagramContent.marks = root.marks ?? [];
        hexagramContent.hexagramKey = hexagramContent.keyInUse(root.hexagramKey, root.routeArguments ?? {});
    }

    // Only the top corners are round, like those of the bottom sheet.
    Rectangle {
        width: root.width
        height: root.radius
        anchors.bottom: root.bottom
        color: root.pageColour
    }

    Item {
        id: titleBar
        width: root.width
        height: 46

        BackArrowButton {
            id: backButton
            size: 46
            ink: root.textColour
            onTapped: root.closeRequested()
        }

        Text {
            objectName: "title"
            anchors.left: backButton.right
            anchors.right: closeButton.left
            anchors.verticalCenter: parent.verticalCenter
            text: hexagramContent.name
            color: root.textColour
            font.pixelSize: 16
            elide: Text.ElideRight
        }

        Text {
            id: closeButton
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            width: 36
            height: 46
            text: "✕"
            color: "#9E9E9E"
            font.pixelSize: 20
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            PlainTapButton {
                anchors.fill: parent
                onTapped: root.closeRequested()
            }
        }
    }

    Flickable {
        id: list
        objectName: "textList"
        anchors.top: titleBar.bottom
        anchors.bottom: root.bottom
        x: 8
        width: root.width - 16
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight

        Column {
            id: body
            width: list.width

            Item { width: 1; height: 8 }

            Text {
                visible: !hexagramContent.found
                width: body.width
                height: !hexagramContent.found ? implicitHeight : 0
                text: "没有找到这一卦的卦辞"
                color: root.textColour
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
            }

            Column {
                objectName: "judgementCard"
                visible: hexagramContent.found
                width: body.width
                spacing: 12

                Repeater {
                    model: [hexagramContent.judgement, hexagramContent.tuan, hexagramContent.image]
                    delegate: TextBox {
                        required property string modelData
                        width: body.width
                        color: root.containerColour
                        textColour: root.textColour
                        texts: [modelData]
                    }
                }
            }

            Item { width: 1; height: 8 }

            HexagramTextCards {
                width: body.width
                content: hexagramContent
                primaryColour: root.primaryColour
                containerColour: root.containerColour
                textColour: root.textColour
            }
        }
    }

    // The page is also shown in a sheet.
    WheelScroll {
        anchors.fill: list
        flickable: list
    }
}
