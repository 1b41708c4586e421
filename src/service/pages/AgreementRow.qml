pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// The agreement tick: "我已阅读并同意" and the link "《免责声明》" (size 14,
// the link in the primary colour). A change of the tick drops the focus.
Row {
    id: root

    property bool checked: false
    signal toggled(bool checked)
    signal linkTapped()

    spacing: 4

    QQC2.CheckBox {
        id: box
        objectName: "agreementBox"
        anchors.verticalCenter: parent.verticalCenter
        checked: root.checked
        focusPolicy: Qt.NoFocus
        padding: 0
        scale: 0.8
        onToggled: {
            root.toggled(box.checked);
            root.forceActiveFocus();
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "我已阅读并同意"
        font.pixelSize: 14
        color: Theme.onSurface
    }
    Text {
        objectName: "disclaimerLink"
        anchors.verticalCenter: parent.verticalCenter
        text: "《免责声明》"
        font.pixelSize: 14
        color: Theme.primaryColour
        TapHandler {
            onTapped: root.linkTapped()
        }
    }
}
