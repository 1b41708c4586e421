pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls

// A 46-high row of an input page's card: its label, its value and the
// controls it trails (a radio, a tick box, a dice). A row that opens a picker
// (`tappable`) lies over one button: a tap anywhere on it that the trailing
// controls do not take, or Space or Enter once Tab has reached it, reports
// `tapped`, and the shared focus mark rings the row. A row of options only
// holds its controls and is no stop of its own. Inside a MomentChoice the row
// leaves room at its end (`radioRoom`) for the radio the choice lays over it.
Rectangle {
    id: root

    required property string label
    property string value: ""
    property bool tappable: true
    property color textColour: Theme.onSurface
    property color valueColour: root.textColour
    property font labelFont: Qt.font({ pixelSize: 16 })
    property real trailingSpacing: 6
    property bool radioRoom: false
    default property alias trailing: trailingBox.data
    signal tapped()

    Layout.fillWidth: true
    implicitHeight: 46
    radius: 8

    PlainTapButton {
        objectName: "rowButton"
        anchors.fill: parent
        visible: root.tappable
        focusRadius: root.radius
        onTapped: root.tapped()
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        Text {
            text: root.label
            font: root.labelFont
            color: root.textColour
            Layout.preferredWidth: 56
        }
        Text {
            text: root.value
            font.pixelSize: 15
            color: root.valueColour
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
        Row {
            id: trailingBox
            spacing: root.trailingSpacing
            Layout.alignment: Qt.AlignVCenter
        }
        Item {
            visible: root.radioRoom
            implicitWidth: 20
            implicitHeight: 20
        }
    }
}
