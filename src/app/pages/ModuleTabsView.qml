import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Controls
import Ovantu.Kit.Display
import Ovantu.JinKou
import Ovantu.LiuRen
import Ovantu.LiuYao
import Ovantu.MeiHua.Pages
import Ovantu.QiMen
import Ovantu.BaZi.Pages

// The module tabs: a tab bar of the shown modules in their order, each tab
// its module's page, kept alive. The arrangement is read once, when the view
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
                    page: ({"日历": calendarPage, "梅花": meiHuaTab, "六爻": liuYaoTab, "六壬": liuRenTab, "奇门": qiMenTab,
                             "八字": baZiTab, "紫微": ziWeiTab, "金口": jinKouTab})[modelData]
                          ?? placeholderPage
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

    Component {
        id: calendarPage
        CalendarPage {}
    }
    Component {
        id: meiHuaTab
        MeihuaTabPage {}
    }
    Component {
        id: liuYaoTab
        LiuYaoTabPage {}
    }
    Component {
        id: liuRenTab
        LiuRenTabPage {}
    }
    Component {
        id: qiMenTab
        QiMenTabPage {}
    }
    Component {
        id: baZiTab
        BaZiTabPage {}
    }
    Component {
        id: ziWeiTab
        ZiWeiTabPage {}
    }
    Component {
        id: jinKouTab
        JinKouTabPage {}
    }
}
