import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.App
import Ovantu.Account
import Ovantu.Controls

// Route "/settings/function": every option of the application, one row per
// preference key. A change is stored at once; nothing to save or confirm.
HeaderPage {
    id: root
    objectName: "functionSettingsPage"

    property var routeArguments: ({})
    readonly property alias pageState: settingsState

    background: Rectangle {
        color: Theme.pageBackground
    }

    FunctionSettingsState {
        id: settingsState
    }

    header: PageBar {
        title: "功能设置"
        onBack: Navigator.pop()
    }

    // kind: "switch", "menu", "mode" (应用服务模式), "link" (卦体颜色设置).
    readonly property var sections: [
        { title: "通用设置", rows: [
            { kind: "switch", label: "早晚子时区分", key: "isZiShi" },
            { kind: "switch", label: "日历周日显示", key: "isSunday" },
            { kind: "switch", label: "常规字体显示", key: "ordinaryZiTi" },
            { kind: "mode", label: "应用服务模式", key: "" } ] },
        { title: "梅花设置", rows: [
            { kind: "switch", label: "爻辞在成卦页显示", key: "isYcDirectView" },
            { kind: "switch", label: "乾坤互其变卦", key: "isQkhqb" },
            { kind: "switch", label: "盘面显示颜色", key: "isColor" },
            { kind: "switch", label: "盘面显示错综", key: "isZhbcz" },
            { kind: "switch", label: "盘面显示参卦", key: "isCanGua" },
            { kind: "switch", label: "盘面显示宫位", key: "isGwView" },
            { kind: "link", label: "卦体颜色设置", key: "" } ] },
        { title: "六爻设置", rows: [
            { kind: "menu", label: "常用神煞", key: "liuYaoSimpleShenShaValue" },
            { kind: "switch", label: "星宿纳音显示", key: "liuYaoXingXiuNaYin" } ] },
        { title: "六壬设置", rows: [
            { kind: "menu", label: "常用神煞", key: "liuRenSimpleShenShaValue" },
            { kind: "switch", label: "六壬遁干显示", key: "isDunGan" },
            { kind: "switch", label: "六壬通道显示", key: "isTongDao" },
            { kind: "menu", label: "默认换将规则", key: "isLiuRenhjValue" } ] },
        { title: "奇门设置", rows: [
            { kind: "switch", label: "飞盘中门参与", key: "isZhongMen" },
            { kind: "switch", label: "飞盘星门阳顺阴逆", key: "isStarGateShun" },
            { kind: "switch", label: "盘面标记击刑门迫", key: "isSetTipInfo" },
            { kind: "switch", label: "盘面显示星门旺废", key: "isXinMenWangFei" },
            { kind: "switch", label: "盘面显示十二长生", key: "isShiErZhangSheng" } ] },
        { title: "金口诀设置", dividers: false, rows: [
            { kind: "menu", label: "默认天后", key: "isJkjthValue" },
            { kind: "menu", label: "默认换将规则", key: "isJkjhjValue" } ] }
    ]

    // Read again whenever the page comes back into view.
    property string serviceModeText: settingsState.serviceModeText()
    QQC2.StackView.onActivated: root.serviceModeText = settingsState.serviceModeText()

    // The rows run past any window: the bar shows that more lies below.
    PageScrollView {
        id: scroll
        anchors.fill: parent
        clip: true

        ColumnLayout {
            width: scroll.rowWidth
            spacing: 0

            Repeater {
                model: root.sections
                ColumnLayout {
                    id: section
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    spacing: 0

                    Text {
                        Layout.topMargin: 16
                        Layout.bottomMargin: 8
                        Layout.leftMargin: 4
                        text: section.modelData.title
                        font.pixelSize: 14
                        font.bold: true
                        color: Theme.greyText
                    }
                    Repeater {
                        model: section.modelData.rows
                        ColumnLayout {
                            id: rowBox
                            required property var modelData
                            required property int index
                            readonly property bool first: index === 0
                            readonly property bool last: index === section.modelData.rows.length - 1
                            Layout.fillWidth: true
                            spacing: 0

                            Loader {
                                Layout.fillWidth: true
                                sourceComponent: rowBox.modelData.kind === "switch" ? switchRow
                                               : rowBox.modelData.kind === "menu" ? menuRow
                                               : rowBox.modelData.kind === "mode" ? modeRow : linkRow
                                onLoaded: {
                                    item.row = rowBox.modelData;
                                    item.first = rowBox.first;
                                    item.last = rowBox.last;
                                }
                            }
                            CardDivider {
                                Layout.fillWidth: true
                                visible: !rowBox.last && section.modelData.dividers !== false
                            }
                        }
                    }
                }
            }
            Item {
                Layout.preferredHeight: 40
            }
        }
    }

    Component {
        id: switchRow
        SettingsRow {
            id: row
            property var row: ({ label: "", key: "" })
            property bool first
            property bool last
            objectName: "row_" + row.row.key
            title: row.row.label
            decoration.radius: 10
            decoration.roundTop: row.first
            decoration.roundBottom: row.last
            trailing: ToggleSwitch {
                objectName: "switch_" + row.row.key
                scale: 0.8
                checked: settingsState.revision >= 0 && settingsState.switchValue(row.row.key)
                onToggled: {
                    settingsState.setSwitch(row.row.key, checked);
                    // The pair may have changed another switch; every binding reads the state again.
                    checked = Qt.binding(() => settingsState.revision >= 0 && settingsState.switchValue(row.row.key));
                }
            }
        }
    }
    Component {
        id: menuRow
        SettingsRow {
            id: row
            property var row: ({ label: "", key: "" })
            property bool first
            property bool last
            objectName: "row_" + row.row.key
            title: row.row.label
            decoration.radius: 10
            decoration.roundTop: row.first
            decoration.roundBottom: row.last
            trailing: PlainTapButton {
                id: menuButton
                objectName: "menu_" + row.row.key
                width: 100
                height: 40
                Row {
                    width: menuButton.width
                    layoutDirection: Qt.RightToLeft
                    spacing: 4
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\u25BE"
                        font.pixelSize: 14
                        color: Theme.greyText
                    }
                    Text {
                        objectName: "menuLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: settingsState.revision >= 0 ? settingsState.menuLabel(row.row.key) : ""
                        font.pixelSize: 14
                        color: Theme.onSurface
                    }
                }
                onTapped: menu.open()
                AppMenu {
                    id: menu
                    y: menuButton.height
                    opener: menuButton
                    entries: settingsState.menuItems(row.row.key)
                    chosenIndex: settingsState.revision >= 0
                        ? settingsState.menuItems(row.row.key).indexOf(settingsState.menuLabel(row.row.key)) : 0
                    onChosen: (index) => settingsState.chooseMenu(row.row.key, index)
                }
            }
        }
    }
    Component {
        id: modeRow
        SubtitleListRow {
            id: row
            property var row: ({ label: "", key: "" })
            property bool first
            property bool last
            objectName: "row_serviceMode"
            title: row.row.label
            decoration.radius: 10
            decoration.roundTop: row.first
            decoration.roundBottom: row.last
            trailing: Row {
                spacing: 6
                Text {
                    objectName: "serviceModeText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.serviceModeText
                    font.pixelSize: 14
                    color: Theme.greyText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u203A"
                    font.pixelSize: 16
                    font.bold: true
                    color: Theme.mark(Theme.outlineVariant, Theme.dark)
                }
            }
            onTapped: Navigator.pushNamed("/settings/servicemode", {}, null)
        }
    }
    Component {
        id: linkRow
        ArrowListRow {
            id: row
            property var row: ({ label: "", key: "" })
            property bool first
            property bool last
            objectName: "row_trigramColours"
            title: row.row.label
            decoration.radius: 10
            decoration.roundTop: row.first
            decoration.roundBottom: row.last
            onTapped: Navigator.pushNamed("/settings/meihuacolor", {}, null)
        }
    }
}
