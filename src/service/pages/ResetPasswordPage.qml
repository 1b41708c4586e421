pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Account
import Ovantu.Controls

// Route "/resetpwd/resetpwd": a new password with a code sent to the e-mail
// address.
HeaderPage {
    id: root
    objectName: "resetPasswordPage"

    // A page for typing: it opens with the caret in 邮箱.
    FocusSuccession.entry: resetEmail

    property var routeArguments: ({})
    readonly property alias pageState: resetState

    background: Rectangle {
        color: Theme.pageBackground
    }

    header: PageBar {
        title: "重置密码"
        onBack: Navigator.pop()
    }

    ResetPasswordPageState {
        id: resetState
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        // The form stands 360 in from each side; the view around it reaches
        // 8 further, so that it does not cut the focus mark round a field.
        anchors.leftMargin: 360 - scroller.markRoom
        anchors.rightMargin: 360 - scroller.markRoom
        anchors.bottomMargin: 40
        contentHeight: form.implicitHeight + 80
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        readonly property real markRoom: 8

        ColumnLayout {
            id: form
            x: scroller.markRoom
            width: scroller.width - 2 * scroller.markRoom
            y: 40
            spacing: 18

            Text {
                text: "通过邮箱重置"
                font.pixelSize: 24
                font.bold: true
                color: Theme.onSurface
                Layout.bottomMargin: 6
            }
            AccountField {
                id: resetEmail
                objectName: "emailField"
                Layout.fillWidth: true
                placeholderText: "请输入邮箱"
                text: resetState.email
                onTextEdited: resetState.email = text
                // Enter sends the form, as 提交 does.
                onAccepted: resetState.onSubmit()
            }
            AccountField {
                objectName: "codeField"
                Layout.fillWidth: true
                placeholderText: "请输入验证码"
                inputMethodHints: Qt.ImhDigitsOnly
                validator: DigitsValidator { maxLength: 4 }
                text: resetState.code
                onTextEdited: resetState.code = text
                // Enter sends the form, as 提交 does.
                onAccepted: resetState.onSubmit()
                trailing: CodeButton {
                    objectName: "codeButton"
                    sender: resetState
                }
            }
            PasswordField {
                objectName: "passwordField"
                Layout.fillWidth: true
                shown: resetState.showPassword
                text: resetState.password
                onTextEdited: resetState.password = text
                // Enter sends the form, as 提交 does.
                onAccepted: resetState.onSubmit()
                onToggleShown: resetState.showPassword = !resetState.showPassword
            }
            WideButton {
                objectName: "submitButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: "提交"
                onTapped: resetState.onSubmit()
            }
        }
    }

    Text {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        text: resetState.footerText
        font.pixelSize: 12
        color: Theme.greyText
    }
}
