pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.JinKou

// The single-palace view: the chosen position alone in a larger font; a tap
// brings the board back.
Rectangle {
    id: root

    property var position: ({})
    property bool ordinaryZiTi: false
    // What takes the keyboard focus when this view hides (the board).
    property Item successor: null
    signal tapped()

    implicitHeight: lines.implicitHeight + 40
    radius: 10
    color: Theme.primaryContainer

    JinKouPositionLines {
        id: lines
        objectName: "singleLines"
        x: 20
        y: 20
        width: root.width - 32
        single: true
        position: root.position
        ordinaryZiTi: root.ordinaryZiTi
    }
    // Reached by Tab; Space or Enter brings the board back as a tap does.
    PlainTapButton {
        objectName: "singlePalaceButton"
        anchors.fill: parent
        focusRadius: root.radius
        FocusSuccession.successor: root.successor
        onTapped: root.tapped()
    }
}
