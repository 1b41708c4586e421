pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// Stands in for a route whose page has not been built yet: shows the path.
QQC2.Page {
    id: root

    property string routePath
    property var routeArguments: ({})

    background: Rectangle {
        color: Theme.pageBackground
    }

    Column {
        anchors.centerIn: parent
        spacing: 12

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Ovantu排盘"
            font.pixelSize: 32
            color: Theme.primaryColour
        }
        Text {
            objectName: "routePath"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.routePath
            font.pixelSize: 20
            color: Theme.greyText
        }
        QQC2.Button {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: Navigator.depth > 1
            text: "返回"
            onClicked: Navigator.pop()
        }
    }
}
