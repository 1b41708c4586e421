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
    readonly property real markRoom: 8
    readonly property real markInset: 4
    readonly property Item rightButton: right

    implicitWidth: 640
    implicitHeight: 44

    // The buttons are as high as the bar and reach 8 beyond their text on
    // each side, so the focus mark lies inside them, clear of the text: the
    // sheet's top edge would cut a ring outside.
    PlainTapButton {
        id: left
        objectName: "leftButton"
        anchors.left: parent.left
        anchors.leftMargin: 16 - root.markRoom
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        width: implicitWidth + 2 * root.markRoom
        focusSpread: -root.markInset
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
        anchors.rightMargin: 16 - root.markRoom
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        width: implicitWidth + 2 * root.markRoom
        focusSpread: -root.markInset
        Text {
            text: root.rightText
            color: root.rightColour
            font.pixelSize: root.fontSize
        }
        onTapped: root.rightTapped()
    }
}
