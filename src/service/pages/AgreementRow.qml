pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The agreement tick: "我已阅读并同意" and the link "《免责声明》" (size 14,
// the link in the primary colour). A tick by a click takes the focus from a
// text field; a tick by Space keeps the focus on the box, so that Tab goes on
// from there.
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
        onToggled: {
            root.toggled(box.checked);
            if (!box.activeFocus)
                FocusKeys.dropTextFocus(box.Window.window);
        }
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
