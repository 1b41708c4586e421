pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.Kit.Display
import Ovantu.Hexagram
import Ovantu.MeiHua.Pages

// The Mei Hua chart page: pushed on "/meihua/detail" (an app bar with back and
// more) or built in place by the 梅花 tab (the more button on the date header).
// Top to bottom: the header card (date, pillars with the method label, the
// 策数/轨数 row, the chips), the hexagram tiles, the Liu Yao table, the
// question field (the end of the share picture), the analysis field, 保存 and
// the inline hexagram texts. Everything shown comes from MieHuaPageState.
HeaderPage {
    id: root

    // Space kept free at the bottom: in place, the tab's 重新/排盘 button
    // floats there (the tab host sets it).
    property real bottomRoom: 0

    // Route arguments {isNavigated, id, index, result}.
    property var routeArguments: ({})
    // The panel result the tab hands over in place.
    property var result: ({})
    readonly property alias chartState: pageState
    readonly property bool navigated: pageState.isNavigated
    readonly property real leftMargin: root.navigated ? 180 : 110
    readonly property real bodyWidth: Math.max(320, root.width - root.leftMargin - 180)
    readonly property color chartTextColor: Theme.dark ? "#E6E1E5" : "#212121"
    readonly property color grey: "#9E9E9E"

    MieHuaPageState {
        id: pageState
        onHexagramTextRequested: (key, marks) => textSheet.showText(key, marks)
    }

    Component.onCompleted: pageState.initState(root.routeArguments ? root.routeArguments : ({}),
                                               root.result ? root.result : ({}))

    function openMoreSheet(): void {
        moreSheet.showMoreSheet();
    }

    // 分享: the captured region as a picture, offset when shown in place.
    function shareChart(): void {
        capture.capture(chartArea);
    }

    background: Rectangle {
        color: Theme.pageBackground
    }

    header: ChartAppBar {
        objectName: "appBar"
        title: "Ovantu排盘 梅花排盘"
        shown: root.navigated
        popResult: true
        PlainTapButton {
            objectName: "appBarMore"
            width: 38
            height: 46
            onTapped: root.openMoreSheet()
            Text { text: "⋯"; font.pixelSize: 22; color: Theme.appBarForeground }
        }
    }

    PageScrollView {
        id: scroll
        objectName: "scroller"
        anchors.fill: parent
        anchors.bottomMargin: root.bottomRoom
        // Rows scrolled up end at the app bar instead of drawing over it.
        clip: true

        ColumnLayout {
            x: root.leftMargin
            width: root.bodyWidth
            spacing: 10

            Item { implicitHeight: 4 }

            // The captured region: what 分享 turns into a picture.
            ColumnLayout {
                id: chartArea
                objectName: "chartArea"
                Layout.fillWidth: true
                spacing: 10

                Rectangle {
                    objectName: "headerCard"
                    Layout.fillWidth: true
                    radius: 10
                    color: Theme.primaryContainer
                    implicitHeight: headerColumn.implicitHeight + 8
                    ColumnLayout {
                        id: headerColumn
                        width: parent.width
                        y: 4
                        spacing: 4

                        ChartDateHeader {
                            objectName: "dateHeader"
                            Layout.fillWidth: true
                            text: pageState.dateCaption
                            background: Theme.primaryContainer
                            textColour: Theme.contrastText
                            showButton: !root.navigated
                            onButtonTapped: {
                                DebugLog.print("Button pressed!");
                                root.openMoreSheet();
                            }
                        }
                        PillarHeader {
                            objectName: "pillarHeader"
                            Layout.fillWidth: true
                            pillarInfo: pageState.pillarInfo
                            labelledLayout: !pageState.isSiZhiRC
                            background: Theme.primaryContainer
                            textColour: Theme.contrastText
                            onTapped: pageState.togglePillarLayout()
                            trailing: Text {
                                objectName: "methodLabel"
                                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                x: 8
                                text: pageState.methodLabel
                                font.pixelSize: 16
                                color: root.grey
                            }
                        }
                        Row {
                            objectName: "ceGuiRow"
                            visible: pageState.isShowCeGui
                            Layout.leftMargin: 10
                            spacing: 8
                            Repeater {
                                model: pageState.ceGuiRow
                                Text {
                                    required property string modelData
                                    required property int index
                                    text: modelData
                                    font.pixelSize: 15
                                    color: index % 2 === 0 ? Theme.contrastText : Theme.primary
                                }
                            }
                        }
                        // The chips are one Tab stop; the arrow keys move
                        // between them.
                        FocusGroup {
                            Layout.leftMargin: 10
                            Layout.bottomMargin: 6
                            Row {
                                objectName: "chipRow"
                                spacing: 10
                                MeiHuaOptionChip {
                                    objectName: "chipColor"
                                    label: "颜色"
                                    borderColour: pageState.isColor ? Theme.primary : root.grey
                                    textColour: borderColour
                                    onTapped: pageState.toggleColor()
                                }
                                MeiHuaOptionChip {
                                    objectName: "chipZhbcz"
                                    label: "错综"
                                    borderColour: pageState.isZhbcz ? Theme.primary : root.grey
                                    textColour: borderColour
                                    onTapped: pageState.toggleZhbcz()
                                }
                                MeiHuaOptionChip {
                                    objectName: "chipCanGua"
                                    label: "参卦"
                                    borderColour: pageState.isCanGua ? Theme.primary : root.grey
                                    textColour: borderColour
                                    onTapped: pageState.onCanGuaChip()
                                }
                                MeiHuaOptionChip {
                                    objectName: "chipGwView"
                                    label: "宫位"
                                    borderColour: pageState.isGwView ? Theme.primary : root.grey
                                    textColour: borderColour
                                    onTapped: pageState.toggleGwView()
                                }
                                MeiHuaOptionChip {
                                    objectName: "chipGrowth"
                                    label: "长生"
                                    onTapped: growthSheet.showFor(pageState.pillarInfo[4] ?? "甲")
                                }
                            }
                        }
                    }
                }

                MeiHuaHexagramRow {
                    objectName: "hexagramRow"
                    Layout.fillWidth: true
                    color: Theme.primaryContainer
                    tiles: pageState.tiles
                    showPalace: pageState.isGwView
                    lineColour: root.chartTextColor
                    textColour: Theme.contrastText
                    fontFamily: pageState.tileFontFamily
                    onTileTapped: role => pageState.openHexagramText(role)
                }

                Rectangle {
                    objectName: "liuYaoCard"
                    visible: pageState.isShowLiuYao && pageState.hasLiuYaoChart
                    Layout.fillWidth: true
                    radius: 10
                    color: Theme.primaryContainer
                    implicitHeight: pageState.isShowLiuYao && pageState.hasLiuYaoChart ? liuYaoTable.implicitHeight + 16 : 0
                    MeiHuaLiuYaoTable {
                        id: liuYaoTable
                        objectName: "liuYaoTable"
                        x: 10
                        y: 8
                        mainEntry: pageState.zhuGuaArrText
                        changedEntry: pageState.bianYaoArrText
                        lineColour: root.chartTextColor
                        textColour: Theme.contrastText
                        titleColour: Theme.primary
                    }
                }

                LimitedTextField {
                    id: questionField
                    objectName: "questionField"
                    Layout.fillWidth: true
                    floatingLabel: true
                    label: "所问之事"
                    labelColour: root.grey
                    textColour: Theme.contrastText
                    maxLength: 250
                    maxLines: 10
                    text: pageState.question
                    onEdited: (t) => pageState.question = t
                }
            }

            LimitedTextField {
                objectName: "analysisField"
                Layout.fillWidth: true
                floatingLabel: true
                label: "断语、分析"
                labelColour: root.grey
                textColour: Theme.contrastText
                maxLength: 510
                maxLines: 25
                text: pageState.analysis
                onEdited: (t) => pageState.analysis = t
            }

            Item { implicitHeight: 20 }
            PanelButton {
                objectName: "saveButton"
                Layout.fillWidth: true
                label: "保存"
                // 保存 waits for the case's load and for its own request.
                enabled: pageState.canSave
                onTapped: pageState.saveCase()
            }

            Item {
                objectName: "inlineTexts"
                visible: Settings.isYcDirectView
                Layout.fillWidth: true
                implicitHeight: Settings.isYcDirectView ? 1000 : 0
                clip: true
                HexagramTextPanel {
                    width: parent.width
                    hexagramKey: pageState.inlineTextKey
                    marks: pageState.inlineTextMarks
                }
            }
            Item { implicitHeight: 40 }
        }
    }

    MieHuaMoreSheet {
        id: moreSheet
        covered: calendarSheet.visible || shareDialog.visible
        objectName: "moreSheet"
        chartState: pageState
        onCalendarRequested: calendarSheet.showCalendarSheet()
        sharing: capture.busy
        onShareRequested: root.shareChart()
    }
    CalendarSheet { id: calendarSheet }
    ChartCapture {
        id: capture
        onCaptured: (png, none) => shareDialog.showShareImageDialog(png, none, false, !root.navigated,
                                                                    pageState.shareTitle)
    }
    ShareImageDialog { id: shareDialog; objectName: "shareDialog" }

    // A tile's texts when they are not shown inline: a sheet 700 high.
    BottomSheet {
        id: textSheet
        objectName: "textSheet"
        property string key: "111111"
        property var marks: []
        function showText(key: string, marks: var): void {
            textSheet.key = key;
            textSheet.marks = marks;
            textLoader.setSource("qrc:/qt/qml/Ovantu/Hexagram/HexagramTextPage.qml",
                                 { "hexagramKey": key, "marks": marks });
            textSheet.open();
        }
        height: Math.min(700, root.height)
        sheetColour: Theme.pageBackground
        cornerRadius: 10
        // The keys open on the texts, which the arrow keys scroll.
        showsOnly: true
        Loader {
            id: textLoader
            objectName: "textLoader"
            anchors.fill: parent
            onLoaded: item.closeRequested.connect(textSheet.close)
        }
    }

    // The growth stages of the day stem.
    BottomSheet {
        id: growthSheet
        objectName: "growthSheet"
        property string stem: "甲"
        function showFor(stem: string): void {
            growthSheet.stem = stem;
            growthLoader.setSource("qrc:/qt/qml/Ovantu/Kit/Display/GrowthStagePanel.qml", { "stem": stem });
            growthSheet.open();
        }
        height: Math.min(growthLoader.item ? growthLoader.item.implicitHeight + 24 : 320, root.height)
        sheetColour: Theme.surface
        cornerRadius: 10
        Loader {
            id: growthLoader
            x: 12
            y: 12
            width: parent.width - 24
        }
    }
}
