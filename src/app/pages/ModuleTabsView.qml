import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Controls

// The module tabs: a tab bar of the shown modules in their order, each tab
// its module's page, kept alive and built from its file when first shown (so
// its module's types load then). The arrangement is read once, when the view
// is made, so the module order page's edits apply from the next start.
Rectangle {
    id: root
    objectName: "moduleTabs"

    // Set once in Component.onCompleted: a binding would rebuild every tab
    // (and jump back to the first) at each edit of the module order page.
    property var tabs: []
    readonly property alias currentIndex: tabBar.currentIndex
    readonly property alias pages: pageRepeater

    color: Theme.pageBackground

    Component.onCompleted: root.tabs = LibraryLogic.visibleTabs.slice()

    DoubleClickGuard { id: tabChange }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The tabs are one Tab stop: the arrow keys move the focus mark
        // between them, and only Space or Enter on the tab that shows it
        // switches the module.
        FocusGroup {
            objectName: "moduleTabGroup"
            Layout.fillWidth: true
            Layout.preferredHeight: tabBar.implicitHeight

            QQC2.TabBar {
                id: tabBar
                objectName: "moduleTabBar"
                anchors.fill: parent
                // Another module by a press: the rest of the double-click
                // acts on nothing of it.
                onCurrentIndexChanged: tabChange.arm()
                background: Rectangle { color: Theme.pageBackground }
                Repeater {
                    model: root.tabs
                    ThemeTabButton {
                        required property string modelData
                        text: modelData
                    }
                }
            }
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabBar.currentIndex
            Repeater {
                id: pageRepeater
                model: root.tabs
                KeepAliveTab {
                    id: tab
                    required property string modelData
                    required property int index
                    objectName: "moduleTab_" + modelData
                    inView: tabBar.currentIndex === tab.index
                    readonly property string file: ({
                            "日历": "Kit/Display/CalendarPage.qml", "梅花": "MeiHua/Pages/MeihuaTabPage.qml",
                            "六爻": "LiuYao/LiuYaoTabPage.qml", "六壬": "LiuRen/LiuRenTabPage.qml",
                            "奇门": "QiMen/QiMenTabPage.qml", "八字": "BaZi/Pages/BaZiTabPage.qml",
                            "紫微": "BaZi/Pages/ZiWeiTabPage.qml", "金口": "JinKou/JinKouTabPage.qml"
                        })[modelData] ?? ""
                    source: tab.file ? "qrc:/qt/qml/Ovantu/" + tab.file : ""
                    page: tab.file ? null : placeholderPage
                    Component {
                        id: placeholderPage
                        ModulePlaceholder {
                            moduleName: tab.modelData
                        }
                    }
                }
            }
        }
    }
}
