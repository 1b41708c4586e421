pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls

// The 时间 and 真时 rows of an input form with the two radios that choose the
// moment cast from. The rows are its content, laid out top to bottom (the
// first is 时间, the second 真时); each opens its own sheet. The radios lie
// over the rows' right ends (`radioInset` in from the edge, where a row
// leaves room for them) and are one Tab stop after both rows: Tab enters at
// the chosen one, the arrow keys move between them, Space or Enter chooses.
Item {
    id: root

    // 0: the clock time, 1: the true solar time.
    property int value: 0
    property real radioInset: 0
    property alias spacing: rows.spacing
    default property alias content: rows.data
    signal chosen(int value)

    Layout.fillWidth: true
    implicitWidth: rows.implicitWidth
    implicitHeight: rows.implicitHeight

    ColumnLayout {
        id: rows
        width: root.width
        spacing: 0
    }

    FocusGroup {
        objectName: "momentGroup"
        anchors.fill: rows
        Repeater {
            model: ["timeRadio", "trueSolarRadio"]
            RadioDot {
                id: radio
                required property string modelData
                required property int index
                readonly property Item row: rows.children.length > radio.index ? rows.children[radio.index] : null
                objectName: radio.modelData
                visible: radio.row !== null && radio.row.visible
                x: radio.row ? radio.row.x + radio.row.width - root.radioInset - radio.width : 0
                y: radio.row ? radio.row.y + (radio.row.height - radio.height) / 2 : 0
                checkable: false
                autoExclusive: false
                checked: root.value === radio.index
                onClicked: root.chosen(radio.index)
            }
        }
    }
}
