pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// A segment of an input page's segmented control (a tab bar of modes), drawn
// from the theme in both themes: the chosen segment filled with the primary
// colour and labelled in its on-colour, the others on the surface variant.
// A click chooses it and gives it the focus, unmarked, so the next Tab goes
// on from it; in a FocusGroup around its bar the arrow keys move between
// the segments and Space or Enter chooses the one that shows the focus mark.
QQC2.TabButton {
    id: root

    font.pixelSize: 15
    focusPolicy: Qt.StrongFocus
    contentItem: Text {
        text: root.text
        font: root.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.checked ? Theme.onPrimary : Theme.onSurface
    }
    background: Rectangle {
        implicitHeight: 34
        radius: 6
        color: root.checked ? Theme.primary : Theme.surfaceVariant
        FocusMark {
            shown: root.activeFocus
            radius: 6
            spread: -2
        }
    }
    Keys.onPressed: (event) => FocusKeys.handle(root, event)
}
