pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Controls

// A modal dialog of the account pages: a title, a body and two buttons at the
// bottom. Only the buttons and Escape (as 取消) close it; a tap outside does
// not, unless closePolicy says so. The keys open on the body's field, if it
// has one (all of its value selected with `selectsField`), else on 取消
// where the confirmation deletes, signs out or ends the application
// (`cancelFirst`), else on the confirming button.
QQC2.Popup {
    id: root

    property string title
    property string cancelText: "取消"
    property string acceptText: "确定"
    property color acceptColour: Theme.primary
    property int titleSize: 17
    property bool cancelFirst: false
    // A body whose field shows a value to replace: it opens with all of it
    // selected (see ModalScope).
    property bool selectsField: false
    default property alias body: bodyHolder.data

    signal cancelled()
    signal accepted()

    parent: QQC2.Overlay.overlay
    modal: true
    dim: true
    // The keys go to the dialog, not to a field of the page beneath.
    focus: true
    QQC2.Overlay.modal: DialogBarrier {}
    anchors.centerIn: parent
    width: 320
    padding: 0
    closePolicy: QQC2.Popup.NoAutoClose

    background: Rectangle {
        radius: 14
        color: Theme.dark ? "#2C2C2E" : "#F2F2F2"
        PressGuard {}
    }

    contentItem: ModalScope {
        popup: root
        initialFocus: root.cancelFirst ? buttons.cancelButton : buttons.acceptButton
        confirmButton: buttons.acceptButton
        selectsField: root.selectsField
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        onEscapePressed: root.cancelled()

        ColumnLayout {
            id: column
            anchors.fill: parent
            spacing: 0

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 18
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                font.pixelSize: root.titleSize
                font.bold: true
                color: Theme.onSurface
            }
            ColumnLayout {
                id: bodyHolder
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.bottomMargin: 18
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 10
            }
            DialogButtons {
                id: buttons
                Layout.fillWidth: true
                cancelText: root.cancelText
                acceptText: root.acceptText
                acceptColour: root.acceptColour
                onCancelled: root.cancelled()
                onAccepted: root.accepted()
            }
        }
    }
}
