pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

// The password input: no length limit, hidden behind "•" unless `shown`; the
// eye at its end asks to flip that.
AccountField {
    id: root

    property bool shown: false
    signal toggleShown()

    placeholderText: "请输入密码(6-16位,数字+字母)"
    echoMode: root.shown ? TextInput.Normal : TextInput.Password
    passwordCharacter: "•"

    trailing: EyeButton {
        objectName: "eyeButton"
        shown: root.shown
        onTapped: root.toggleShown()
    }
}
