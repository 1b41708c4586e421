pragma ComponentBehavior: Bound
import QtQuick

// A grey text link of the rail footer (size 12) with the hand pointer.
Text {
    id: root

    signal tapped()

    font.pixelSize: 12
    color: "#9E9E9E"

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
