pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

QQC2.ApplicationWindow {
    id: root
    // The host creates the window hidden; start-up shows it once it is placed.
    visible: false
    title: "Ovantu排盘"

    Text {
        anchors.centerIn: parent
        text: root.title
        font.pixelSize: 32
    }
}
