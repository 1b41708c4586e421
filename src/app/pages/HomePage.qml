import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.App
import Ovantu.Controls

// Route "/home": the rail of the entries at the left, the page of the
// selected entry at the right. Every entry page is built once and kept alive,
// from its file when it is first shown: the shell's first frame loads the
// types of its first entry's module only.
QQC2.Page {
    id: root
    objectName: "homePage"

    property var routeArguments: ({})
    readonly property alias pageState: homeState
    readonly property alias pages: pageRepeater

    background: Rectangle {
        color: Theme.pageBackground
    }

    HomePageState {
        id: homeState
        // Another entry's page by a press: the rest of the double-click acts
        // on nothing of it.
        onSelectedIndexChanged: entryChange.arm()
    }
    DoubleClickGuard { id: entryChange }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "rail"
            Layout.preferredWidth: 220
            Layout.fillHeight: true
            // The rail stays light in the dark theme too.
            color: Theme.railBackground

            ColumnLayout {
                anchors.fill: parent
                anchors.bottomMargin: 16
                spacing: 0

                Item {
                    Layout.preferredHeight: 100
                }
                // The six entries are one Tab stop: the arrow keys move
                // between them, Space or Enter opens the one with the mark.
                FocusGroup {
                    objectName: "railGroup"
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    ListView {
                        id: rail
                        objectName: "railList"
                        anchors.fill: parent
                        clip: true
                        interactive: contentHeight > height
                        keyNavigationEnabled: false
                        model: homeState.railLabels
                        delegate: PlainTapButton {
                            id: entry
                            required property string modelData
                            required property int index
                            readonly property bool selected: entry.index === homeState.selectedIndex
                            objectName: "railEntry" + index
                            width: ListView.view.width
                            height: label.implicitHeight + 8
                            // The ring lies inside the entry: the list clips.
                            focusSpread: -3

                            Text {
                                id: label
                                objectName: "railLabel"
                                text: entry.modelData
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: 32
                                font.weight: 700
                                font.letterSpacing: 12
                                // Trailing letter spacing would push the label off centre.
                                leftPadding: 12
                                // The rail is light in both themes, and so is the
                                // colour of its selected entry.
                                color: entry.selected ? Theme.railSelected : "#DD000000"
                            }
                            onTapped: homeState.onTabTap(entry.index)
                        }
                    }
                }
                // Room for the footer, which is declared after the pages so
                // that Tab reaches its links after the page of the entry.
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: footer.implicitHeight
                }
            }
        }

        StackLayout {
            id: pageView
            objectName: "pageView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: homeState.selectedIndex

            Repeater {
                id: pageRepeater
                model: 7
                KeepAliveTab {
                    id: tab
                    required property int index
                    objectName: "entryPage" + index
                    inView: pageView.currentIndex === tab.index
                    source: ["qrc:/qt/qml/Ovantu/Account/AccountPage.qml",
                             "qrc:/qt/qml/Ovantu/LiuYao/LiuYaoChartPage.qml",
                             "qrc:/qt/qml/Ovantu/LiuRen/LiuRenChartPage.qml",
                             "qrc:/qt/qml/Ovantu/QiMen/QiMenChartPage.qml",
                             "qrc:/qt/qml/Ovantu/Cases/CaseLibraryPage.qml",
                             "qrc:/qt/qml/Ovantu/Kit/Display/CalendarPage.qml",
                             "qrc:/qt/qml/Ovantu/App/pages/ModuleTabsView.qml"][tab.index]

                    // The rail's chart pages (六爻, 六壬, 奇门) cast in place: the
                    // chart takes the page over as a module tab's chart does,
                    // and the keys go on at the page's first stop, by the tab
                    // host's own call.
                    readonly property bool chartCast: {
                        const shown = tab.item;
                        if (!shown || tab.index < 1 || tab.index > 3)
                            return false;
                        return tab.index === 2 ? shown.chartState.resultShown : shown.state.hasCast;
                    }
                    // A cast or a reset is a change of the page: the rest of
                    // the double-click that made it acts on nothing (the
                    // second press would land on the now disabled cast button,
                    // or on 重置), and a key held down acts no more.
                    onChartCastChanged: {
                        castChange.arm();
                        if (tab.chartCast && tab.inView)
                            tab.FocusSuccession.enter(tab.item);
                    }
                    DoubleClickGuard { id: castChange }
                }
            }
        }
    }

    // The rail's footer, over the rail's bottom (see the room kept for it).
    ColumnLayout {
        id: footer
        objectName: "railFooter"
        x: 8
        width: 220 - 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 10

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            FooterLink {
                text: "《使用说明》"
                onTapped: ShellLinks.open(ShellLinks.config("manualUrl"))
            }
            FooterLink {
                text: "《联系我们》"
                onTapped: ShellLinks.open(ShellLinks.config("contactUrl"))
            }
        }
        Row {
            spacing: 4
            Text {
                text: "APP下载"
                font.pixelSize: 12
                color: "#F44336"
            }
            FooterLink {
                text: ShellLinks.config("siteLabel")
                onTapped: ShellLinks.open(ShellLinks.config("siteUrl"))
            }
        }
        // Two texts that do not fit one 220-unit line side by side.
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Text {
                text: "欢迎使用Ovantu排盘"
                font.pixelSize: 12
                color: "#9E9E9E"
            }
            Text {
                text: "其他排盘陆续开发中"
                font.pixelSize: 12
                color: "#9E9E9E"
            }
        }
    }
}
