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

    // The row is one row of its menu: Up and Down leave it for the row above
    // or below, as they walk the other rows (round the sheet, which fences
    // the chain); Left and Right move between its buttons. Tab visits each.
    function leave(forward: bool): void {
        const from = forward ? stepLater : stepEarlier;
        const next = from.nextItemInFocusChain(forward);
        if (next && next !== from)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }
    function move(step: Item, forward: bool): void {
        const row = [stepEarlier, stepRestore, stepLater];
        const to = row.indexOf(step) + (forward ? 1 : -1);
        if (to >= 0 && to < row.length)
            row[to].forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }

    component StepButton: PlainTapButton {
        id: step
        property string label
        property real turn: 0
        focusRadius: 12
        Keys.onUpPressed: root.leave(false)
        Keys.onDownPressed: root.leave(true)
        Keys.onLeftPressed: root.move(step, false)
        Keys.onRightPressed: root.move(step, true)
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

    // Each step casts the chart anew: a held Enter steps once.
    ChangeHold { id: stepChange; visible: false }

    StepButton { id: stepEarlier; objectName: "castEarlier"; label: "←"; onTapped: { stepChange.instant(); root.earlier(); } }
    StepButton { id: stepRestore; objectName: "castRestore"; label: "恢复"; onTapped: { stepChange.instant(); root.restore(); } }
    StepButton { id: stepLater; objectName: "castLater"; label: "←"; turn: 180; onTapped: { stepChange.instant(); root.later(); } }
}
