pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// A grey text link of the rail footer (size 12) with the hand pointer; Tab
// reaches it like any button, Space or Enter opens it.
PlainTapButton {
    id: root

    // The link's text is the button's own `text`.
    property alias color: label.color

    Text {
        id: label
        text: root.text
        font.pixelSize: 12
        color: "#9E9E9E"
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
