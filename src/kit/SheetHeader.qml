pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The bar over a picker's wheels: a text button 16 units in from each edge
// and an optional item in the middle. The buttons are reached by Tab and
// pressed by Space or Enter; `rightButton` is the sheet's confirming one.
Rectangle {
    id: root

    property string leftText: "取消"
    property string rightText: "确定"
    property color leftColour: Theme.onSurfaceVariant
    property color rightColour: Theme.primary
    // A right button that cannot act is shown faded and takes no tap.
    property bool rightEnabled: true
    property real fontSize: 16
    default property alias centre: middle.data

    signal leftTapped()
    signal rightTapped()

    readonly property Item leftButton: left
    readonly property Item rightButton: right

    implicitWidth: 640
    implicitHeight: 44

    PlainTapButton {
        id: left
        objectName: "leftButton"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        Text {
            text: root.leftText
            color: root.leftColour
            font.pixelSize: root.fontSize
        }
        onTapped: root.leftTapped()
    }

    Item {
        id: middle
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }

    PlainTapButton {
        id: right
        objectName: "rightButton"
        enabled: root.rightEnabled
        opacity: !root.rightEnabled ? 0.35 : right.pressed ? 0.6 : 1
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        Text {
            text: root.rightText
            color: root.rightColour
            font.pixelSize: root.fontSize
        }
        onTapped: root.rightTapped()
    }
}
