pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Account
import Ovantu.Controls

// Route "/login/login": the e-mail log-in form and the e-mail registration
// form in one column, switched in place, and the version footer.
QQC2.Page {
    id: root
    objectName: "loginPage"

    // A page for typing: it opens with the caret in 邮箱, or in 密码 when the
    // address is remembered; ← and the page's first stops stay before it.
    FocusSuccession.entry: loginState.loginEmail.length > 0 ? loginPassword : loginEmail

    property var routeArguments: ({})
    readonly property alias pageState: loginState

    background: Rectangle {
        color: Theme.pageBackground
    }

    LoginPageState {
        id: loginState
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        // The form stands 360 in from each side; the view around it reaches
        // 8 further, so that it does not cut the focus mark round a field.
        anchors.leftMargin: 360 - scroller.markRoom
        anchors.rightMargin: 360 - scroller.markRoom
        anchors.bottomMargin: 40
        contentHeight: Math.max(form.implicitHeight + 80, height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        readonly property real markRoom: 8

        ColumnLayout {
            id: form
            x: scroller.markRoom
            width: scroller.width - 2 * scroller.markRoom
            y: Math.max(40, (scroller.height - implicitHeight) / 2)
            spacing: 18

            Text {
                objectName: "formTitle"
                text: loginState.mode === LoginPageState.LogIn ? "账号密码登录" : "账号注册"
                font.pixelSize: 24
                font.bold: true
                color: Theme.onSurface
                Layout.bottomMargin: 6
            }

            // Log-in form.
            AccountField {
                id: loginEmail
                objectName: "loginEmailField"
                visible: loginState.mode === LoginPageState.LogIn
                Layout.fillWidth: true
                placeholderText: "请输入邮箱"
                text: loginState.loginEmail
                onTextEdited: loginState.loginEmail = text
                // Enter sends the form, as its button does.
                onAccepted: loginState.onLoginEmail()
            }
            PasswordField {
                id: loginPassword
                objectName: "loginPasswordField"
                visible: loginState.mode === LoginPageState.LogIn
                Layout.fillWidth: true
                shown: loginState.showPassword
                text: loginState.loginPassword
                onTextEdited: loginState.loginPassword = text
                // Enter sends the form, as its button does.
                onAccepted: loginState.onLoginEmail()
                onToggleShown: loginState.showPassword = !loginState.showPassword
            }
            AgreementRow {
                objectName: "loginAgreement"
                visible: loginState.mode === LoginPageState.LogIn
                checked: loginState.loginAgreed
                onToggled: (checked) => loginState.loginAgreed = checked
                onLinkTapped: loginState.openDisclaimer()
            }
            WideButton {
                objectName: "loginButton"
                visible: loginState.mode === LoginPageState.LogIn
                Layout.fillWidth: true
                label: "登录"
                onTapped: loginState.onLoginEmail()
            }
            RowLayout {
                visible: loginState.mode === LoginPageState.LogIn
                Layout.fillWidth: true
                LinkText {
                    objectName: "toRegister"
                    label: "没有账号?去注册"
                    // The link hides with its form: the other form's first
                    // field takes the focus on.
                    FocusSuccession.successor: registerEmail
                    onTapped: loginState.mode = LoginPageState.Register
                }
                Item { Layout.fillWidth: true }
                LinkText {
                    objectName: "toReset"
                    label: "忘记密码"
                    onTapped: loginState.openResetPassword()
                }
            }

            // Registration form.
            AccountField {
                id: registerEmail
                objectName: "registerEmailField"
                visible: loginState.mode === LoginPageState.Register
                Layout.fillWidth: true
                placeholderText: "请输入邮箱"
                text: loginState.registerEmail
                onTextEdited: loginState.registerEmail = text
                // Enter sends the form, as its button does.
                onAccepted: loginState.onRegisterEmail()
            }
            AccountField {
                id: codeField
                objectName: "registerCodeField"
                visible: loginState.mode === LoginPageState.Register
                Layout.fillWidth: true
                placeholderText: "请输入验证码"
                inputMethodHints: Qt.ImhDigitsOnly
                validator: DigitsValidator { maxLength: 4 }
                text: loginState.registerCode
                onTextEdited: loginState.registerCode = text
                // Enter sends the form, as its button does.
                onAccepted: loginState.onRegisterEmail()
                trailing: CodeButton {
                    objectName: "registerCodeButton"
                    sender: loginState
                }
            }
            PasswordField {
                objectName: "registerPasswordField"
                visible: loginState.mode === LoginPageState.Register
                Layout.fillWidth: true
                shown: loginState.showPassword
                text: loginState.registerPassword
                onTextEdited: loginState.registerPassword = text
                // Enter sends the form, as its button does.
                onAccepted: loginState.onRegisterEmail()
                onToggleShown: loginState.showPassword = !loginState.showPassword
            }
            AgreementRow {
                objectName: "registerAgreement"
                visible: loginState.mode === LoginPageState.Register
                checked: loginState.registerAgreed
                onToggled: (checked) => loginState.registerAgreed = checked
                onLinkTapped: loginState.openDisclaimer()
            }
            WideButton {
                objectName: "registerButton"
                visible: loginState.mode === LoginPageState.Register
                Layout.fillWidth: true
                label: "注册"
                onTapped: loginState.onRegisterEmail()
            }
            RowLayout {
                visible: loginState.mode === LoginPageState.Register
                Layout.fillWidth: true
                LinkText {
                    objectName: "toLogin"
                    label: "已有账号?去登录"
                    FocusSuccession.successor: loginEmail
                    onTapped: loginState.mode = LoginPageState.LogIn
                }
                Item { Layout.fillWidth: true }
            }
        }
    }

    Text {
        objectName: "footer"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        text: loginState.footerText
        font.pixelSize: 12
        color: Theme.greyText
    }
}
