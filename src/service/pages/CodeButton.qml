pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Account
import Ovantu.Controls

// "获取验证码": asks its sender for a code and, once the code went out, counts
// down ("倒计时59秒" …) without taking taps. It stays enabled meanwhile (its
// state ignores the taps), so that the keyboard focus stays on it.
PlainTapButton {
    id: root

    property alias sender: codeState.sender
    property alias tickIntervalMs: codeState.tickIntervalMs
    readonly property alias buttonState: codeState

    width: label.implicitWidth + 20
    height: 30

    CodeButtonState {
        id: codeState
    }

    onTapped: codeState.tap()

    Rectangle {
        width: root.width
        height: root.height
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: codeState.idle ? Theme.mark(Theme.primaryColour, Theme.dark) : Theme.greyText

        Text {
            id: label
            anchors.centerIn: parent
            text: codeState.label
            font.pixelSize: 12
            color: codeState.idle ? Theme.mark(Theme.primaryColour, Theme.dark) : Theme.greyText
        }
    }
}
