pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// Separates the halves of a card: a 4-unit band in the card colour with a
// hairline in the page colour, indented at the start only.
Rectangle {
    id: root

    property real indent: 20

    implicitWidth: 320
    implicitHeight: 4
    color: Theme.primaryContainer

    Rectangle {
        anchors.left: parent.left
        anchors.leftMargin: root.indent
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Theme.pageBackground
    }
}
