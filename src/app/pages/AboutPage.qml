pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.App
import Ovantu.Account
import Ovantu.Controls

// Route "/about/about": the product card with the version, the policy links
// and the site-filing text.
HeaderPage {
    id: root
    objectName: "aboutPage"

    property var routeArguments: ({})
    property string version: "Unknown"

    background: Rectangle {
        color: Theme.pageBackground
    }

    Component.onCompleted: root.version = ShellLinks.appVersion()

    header: PageBar {
        title: "关于"
        implicitHeight: 46
        onBack: Navigator.pop()
    }

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: 80
        contentHeight: column.implicitHeight + 16
        clip: true

        ColumnLayout {
            id: column
            x: 6
            y: 8
            width: parent.width - 12
            spacing: 0

            RowBackground {
                Layout.fillWidth: true
                implicitHeight: cardTop.implicitHeight + 14
                radius: 10
                roundBottom: false
                ColumnLayout {
                    id: cardTop
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: 10
                    anchors.leftMargin: 16
                    anchors.rightMargin: 12
                    spacing: 0
                    Row {
                        spacing: 4
                        LogoMark {
                            width: 33
                            height: 33
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Ovantu排盘"
                            font.family: "fgmrt"
                            font.pixelSize: 20
                            color: Theme.mark("#474DF0", Theme.dark)
                        }
                    }
                    Text {
                        objectName: "description"
                        Layout.fillWidth: true
                        Layout.topMargin: 10
                        Layout.bottomMargin: 4
                        text: ShellLinks.config("productDescription")
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        lineHeight: 1.6
                        color: Theme.onPrimaryContainer
                    }
                }
            }
            CardDivider {
                Layout.fillWidth: true
            }
            RowBackground {
                Layout.fillWidth: true
                implicitHeight: 56
                radius: 10
                roundTop: false
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: "当前版本"
                    font.pixelSize: 16
                    color: Theme.onPrimaryContainer
                }
                Text {
                    objectName: "versionText"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: "v" + root.version
                    font.pixelSize: 14
                    color: "#A1A1A1"
                }
            }
            Item {
                Layout.preferredHeight: 8
            }
            ArrowListRow {
                objectName: "agreementRow"
                Layout.fillWidth: true
                title: "服务协议"
                decoration.radius: 10
                decoration.roundBottom: false
                onTapped: ShellLinks.openPolicy("agreementUrl")
            }
            CardDivider {
                Layout.fillWidth: true
            }
            ArrowListRow {
                objectName: "privacyRow"
                Layout.fillWidth: true
                title: "隐私条款"
                decoration.radius: 10
                decoration.roundTop: false
                onTapped: ShellLinks.openPolicy("privacyUrl")
            }
        }
    }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        height: 60
        FooterLink {
            objectName: "filingText"
            anchors.centerIn: parent
            text: ShellLinks.config("filingText")
            color: "#A1A1A1"
            onTapped: ShellLinks.open(ShellLinks.config("filingAuthorityUrl"))
        }
    }
}
