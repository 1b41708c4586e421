pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The two-hour steps of a chart page's menu, in one look on every page: three
// small bordered buttons side by side, 24 high with rounded ends and a thin
// grey border: an arrow pointing back (two hours earlier), "恢复" (the moment
// the page was opened with) and the same arrow turned by half a turn (two
// hours later).
Row {
    id: root

    property color textColour: Theme.onSurface

    signal earlier()
    signal restore()
    signal later()

    spacing: 16

    component StepButton: PlainTapButton {
        id: step
        property string label
        property real turn: 0
        focusRadius: 12
        Rectangle {
            width: Math.max(48, caption.implicitWidth + 24)
            height: 24
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: "#9E9E9E"
            Text {
                id: caption
                anchors.centerIn: parent
                text: step.label
                rotation: step.turn
                font.pixelSize: 14
                color: root.textColour
            }
        }
    }

    StepButton { objectName: "castEarlier"; label: "←"; onTapped: root.earlier() }
    StepButton { objectName: "castRestore"; label: "恢复"; onTapped: root.restore() }
    StepButton { objectName: "castLater"; label: "←"; turn: 180; onTapped: root.later() }
}
