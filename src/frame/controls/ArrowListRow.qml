pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// A tappable row: the title (size 16) and a forward chevron at the end, no
// hover or press colour.
QQC2.AbstractButton {
    id: root

    property string title
    property alias decoration: box

    signal tapped()

    implicitWidth: 320
    implicitHeight: 56
    leftPadding: 16
    rightPadding: 12
    hoverEnabled: false
    // A click gives it the focus, unmarked; Space or Enter taps it.
    focusPolicy: Qt.StrongFocus

    background: RowBackground {
        id: box
        FocusMark {
            shown: root.activeFocus
            radius: box.radius
            spread: -2
        }
    }
    contentItem: Item {
        Text {
            anchors.left: parent.left
            anchors.right: chevron.left
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            elide: Text.ElideRight
            font.pixelSize: 16
            color: Theme.onSurface
        }
        Text {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "\u203A"
            font.pixelSize: 16
            font.bold: true
            color: Theme.mark(Theme.outlineVariant, Theme.dark)
        }
    }

    Keys.onPressed: (event) => FocusKeys.handle(root, event)
    onClicked: root.tapped()
}
