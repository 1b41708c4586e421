pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.LiuRen

// The 直指 sheet: the commentary of the chart's lesson, rising from the bottom
// edge over a dimmed page; closed by ✕, Escape, a tap outside or a downward
// drag of its title bar.
BottomSheet {
    id: root
    property var siKe: []

    function openOn(lessons: var): void {
        root.siKe = lessons;
        lessonState.initState();
        root.open();
    }

    LiuRenLessonViewState {
        id: lessonState
        siKe: root.siKe
    }

    // The keys open on the commentary, which the arrow keys scroll.
    showsOnly: true

    height: Math.min(700, parent ? parent.height * 0.9 : 700)
    // The commentary's cards keep their light paper in both themes; the
    // sheet and its title follow the theme.
    sheetColour: Theme.pageBackground
    cornerRadius: 10

    Item {
        anchors.fill: parent
        Item {
            id: titleBar
            objectName: "titleBar"
            width: parent.width
            height: 48
            // A downward drag on the title bar closes the sheet as 关闭 does.
            DragHandler {
                id: pull
                target: null
                xAxis.enabled: false
                property real pulled: 0
                onTranslationChanged: pull.pulled = pull.translation.y
                onActiveChanged: {
                    if (!pull.active && pull.pulled > 60)
                        root.close();
                    if (!pull.active)
                        pull.pulled = 0;
                }
            }
            QQC2.Label { anchors.centerIn: parent; text: "直指"; font.pixelSize: 17 }
            PlainTapButton {
                objectName: "closeButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width / 10
                height: parent.height
                Text {
                    text: "✕"
                    font.pixelSize: 20
                    color: "#888888"
                }
                onTapped: root.close()
            }
        }
        Flickable {
            id: body
            anchors.top: titleBar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            contentHeight: bodyColumn.implicitHeight + 40
            Column {
                id: bodyColumn
                width: body.width
                spacing: 0
                Rectangle {
                    width: parent.width
                    height: rowsColumn.implicitHeight + 16
                    color: "#f7f3ea"
                    Column {
                        id: rowsColumn
                        x: 10; y: 8
                        width: parent.width - 20
                        Repeater {
                            model: lessonState.rows
                            delegate: Text {
                                required property var modelData
                                width: rowsColumn.width
                                wrapMode: Text.Wrap
                                textFormat: Text.StyledText
                                font.pixelSize: 16
                                text: "<font color='#C23B22'>" + modelData.label + "</font>"
                                      + "<font color='#333333'>" + modelData.text + "</font>"
                            }
                        }
                    }
                }
                Item { width: 1; height: 10 }
                Rectangle {
                    width: parent.width
                    height: readingsColumn.implicitHeight + 16
                    radius: 10
                    color: "#f7f3ea"
                    Column {
                        id: readingsColumn
                        x: 10; y: 8
                        width: parent.width - 20
                        Repeater {
                            model: lessonState.readings
                            delegate: Text {
                                required property var modelData
                                width: readingsColumn.width
                                wrapMode: Text.Wrap
                                textFormat: Text.StyledText
                                font.pixelSize: 16
                                text: "<font color='#C23B22'>" + modelData.subject + ": </font>"
                                      + "<font color='#333333'>" + modelData.reading + "</font>"
                            }
                        }
                    }
                }
            }
        }
        WheelScroll {
            anchors.fill: body
            flickable: body
        }
    }
}
