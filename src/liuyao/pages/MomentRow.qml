pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls

// A moment row of an input panel ("时间" or "真时"): a tap on the label and
// text opens its sheet (`tapped`). Inside a MomentChoice the row leaves room
// at its end (`radioRoom`) for the radio the choice lays over it.
RowLayout {
    id: root

    property string label
    property string value
    property color textColour: "#212121"
    property bool radioRoom: false
    signal tapped()

    Layout.fillWidth: true

    PlainTapButton {
        objectName: "momentRowText"
        Layout.fillWidth: true
        onTapped: root.tapped()
        RowLayout {
            width: root.width - (root.radioRoom ? room.width + root.spacing : 0)
            Text { text: root.label + "："; font.bold: true; font.pixelSize: 15; color: root.textColour }
            Text { text: root.value; font.pixelSize: 15; color: root.textColour; Layout.fillWidth: true }
        }
    }
    Item {
        id: room
        visible: root.radioRoom
        implicitWidth: 20
        implicitHeight: 20
    }
}
