pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Controls

// "需要先登录才能操作": 取消 closes it, 去登录 closes it and opens the login
// page; a tap outside closes it without navigating.
QQC2.Popup {
    id: root

    // How the dialog ended: true only through 去登录.
    property bool goToLogin: false

    modal: true
    dim: true
    // The keys go to the dialog, not to a field of the page beneath.
    focus: true
    QQC2.Overlay.modal: DialogBarrier {}
    anchors.centerIn: QQC2.Overlay.overlay
    width: 270
    padding: 0
    // Not while it grows in: input then was meant for the page (ModalScope).
    closePolicy: scope.held ? QQC2.Popup.NoAutoClose : QQC2.Popup.CloseOnPressOutside | QQC2.Popup.CloseOnEscape
    visible: BaseController.loginDialogOpen

    onAboutToShow: root.goToLogin = false
    onClosed: BaseController.closeLoginRequiredDialog(root.goToLogin)

    function finish(login: bool): void {
        root.goToLogin = login;
        root.close();
    }

    background: Rectangle {
        radius: 14
        color: Theme.dark ? "#2C2C2E" : "#F2F2F2"
        PressGuard {}
    }

    // The keys open on 去登录; Escape closes as 取消 does.
    contentItem: ModalScope {
        id: scope
        popup: root
        initialFocus: buttons.acceptButton
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight

        ColumnLayout {
            id: column
            anchors.fill: parent
            spacing: 0

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 18
                horizontalAlignment: Text.AlignHCenter
                text: "提示"
                font.pixelSize: 17
                font.bold: true
                color: Theme.onSurface
            }
            Text {
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.bottomMargin: 18
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "需要先登录才能操作"
                font.pixelSize: 13
                color: Theme.onSurface
            }
            DialogButtons {
                id: buttons
                Layout.fillWidth: true
                acceptText: "去登录"
                cancelName: "cancelButton"
                acceptName: "loginButton"
                onCancelled: root.finish(false)
                onAccepted: root.finish(true)
            }
        }
    }
}
