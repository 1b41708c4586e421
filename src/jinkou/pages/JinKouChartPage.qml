pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.Kit.Display
import Ovantu.JinKou

// The Jin Kou chart page: pushed on "/jinkou/detail" (app bar with the back
// control and the menu) or shown in place by the tab (the menu on the date
// header). Top to bottom: the header panel, the board or the single palace,
// the stars, the question and judgement fields and 保存.
HeaderPage {
    id: root

    // Space kept free at the bottom: in place, the tab's 重新/排盘 button
    // floats there (the tab host sets it).
    property real bottomRoom: 0

    // Route arguments {isNavigated, id, index, result}.
    property var routeArguments: ({})
    // The cast map the tab hands over in place.
    property var result: ({})
    readonly property alias chartState: pageState
    readonly property real leftMargin: pageState.isNavigated ? 180 : 110
    readonly property real bodyWidth: Math.max(280, root.width - root.leftMargin - 180)
    readonly property real boardSize: Math.min(root.bodyWidth, (root.Window.width > 0 ? root.Window.width : root.width) - 348)
    // The grey labels on the theme's panels.
    readonly property color labelGrey: Theme.mark("#7A7E83", Theme.dark)

    JinKouChartPageState {
        id: pageState
    }

    Component.onCompleted: pageState.initState(root.routeArguments ? root.routeArguments : ({}),
                                               root.result ? root.result : ({}))

    background: Rectangle { color: Theme.pageBackground }

    header: ChartAppBar {
        objectName: "appBar"
        title: "Ovantu排盘 金口诀排盘"
        shown: pageState.isNavigated
        PlainTapButton {
            objectName: "appBarMenu"
            width: 38
            height: 46
            onTapped: menuSheet.showMenuSheet()
            Text { anchors.centerIn: parent; text: "⋯"; font.pixelSize: 22; color: Theme.appBarForeground }
        }
    }

    component Panel: Rectangle {
        radius: 10
        color: Theme.primaryContainer
        Layout.fillWidth: true
    }

    PageScrollView {
        id: scroll
        anchors.fill: parent
        anchors.bottomMargin: root.bottomRoom
        // Rows scrolled up end at the app bar instead of drawing over it.
        clip: true

        ColumnLayout {
            x: root.leftMargin
            width: root.bodyWidth
            spacing: 10

            Item { implicitHeight: 4 }

            // The chart area: what 分享 turns into a picture.
            ColumnLayout {
                id: chartArea
                objectName: "chartArea"
                Layout.fillWidth: true
                spacing: 10

                Panel {
                    objectName: "headerPanel"
                    implicitHeight: headerColumn.implicitHeight + 8
                    ColumnLayout {
                        id: headerColumn
                        width: parent.width
                        y: 4
                        spacing: 4

                        ChartDateHeader {
                            objectName: "dateHeader"
                            Layout.fillWidth: true
                            // 干支 charts have no date; in place the row keeps the menu button.
                            visible: pageState.castType !== 2 || !pageState.isNavigated
                            text: pageState.castType === 2 ? "" : pageState.dateCaption
                            background: Theme.primaryContainer
                            textColour: Theme.contrastText
                            showButton: !pageState.isNavigated
                            onTextTapped: DebugLog.print("Button pressed!")
                            onButtonTapped: {
                                DebugLog.print("Button pressed!");
                                menuSheet.showMenuSheet();
                            }
                        }
                        Item { visible: pageState.castType === 2 && pageState.isNavigated; implicitHeight: 4 }

                        PillarHeader {
                            objectName: "pillarHeader"
                            Layout.fillWidth: true
                            pillarInfo: pageState.headerPillars
                            labelledLayout: !pageState.isSiZhiRC
                            background: Theme.primaryContainer
                            textColour: Theme.contrastText
                            onTapped: pageState.onPillarHeaderTap()
                            trailing: Column {
                                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                x: 8
                                spacing: 2
                                Row {
                                    spacing: 6
                                    Text { text: "四大空亡"; font.pixelSize: 16; color: root.labelGrey }
                                    Text { text: pageState.fourGreatVoid; font.pixelSize: 16; color: Theme.primary }
                                }
                                Row {
                                    Text { text: pageState.dataTypeText; font.pixelSize: 16; color: root.labelGrey }
                                    Item { width: 5; height: 1 }
                                    Text { text: "月将"; font.pixelSize: 16; color: root.labelGrey }
                                    Item { width: 1; height: 1 }
                                    Text { text: pageState.monthWillText; font.pixelSize: 16; color: Theme.primary }
                                }
                            }
                        }

                        Column {
                            objectName: "nianMingArea"
                            readonly property bool first: (pageState.nianMing1[0] ?? "") !== ""
                            readonly property bool second: (pageState.nianMing2[0] ?? "") !== ""
                            visible: first || second
                            Layout.leftMargin: 10
                            Layout.bottomMargin: 4
                            spacing: first && second ? 18 : 0
                            Repeater {
                                model: [pageState.nianMing1, pageState.nianMing2]
                                delegate: Row {
                                    id: nianMing
                                    required property var modelData
                                    required property int index
                                    visible: (nianMing.modelData[0] ?? "") !== ""
                                    spacing: 4
                                    Text { text: nianMing.index === 0 ? "年命一" : "年命二"; font.pixelSize: 14; color: Theme.contrastText }
                                    Text { text: nianMing.modelData[0] ?? ""; font.pixelSize: 14; color: Theme.contrastText }
                                    Text { text: (nianMing.modelData[1] ?? "") + (nianMing.modelData[2] ?? ""); font.pixelSize: 14; color: Theme.primary }
                                    Text { text: "行年"; font.pixelSize: 14; color: Theme.contrastText }
                                    Text { text: nianMing.modelData[3] ?? ""; font.pixelSize: 14; color: Theme.primary }
                                }
                            }
                        }
                    }
                }

                JinKouPalaceBoard {
                    id: board
                    objectName: "board"
                    visible: !pageState.isSingle
                    Layout.preferredWidth: root.boardSize
                    Layout.preferredHeight: !pageState.isSingle ? root.boardSize - 12 : 0
                    size: root.boardSize
                    cells: pageState.cells
                    chosenCell: pageState.chosenCell
                    chosenPosition: pageState.chosenPosition
                    ordinaryZiTi: Settings.ordinaryZiTi
                    // The single palace stands in for the board, and back.
                    successor: singlePalace
                    onPalaceTapped: cell => pageState.onPalaceTap(cell)
                    onCentreTapped: pageState.onCenterBoxTap()
                }
                JinKouSinglePalace {
                    id: singlePalace
                    objectName: "singlePalace"
                    visible: pageState.isSingle
                    Layout.preferredWidth: root.boardSize
                    position: pageState.chosenPosition
                    ordinaryZiTi: Settings.ordinaryZiTi
                    successor: board
                    onTapped: pageState.onSinglePalaceTap()
                }

                Panel {
                    objectName: "starPanel"
                    Layout.fillWidth: false
                    Layout.preferredWidth: root.boardSize
                    implicitHeight: starColumn.implicitHeight + 24
                    Column {
                        id: starColumn
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6
                        Repeater {
                            model: pageState.starRows
                            delegate: Row {
                                id: starRow
                                required property var modelData
                                width: starColumn.width
                                spacing: 8
                                Text { id: starLabel; text: starRow.modelData.label; font.pixelSize: 14; color: Theme.contrastText }
                                Flow {
                                    width: starRow.width - starLabel.width - 8
                                    spacing: 4
                                    Repeater {
                                        model: starRow.modelData.items
                                        delegate: Text {
                                            required property string modelData
                                            text: modelData
                                            font.pixelSize: 14
                                            color: "#AFAEB1"
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                LimitedTextField {
                    objectName: "questionField"
                    Layout.fillWidth: true
                    label: "所问之事"
                    maxLength: 250
                    maxLines: 20
                    text: pageState.questionText
                    onEdited: (t) => pageState.questionText = t
                }
            }

            LimitedTextField {
                objectName: "judgementField"
                Layout.fillWidth: true
                label: "断语、分析"
                maxLength: 510
                maxLines: 50
                text: pageState.judgementText
                onEdited: (t) => pageState.judgementText = t
            }

            Item { implicitHeight: 30 }
            PanelButton {
                objectName: "saveButton"
                Layout.fillWidth: true
                label: "保存"
                // 保存 waits for the case's load and for its own request.
                enabled: pageState.canSave
                onTapped: pageState.saveCase()
            }
            Item { implicitHeight: 40 }
        }
    }

    JinKouMenuSheet {
        id: menuSheet
        covered: calendarSheet.visible || shareDialog.visible
        objectName: "menuSheet"
        chartState: pageState
        onCalendarRequested: calendarSheet.showCalendarSheet()
        sharing: capture.busy
        onShareRequested: capture.capture(chartArea)
    }
    CalendarSheet { id: calendarSheet }
    ChartCapture {
        id: capture
        onCaptured: (png, none) => shareDialog.showShareImageDialog(png, none, false, !pageState.isNavigated,
                                                                    pageState.shareTitle)
    }
    ShareImageDialog { id: shareDialog; objectName: "shareDialog" }
}
