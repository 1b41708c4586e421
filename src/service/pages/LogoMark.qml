pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The application's logo: the image at `source` (the launch image unless
// another is given) when it loads, else the drawn mark (the name on the
// primary colour).
Item {
    id: root

    // The launch image drawn at 200 x 200 where the logo takes no more
    // pixels than that (the account page at scale 1, the about page): the
    // first page decodes a sixth of the full image's pixels.
    property url source: root.width * Screen.devicePixelRatio <= 200 && root.height * Screen.devicePixelRatio <= 200
                         ? "qrc:/assets/images/launch_image_200.png" : "qrc:/assets/images/launch_image.png"

    implicitWidth: 200
    implicitHeight: 200

    Image {
        id: picture
        anchors.fill: parent
        source: root.source
        fillMode: Image.PreserveAspectFit
        // Decoded at the size it is drawn, not at the file's 512 x 512.
        sourceSize: Qt.size(root.width * Screen.devicePixelRatio, root.height * Screen.devicePixelRatio)
        visible: status === Image.Ready
    }
    Rectangle {
        anchors.fill: parent
        visible: picture.status !== Image.Ready
        radius: width * 0.22
        color: Theme.primaryColour
        Column {
            anchors.centerIn: parent
            spacing: 4
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Ovantu"
                font.pixelSize: root.width * 0.2
                font.bold: true
                color: "white"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "排盘"
                font.pixelSize: root.width * 0.16
                color: "white"
            }
        }
    }
}
