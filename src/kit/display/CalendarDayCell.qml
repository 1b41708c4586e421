pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// One day of the month grid: the day number and under it the solar term or
// the lunar day, in a box with the look's decoration; a small 休 / 班 marks a
// public holiday's day off or make-up working day.
Item {
    id: root

    required property int dayNumber
    required property string secondLine
    required property bool isTerm
    required property string holidayMark
    property color dayNumberColour: "#333333"
    property color lunarColour: "#666666"
    property color termColour: "#34A471"
    property color backgroundColour: "transparent"
    property color borderColour: "transparent"
    property real borderWidth: 0
    property real radius: 0
    property bool compact: false
    property real widthFactor: 1
    property real heightFactor: 1
    // The key cursor of the month grid is on this day: the shared focus
    // mark rings its box.
    property bool keyMarked: false

    Rectangle {
        id: box
        // Centred in its slot: on a wide window the slots are much wider than
        // the box, and a box pinned to the slot's right edge drifts away from
        // its weekday label.
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.compact ? 44 : 44 * root.widthFactor
        height: root.compact ? 44 : 36 * root.heightFactor
        color: root.backgroundColour
        border.color: root.borderColour
        border.width: root.borderWidth
        radius: root.radius

        Column {
            anchors.centerIn: parent
            spacing: 5

            Text {
                id: number
                anchors.horizontalCenter: parent.horizontalCenter
                text: String(root.dayNumber)
                color: root.dayNumberColour
                font.pixelSize: root.compact ? 18 : 32
                lineHeight: 0.85
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.secondLine
                color: root.isTerm ? root.termColour : root.lunarColour
                font.pixelSize: root.compact ? 8 : 16
            }
        }

        Text {
            objectName: "holidayMark"
            visible: root.holidayMark !== ""
            // Just right of the day number, so it never covers a digit.
            x: box.width / 2 + number.implicitWidth / 2 + 1
            y: 2
            text: root.holidayMark
            color: Theme.mark(root.holidayMark === "班" ? "#5C6BC0" : "#D53023", Theme.dark)
            font.pixelSize: root.compact ? 8 : 12
        }

        FocusMark {
            shown: root.keyMarked
            radius: Math.max(4, root.radius)
        }
    }
}
