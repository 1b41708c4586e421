pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The agreement tick: "我已阅读并同意" and the link "《免责声明》" (size 14,
// the link in the primary colour). A click on the box gives it the focus,
// unmarked, as Space keeps it there: Tab goes on from the box.
Row {
    id: root

    property bool checked: false
    signal toggled(bool checked)
    signal linkTapped()

    spacing: 4

    TickBox {
        id: box
        objectName: "agreementBox"
        anchors.verticalCenter: parent.verticalCenter
        checked: root.checked
        onToggled: root.toggled(box.checked)
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "我已阅读并同意"
        font.pixelSize: 14
        color: Theme.onSurface
    }
    LinkText {
        objectName: "disclaimerLink"
        anchors.verticalCenter: parent.verticalCenter
        label: "《免责声明》"
        onTapped: root.linkTapped()
    }
}
