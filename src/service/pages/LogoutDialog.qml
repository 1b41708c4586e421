pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls

// The account page's question before signing out; 确定 (accepted) is the
// page's to act on. The keys open on 取消.
ConfirmDialog {
    id: root
    objectName: "logoutDialog"
    cancelFirst: true
    title: "提示"
    onCancelled: root.close()

    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "确定退出当前账号吗？"
        font.pixelSize: 14
        color: Theme.onSurface
    }
}
