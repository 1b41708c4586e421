pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import QtQuick.Controls as QQC2

// The bar over a picker's wheels: a text button 16 units in from each edge
// and an optional item in the middle.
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

    implicitWidth: 640
    implicitHeight: 44

    QQC2.AbstractButton {
        objectName: "leftButton"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        contentItem: Text {
            text: root.leftText
            color: root.leftColour
            font.pixelSize: root.fontSize
            verticalAlignment: Text.AlignVCenter
        }
        background: Item {}
        onClicked: root.leftTapped()
    }

    Item {
        id: middle
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }

    QQC2.AbstractButton {
        objectName: "rightButton"
        enabled: root.rightEnabled
        opacity: root.rightEnabled ? 1 : 0.35
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        contentItem: Text {
            text: root.rightText
            color: root.rightColour
            font.pixelSize: root.fontSize
            verticalAlignment: Text.AlignVCenter
        }
        background: Item {}
        onClicked: root.rightTapped()
    }
}
