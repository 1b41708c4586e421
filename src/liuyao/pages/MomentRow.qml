pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls

// A moment row of an input panel ("时间" or "真时"): a tap on the label and
// text opens its sheet (`tapped`); only the radio beside it, when the row has
// one (`radioValue` >= 0), reports a choice (`radioSelected`).
RowLayout {
    id: root

    property string label
    property string value
    property color textColour: "#212121"
    property int radioValue: -1
    property int selectedValue: 0
    signal tapped()
    signal radioSelected(int value)

    Layout.fillWidth: true

    PlainTapButton {
        objectName: "momentRowText"
        Layout.fillWidth: true
        onTapped: root.tapped()
        RowLayout {
            width: root.width - (radio.visible ? radio.width + root.spacing : 0)
            Text { text: root.label + "："; font.bold: true; font.pixelSize: 15; color: root.textColour }
            Text { text: root.value; font.pixelSize: 15; color: root.textColour; Layout.fillWidth: true }
        }
    }
    RadioDot {
        id: radio
        objectName: "momentRowRadio"
        visible: root.radioValue >= 0
        checkable: false
        autoExclusive: false
        checked: root.selectedValue === root.radioValue
        onClicked: root.radioSelected(root.radioValue)
    }
}
