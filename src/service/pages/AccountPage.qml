pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Account
import Ovantu.Controls

// The 账号 entry of the home shell and route "/account/about": the greeting,
// the links to reset the password, to delete the account, to the avatar,
// settings and about pages, and the logout.
QQC2.Page {
    id: root
    objectName: "accountPage"

    property var routeArguments: ({})
    readonly property alias pageState: accountState
    // Built after the page's first frame, or at the first press of 退出登录.
    readonly property QtObject logoutDialog: logoutDialogHost.item

    background: Rectangle {
        color: Theme.pageBackground
    }

    AccountPageState {
        id: accountState
    }

    // The rows, with 退出登录 at the page's bottom: on a window too low for
    // them all, the page scrolls, by the wheel and by its scroll bar.
    Flickable {
        id: scroller
        objectName: "accountScroller"
        // The room the rows leave for 退出登录's gaps, 24 above it and 40
        // below where it suffices; with less, both shrink evenly, each the
        // same share of its way down to 12, so they reach 12 together (at
        // 24 to spare); only with less than that does the page scroll.
        readonly property real spare: scroller.height - (rows.y + rows.height) - logoutButton.height
        readonly property real shrink: Math.min(1, Math.max(0, (64 - scroller.spare) / 40))
        readonly property real gapAbove: 24 - 12 * scroller.shrink
        readonly property real gapBelow: 40 - 28 * scroller.shrink
        anchors.fill: parent
        contentWidth: width
        contentHeight: logoutButton.y + logoutButton.height + scroller.gapBelow
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QQC2.ScrollBar.vertical: PageScrollBar {}

        ColumnLayout {
            id: rows
            y: 40
            x: (scroller.width - width) / 2
            width: Math.min(480, scroller.width - 40)
            spacing: 0

            LogoMark {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 200
                Layout.preferredHeight: 200
            }
            Text {
                objectName: "greeting"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                Layout.bottomMargin: 32
                text: accountState.greeting
                font.pixelSize: 20
                color: Theme.greyText
            }
            ArrowListRow {
                objectName: "resetRow"
                Layout.fillWidth: true
                title: "重置密码"
                decoration.radius: 10
                decoration.roundBottom: false
                onTapped: accountState.openResetPassword()
            }
            CardDivider {
                Layout.fillWidth: true
            }
            ArrowListRow {
                objectName: "deleteRow"
                Layout.fillWidth: true
                title: "账号注销"
                decoration.radius: 10
                decoration.roundTop: false
                decoration.roundBottom: false
                onTapped: accountState.openDeleteAccount()
            }
            // The avatar, the function and module settings and the about page
            // are reached from here.
            Repeater {
                model: [
                    { name: "avatarRow", title: "头像设置", path: "/avatar/avatar" },
                    { name: "functionSettingsRow", title: "功能设置", path: "/settings/function" },
                    { name: "moduleSettingsRow", title: "模块设置", path: "/settings/navigate" },
                    { name: "aboutRow", title: "关于", path: "/about/about" }
                ]
                ColumnLayout {
                    id: extraRow
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 0
                    CardDivider {
                        Layout.fillWidth: true
                    }
                    ArrowListRow {
                        objectName: extraRow.modelData.name
                        Layout.fillWidth: true
                        title: extraRow.modelData.title
                        decoration.radius: 10
                        decoration.roundTop: false
                        decoration.roundBottom: extraRow.index === 3
                        onTapped: Navigator.pushNamed(extraRow.modelData.path, {}, null)
                    }
                }
            }
        }

        PlainTapButton {
            id: logoutButton
            objectName: "logoutButton"
            x: (scroller.width - width) / 2
            // Its gap above the page's bottom where the rows leave room for
            // it, else its gap below them.
            y: Math.max(rows.y + rows.height + scroller.gapAbove, scroller.height - scroller.gapBelow - height)
            onTapped: {
                logoutDialogHost.wanted = true;
                root.logoutDialog.open();
            }
            Text {
                text: "退出登录"
                font.pixelSize: 16
                color: Theme.mark("#E53935", Theme.dark)
                padding: 10
            }
        }
    }

    DeferredLoader {
        id: logoutDialogHost
        anchors.fill: parent
        file: "qrc:/qt/qml/Ovantu/Account/LogoutDialog.qml"
    }
    Connections {
        target: root.logoutDialog
        function onAccepted(): void {
            accountState.confirmLogout();
            root.logoutDialog.close();
        }
    }
}
