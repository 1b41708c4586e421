pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Account
import Ovantu.Controls

// Route "/destroy/destroy": what deleting the account means, and the deletion
// after the typed confirmation "确认注销".
QQC2.Page {
    id: root
    objectName: "deleteAccountPage"

    property var routeArguments: ({})
    readonly property alias pageState: deleteState
    readonly property alias deletionDialog: deletionDialog

    background: Rectangle {
        color: Theme.pageBackground
    }

    header: PageBar {
        title: "账号注销需知"
        onBack: Navigator.pop()
    }

    DeleteAccountPageState {
        id: deleteState
        // The question is answered: it falls while the session ends, as
        // the log-out's does, and nothing of it outlives the page.
        onDeleted: deletionDialog.close()
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 12

        Text {
            text: "注销账号前请认真阅读以下提醒"
            font.pixelSize: 16
            font.bold: true
            color: Theme.onSurface
            Layout.bottomMargin: 8
        }
        Text {
            text: "注销说明"
            font.pixelSize: 14
            color: Theme.onSurface
        }
        Text {
            text: "1、注销后，该账号无法恢复。"
            font.pixelSize: 14
            color: Theme.onSurface
        }
        Text {
            text: "2、注销后，所有数据将无法找回。"
            font.pixelSize: 14
            color: Theme.onSurface
        }
    }

    PlainTapButton {
        objectName: "confirmButton"
        focusRadius: 22
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        anchors.horizontalCenter: parent.horizontalCenter
        onTapped: {
            deleteState.logConfirmTap();
            deletionDialog.open();
        }
        Rectangle {
            width: 240
            height: 44
            radius: 22
            color: "transparent"
            border.width: 1
            border.color: Theme.mark("#E53935", Theme.dark)
            Text {
                anchors.centerIn: parent
                text: "确认注销"
                font.pixelSize: 16
                color: Theme.mark("#E53935", Theme.dark)
            }
        }
    }

    ConfirmDialog {
        id: deletionDialog
        objectName: "deletionDialog"
        title: "账号注销"
        titleSize: 20
        cancelText: "考虑一下"
        acceptText: "确认注销"
        acceptColour: Theme.mark("#E53935", Theme.dark)
        onCancelled: deletionDialog.close()
        onAccepted: deleteState.confirmDeletion()

        Text {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "注销后你将无法继续使用Ovantu排盘，你的案例数据也将全部删除无法恢复！！"
            font.pixelSize: 14
            color: Theme.onSurface
        }
        AccountField {
            objectName: "confirmationField"
            Layout.fillWidth: true
            maximumLength: 16
            placeholderText: "请输入“确认注销”4个汉字"
            placeholderTextColor: Theme.mark("#E53935", Theme.dark)
            text: deleteState.confirmation
            onTextEdited: deleteState.confirmation = text
            // Enter confirms as 确认注销 does: the dialog's key scope presses
            // its confirming button, so the field itself sends nothing.
        }
    }
}
