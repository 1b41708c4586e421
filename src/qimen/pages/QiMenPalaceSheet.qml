pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls
import Ovantu.QiMen

// The interpretation texts of one palace: its name as title, then one
// rounded box per entry ("name：" in the primary colour, then the text).
Item {
    id: root

    readonly property alias state: sheetState
    signal closeRequested()

    QiMenPalaceSheetState {
        id: sheetState
    }

    // Rounded top corners only: the lower half of the radius is covered.
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.surface
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 10
            color: parent.color
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            PlainTapButton {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 48
                onTapped: root.closeRequested()
                Text {
                    text: "‹"
                    font.pixelSize: 22
                    color: Theme.contrastText
                }
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: sheetState.palaceName
                font.pixelSize: 16
                color: Theme.contrastText
            }
            PlainTapButton {
                objectName: "closeButton"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 48
                onTapped: root.closeRequested()
                Text {
                    text: "✕"
                    font.pixelSize: 20
                    color: "#9E9E9E"
                }
            }
            Item { width: 8 }
        }
        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            clip: true
            spacing: 8
            // Margins, not a header and footer item: under the bound
            // component rule those would be components the view cannot build.
            topMargin: 8
            bottomMargin: 50
            model: sheetState.entries
            delegate: Rectangle {
                id: entry
                required property var modelData
                width: ListView.view.width
                height: entryText.implicitHeight + 28
                radius: 10
                color: Theme.primaryContainer
                Text {
                    id: entryText
                    x: 10
                    y: 14
                    width: parent.width - 20
                    wrapMode: Text.Wrap
                    textFormat: Text.StyledText
                    font.pixelSize: 16
                    color: Theme.inverseSurface
                    text: "<font color='" + Theme.primary + "'>" + entry.modelData.name + "：</font>"
                          + entry.modelData.content
                }
            }
        }
    }

    // The wheel and the keys scroll the texts (over the list, not in it: the
    // list hands its focus to its current entry).
    WheelScroll {
        x: list.x
        y: list.y
        width: list.width
        height: list.height
        flickable: list
    }
}
