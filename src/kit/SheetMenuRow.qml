pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// An entry of a chart page's menu sheet (日历, 复制, 分享 …): a full-width row
// with its label centred and a thin line beneath; a row that ignores taps is
// drawn faded.
PlainTapButton {
    id: root

    property string label
    property color textColour: Theme.onSurface

    implicitWidth: 200
    implicitHeight: 48

    Item {
        width: root.width
        height: root.height
        Text {
            anchors.centerIn: parent
            text: root.label
            font.pixelSize: 16
            color: root.textColour
            opacity: root.enabled ? 1 : 0.4
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.outlineVariant
        }
    }
}
