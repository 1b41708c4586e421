pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// Stands in for a module whose chart page has not been built yet.
Rectangle {
    id: root

    property string moduleName

    color: Theme.pageBackground

    Column {
        anchors.centerIn: parent
        spacing: 12

        Text {
            objectName: "moduleName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.moduleName
            font.pixelSize: 32
            font.bold: true
            color: Theme.primaryColour
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "排盘页面开发中"
            font.pixelSize: 16
            color: Theme.greyText
        }
    }
}
