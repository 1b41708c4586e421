pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Controls.Material
import Ovantu.Controls

QQC2.ApplicationWindow {
    id: root

    // Chosen by start-up from the stored session.
    property string initialRoute: "/login/login"

    // The host creates the window hidden; start-up shows it once it is placed.
    visible: false
    title: "Ovantu排盘"
    color: Theme.pageBackground
    font.family: Theme.fontFamily

    // Qt 6.4's Material style is Material 2: the theme's roles are set here.
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primaryColour
    Material.accent: Theme.primary
    Material.background: Theme.pageBackground
    Material.foreground: Theme.onSurface

    AppRoot {
        id: appRoot
        objectName: "appRoot"
        anchors.fill: parent
        initialRoute: root.initialRoute
    }
}
