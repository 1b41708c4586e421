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
    closePolicy: QQC2.Popup.CloseOnPressOutside | QQC2.Popup.CloseOnEscape
    visible: BaseController.loginDialogOpen

    // The tap that opens the dialog (保存) may end in a handler of the page
    // that hands the focus back to the page's last field: the dialog takes it
    // once the tap is over, and again when it stands open.
    function takeFocus(): void {
        if (root.visible && !root.activeFocus)
            root.forceActiveFocus();
    }
    onAboutToShow: {
        root.goToLogin = false;
        Qt.callLater(root.takeFocus);
    }
    onOpened: root.takeFocus()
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

    contentItem: ColumnLayout {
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
            Layout.fillWidth: true
            acceptText: "去登录"
            cancelName: "cancelButton"
            acceptName: "loginButton"
            onCancelled: root.finish(false)
            onAccepted: root.finish(true)
        }
    }
}
