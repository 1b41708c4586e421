pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The date header of a chart: the caption and, when showButton is on, a small
// framed menu button at the right; split 20 : 4. The caption is a control
// (a Tab stop, faded on a press) only where `textTappable` says its tap
// does something.
Rectangle {
    id: root

    property string text
    property color background: "#FFFFFF"
    property color textColour: "#333333"
    property bool showButton: true
    property bool showArrow: false
    property bool textTappable: false
    signal textTapped()
    signal buttonTapped()

    implicitHeight: 40
    color: root.background

    Item {
        id: left
        width: root.width * 20 / 24
        height: root.height
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 10
            spacing: 4
            PlainTapButton {
                objectName: "headerText"
                enabled: root.textTappable
                text: root.text
                onTapped: root.textTapped()
                Text {
                    text: root.text
                    font.pixelSize: 16
                    color: root.textColour
                }
            }
            Text {
                visible: root.showArrow
                text: "›"
                font.pixelSize: 16
                color: "#AFAEB1"
            }
        }
    }
    Item {
        anchors.left: left.right
        anchors.right: parent.right
        height: root.height
        Rectangle {
            id: headerButton
            objectName: "headerButton"
            // The page's control, not the chart's: no share picture shows it.
            readonly property bool outOfPicture: true
            visible: root.showButton
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: icon.implicitWidth + 12
            height: 20
            radius: 12
            color: "transparent"
            border.width: Hairline.thickness(headerButton, 0.3)
            border.color: "#9E9E9E"
            Text { id: icon; anchors.centerIn: parent; text: "⋯"; font.pixelSize: 18; color: "#9E9E9E" }
            PlainTapButton {
                anchors.fill: parent
                focusRadius: 12
                onTapped: root.buttonTapped()
            }
        }
    }
}
