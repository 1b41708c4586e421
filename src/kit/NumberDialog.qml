pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Controls

// The number dialog of the 报数 inputs: "输入数字" over one field of at most
// five digits, 取消 at the left and 确认 at the right. The field is the page's
// number: the dialog opens on `text`, all of it selected so that the first
// digit typed replaces it (an arrow key or a click places the caret in it
// instead), and every keystroke reports `edited`, so what was typed stays
// when 取消 (or Escape) closes it. The field has the keys the moment the
// dialog opens, whatever the tap that opened it does after; Enter in it
// asks to confirm as 确认 does, Tab goes round the field and the two
// buttons. A tap inside the dialog outside the field drops the field's
// focus, while the dialog keeps the keys from the page beneath; a tap
// outside does not close it.
QQC2.Popup {
    id: root

    // The page's number, as typed.
    property string text
    property string title: "输入数字"

    signal edited(string text)
    // 确认 or Enter with the field's digits: the page applies them and
    // closes the dialog, or says why not and leaves it open.
    signal confirmRequested(string digits)

    parent: QQC2.Overlay.overlay
    modal: true
    dim: true
    focus: true
    QQC2.Overlay.modal: DialogBarrier {}
    anchors.centerIn: parent
    width: 300
    padding: 0
    closePolicy: QQC2.Popup.NoAutoClose

    function confirm(): void {
        root.confirmRequested(field.text);
    }

    onAboutToShow: field.text = root.text

    background: Rectangle {
        radius: 14
        color: Theme.dark ? "#2C2C2E" : "#F2F2F2"
    }

    // The dialog's key scope: the field first, Enter in it is 确认, Escape
    // is 取消; it keeps the keys inside when the field lets them go.
    contentItem: ModalScope {
        popup: root
        initialFocus: field
        selectsField: true
        confirmButton: buttons.acceptButton
        implicitHeight: column.implicitHeight
        onEscapePressed: root.close()

        // Keeps the presses in the dialog; a tap beside the field (on the
        // title, the margins) lets the field go.
        PressGuard {
            onTapped: field.focus = false
        }

        ColumnLayout {
            id: column
            anchors.fill: parent
            spacing: 0

            Text {
                objectName: "numberDialogTitle"
                Layout.fillWidth: true
                Layout.topMargin: 18
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                font.pixelSize: 20
                font.bold: true
                color: Theme.onSurface
            }
            QQC2.TextField {
                id: field
                objectName: "numberDialogField"
                Layout.fillWidth: true
                Layout.margins: 20
                // Fixed insets and no style background: the field keeps its
                // height whether the hint or digits show.
                topPadding: 6
                bottomPadding: 6
                leftPadding: 2
                rightPadding: 2
                font.pixelSize: 17
                color: Theme.onSurface
                placeholderText: "请输入数字"
                placeholderTextColor: Theme.greyText
                selectionColor: Theme.primary
                selectedTextColor: Theme.onPrimary
                maximumLength: 5
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,5}/ }
                background: Item {
                    implicitHeight: 36
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: field.activeFocus ? 2 : 1
                        color: field.activeFocus ? Theme.primary : Theme.greyText
                    }
                    FocusMark { textField: true; shown: FocusKeys.byKeyboard(field) }
                }
                onTextEdited: root.edited(field.text)
            }
            DialogButtons {
                id: buttons
                Layout.fillWidth: true
                cancelColour: Theme.onSurface
                acceptText: "确认"
                cancelName: "numberCancel"
                acceptName: "numberConfirm"
                onCancelled: root.close()
                onAccepted: root.confirm()
            }
        }
    }
}
