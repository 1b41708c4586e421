pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.Kit.Display
import Ovantu.BaZi.Pages

// The BaZi chart page: the upper block (date header, column headings, 主星,
// the pillars and their hidden stems) stays put; below it the rows from 空亡
// on, the luck and flow lists and the two text fields scroll. Pushed on
// "/bazi/detail" it has an app bar; in its tab it has the more button on the
// date header instead. Everything shown comes from BaZiChartPageState.
HeaderPage {
    id: root

    // Space kept free at the bottom: in place, the tab's 重新/排盘 button
    // floats there (the tab host sets it).
    property real bottomRoom: 0

    property var routeArguments: ({})
    // The cast map {dateTime, xb} the tab hands over.
    property var result: ({})
    readonly property alias chartState: pageState
    readonly property bool navigated: pageState.isNavigated
    readonly property real chartLeftInset: root.navigated ? 180 : 110
    readonly property real chartRightInset: 180
    readonly property real blockWidth: Math.max(0, root.width - root.chartLeftInset - root.chartRightInset)

    // Bands and the texts on them. Rows that show five-element colours sit on a
    // light band in both themes, so the colours stay readable; the other bands
    // and their texts follow the theme.
    readonly property color themeText: Theme.dark ? "#E6E1E5" : "#313033"
    readonly property color themeGrey: Theme.dark ? "#ABABAB" : "#777777"
    readonly property color inkText: "#313033"
    readonly property color inkGrey: "#777777"
    readonly property color elementBand: Theme.dark ? "#F4F1EA" : Theme.primaryContainer
    readonly property color elementPaleBand: Theme.dark ? "#EAE6DE" : Theme.paleSurface
    readonly property color pickColour: Theme.dark ? "#D9D4C8" : Theme.lineGrey

    BaZiChartPageState {
        id: pageState
    }

    Component.onCompleted: pageState.initState(root.routeArguments ? root.routeArguments : ({}),
                                               root.result ? root.result : ({}))

    function openMoreSheet(): void {
        moreSheet.open();
    }

    // The share picture: the upper block, then the lower one, one after the
    // other; a tap while they are taken does nothing.
    function shareChart(): void {
        capture.capture(upperCapture, lowerCapture);
    }
    ChartCapture {
        id: capture
        onCaptured: (upper, lower) => shareDialog.showShareImageDialog(upper, lower, true, !root.navigated, "八字排盘")
    }

    background: Rectangle {
        color: Theme.pageBackground
    }

    header: ChartAppBar {
        objectName: "appBar"
        title: "Ovantu排盘 八字排盘"
        shown: root.navigated
        PlainTapButton {
            objectName: "appBarMore"
            width: 38
            height: 46
            onTapped: root.openMoreSheet()
            Text { text: "⋯"; font.pixelSize: 22; color: Theme.appBarForeground }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: root.bottomRoom
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: upperCapture.height

            Column {
                id: upperCapture
                objectName: "upperCapture"
                x: root.chartLeftInset
                width: root.blockWidth

                SectionHeaderRow {
                    objectName: "dateHeader"
                    width: parent.width
                    text: pageState.dateCaption
                    background: Theme.primaryContainer
                    textColour: root.themeText
                    showButton: !root.navigated
                    onButtonTapped: {
                        DebugLog.print("Button pressed!");
                        root.openMoreSheet();
                    }
                }
                BaZiTableRow {
                    rowName: "header"
                    width: parent.width
                    label: "\u3000\u3000"
                    labelColour: root.themeText
                    color: Theme.paleSurface
                    cells: ["年柱", "月柱", "日柱", "时柱", pageState.daYunViewText, "流年", "流月", "流日", "流时"]
                    cellColour: function(c) { return root.themeGrey; }
                    textColour: root.themeText
                    greyColour: root.themeGrey
                    showColumn6: pageState.showLiuYueColumn
                    showColumn7: pageState.showLiuRiColumn
                    showColumn8: pageState.showLiuShiColumn
                }
                BaZiTableRow {
                    rowName: "zhuXing"
                    width: parent.width
                    label: "主星"
                    color: Theme.primaryContainer
                    cells: pageState.zhuXing
                    cellColour: function(c) { return c < 4 ? root.themeText : root.themeGrey; }
                    textColour: root.themeText
                    greyColour: root.themeGrey
                    showColumn6: pageState.showLiuYueColumn
                    showColumn7: pageState.showLiuRiColumn
                    showColumn8: pageState.showLiuShiColumn
                }
                BaZiTableRow {
                    rowName: "pillar"
                    width: parent.width
                    label: pageState.pillarLabel
                    kind: "pillar"
                    boldNatal: true
                    natalDivider: true
                    color: root.elementBand
                    cells: pageState.baZiInfo
                    textColour: root.inkText
                    greyColour: root.inkGrey
                    showColumn6: pageState.showLiuYueColumn
                    showColumn7: pageState.showLiuRiColumn
                    showColumn8: pageState.showLiuShiColumn
                }
                BaZiTableRow {
                    rowName: "cangGan"
                    width: parent.width
                    label: "藏干"
                    kind: "hidden"
                    color: root.elementPaleBand
                    cells: pageState.cangGan
                    textColour: root.inkText
                    greyColour: root.inkGrey
                    showColumn6: pageState.showLiuYueColumn
                    showColumn7: pageState.showLiuRiColumn
                    showColumn8: pageState.showLiuShiColumn
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "scroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: lowerColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            QQC2.ScrollBar.vertical: PageScrollBar {}

            Column {
                id: lowerColumn
                x: root.chartLeftInset
                width: root.blockWidth

                Column {
                    id: lowerCapture
                    objectName: "lowerCapture"
                    width: parent.width

                    BaZiTableRow {
                        rowName: "kongWang"
                        width: parent.width
                        label: "空亡"
                        color: Theme.softSurface
                        cells: pageState.kongWang
                        cellColour: function(c) { return root.themeGrey; }
                        textColour: root.themeText
                        greyColour: root.themeGrey
                        showColumn6: pageState.showLiuYueColumn
                        showColumn7: pageState.showLiuRiColumn
                        showColumn8: pageState.showLiuShiColumn
                    }
                    BaZiTableRow {
                        rowName: "xingYun"
                        width: parent.width
                        label: "星运"
                        color: Theme.paleSurface
                        cells: pageState.xingYun
                        cellColour: function(c) { return root.themeGrey; }
                        textColour: root.themeText
                        greyColour: root.themeGrey
                        showColumn6: pageState.showLiuYueColumn
                        showColumn7: pageState.showLiuRiColumn
                        showColumn8: pageState.showLiuShiColumn
                    }
                    BaZiTableRow {
                        rowName: "ziZuo"
                        width: parent.width
                        label: "自坐"
                        color: Theme.softSurface
                        cells: pageState.ziZuo
                        cellColour: function(c) { return root.themeGrey; }
                        textColour: root.themeText
                        greyColour: root.themeGrey
                        showColumn6: pageState.showLiuYueColumn
                        showColumn7: pageState.showLiuRiColumn
                        showColumn8: pageState.showLiuShiColumn
                    }
                    BaZiTableRow {
                        rowName: "naYin"
                        width: parent.width
                        label: "纳音"
                        color: Theme.paleSurface
                        cells: pageState.naYin
                        textSize: pageState.showLiuYueColumn && pageState.showLiuRiColumn && pageState.showLiuShiColumn ? 11 : 12
                        cellColour: function(c) { return root.themeGrey; }
                        textColour: root.themeText
                        greyColour: root.themeGrey
                        showColumn6: pageState.showLiuYueColumn
                        showColumn7: pageState.showLiuRiColumn
                        showColumn8: pageState.showLiuShiColumn
                    }
                    BaZiTableRow {
                        rowName: "shenSha"
                        width: parent.width
                        label: "神煞"
                        labelTappable: true
                        kind: "stars"
                        singleStar: Settings.isSingleRowShenSha
                        color: Theme.softSurface
                        cells: pageState.shenSha
                        textSize: !pageState.showLiuYueColumn ? 12 : !pageState.showLiuRiColumn ? 11
                                  : !pageState.showLiuShiColumn ? 10 : 9
                        textColour: root.themeText
                        greyColour: root.themeGrey
                        showColumn6: pageState.showLiuYueColumn
                        showColumn7: pageState.showLiuRiColumn
                        showColumn8: pageState.showLiuShiColumn
                        onLabelTapped: pageState.toggleSingleRowShenSha()
                    }
                    // 胎元, 胎息, 命宫, 身宫
                    Rectangle {
                        objectName: "attachLine"
                        width: parent.width
                        height: attachRow.implicitHeight + 8
                        color: Theme.themeSurface
                        Row {
                            id: attachRow
                            anchors.centerIn: parent
                            spacing: 16
                            Repeater {
                                model: ["胎元:", "胎息:", "命宫:", "身宫:"]
                                Text {
                                    required property string modelData
                                    required property int index
                                    text: modelData + (pageState.baZiAttachInfo[index] ?? "")
                                    font.pixelSize: 14
                                    color: root.themeGrey
                                }
                            }
                        }
                    }
                    // Luck start and ruling stem
                    Rectangle {
                        objectName: "siMingLine"
                        width: parent.width
                        height: Math.max(qiYun.implicitHeight, siMing.implicitHeight) + 8
                        color: root.elementPaleBand
                        Text {
                            id: qiYun
                            x: 6
                            anchors.verticalCenter: parent.verticalCenter
                            text: pageState.qiYunText
                            font.pixelSize: 13
                            color: root.inkGrey
                        }
                        Row {
                            id: siMing
                            anchors.right: parent.right
                            anchors.rightMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            Text { text: "司令："; font.pixelSize: 14; color: root.inkGrey }
                            Text {
                                text: pageState.siMingText
                                font.pixelSize: 14
                                color: ChartKit.fiveElementColour(pageState.siMingText, root.inkText)
                            }
                        }
                    }
                    BaZiFlowRow {
                        objectName: "daYunRow"
                        visible: pageState.hasChart
                        width: parent.width
                        kind: "dayun"
                        label: "大运"
                        switchable: true
                        entries: pageState.daYunList
                        color: root.elementBand
                        pickColour: root.pickColour
                        textColour: root.inkText
                        greyColour: root.inkGrey
                        onCellTapped: (i) => pageState.onDaYunTap(i)
                        onLabelTapped: pageState.toggleZhuanHuan()
                    }
                    Item { width: 1; height: 2 }
                    BaZiFlowRow {
                        objectName: "liuNianRow"
                        visible: pageState.hasChart && !Settings.isZhuanHuanDaYunLiuNian
                        width: parent.width
                        kind: "liunian"
                        label: "流年"
                        entries: pageState.liuNianList
                        color: root.elementBand
                        pickColour: root.pickColour
                        textColour: root.inkText
                        greyColour: root.inkGrey
                        onCellTapped: (i) => pageState.onLiuNianTap(i)
                    }
                    BaZiDecadeYearGrid {
                        objectName: "decadeYearGrid"
                        visible: pageState.hasChart && Settings.isZhuanHuanDaYunLiuNian
                        width: parent.width
                        decades: pageState.daYunList
                        rows: pageState.decadeYearRows
                        showYear: Settings.isShowYear
                        color: root.elementBand
                        pickColour: root.pickColour
                        textColour: root.inkText
                        greyColour: root.inkGrey
                        onCellTapped: (row, decade) => pageState.onDecadeYearTap(row, decade)
                        onLabelTapped: pageState.toggleShowYear()
                    }
                    Item { width: 1; height: 2 }
                    BaZiFlowRow {
                        objectName: "liuYueRow"
                        visible: pageState.hasChart
                        width: parent.width
                        kind: "liuyue"
                        label: "流月"
                        entries: pageState.liuYueList
                        color: root.elementBand
                        pickColour: root.pickColour
                        textColour: root.inkText
                        greyColour: root.inkGrey
                        onCellTapped: (i) => pageState.onLiuYueTap(i)
                    }
                    Item { width: 1; height: pageState.showLiuRiList ? 2 : 0 }
                    BaZiFlowRow {
                        objectName: "liuRiRow"
                        visible: pageState.showLiuRiList
                        width: parent.width
                        kind: "liuri"
                        label: "流日"
                        entries: pageState.liuRiList
                        color: root.elementBand
                        pickColour: root.pickColour
                        textColour: root.inkText
                        greyColour: root.inkGrey
                        onCellTapped: (i) => pageState.onLiuRiTap(i)
                    }
                    Item { width: 1; height: pageState.showLiuShiList ? 2 : 0 }
                    BaZiFlowRow {
                        objectName: "liuShiRow"
                        visible: pageState.showLiuShiList
                        width: parent.width
                        kind: "liushi"
                        label: "流时"
                        entries: pageState.liuShiList
                        color: root.elementBand
                        pickColour: root.pickColour
                        textColour: root.inkText
                        greyColour: root.inkGrey
                        onCellTapped: (i) => pageState.onLiuShiTap(i)
                    }
                    Item { width: 1; height: 8 }
                    LimitedTextField {
                        objectName: "questionField"
                        width: parent.width
                        label: "所问之事"
                        maxLines: 20
                        maxLength: 250
                        floatingLabel: true
                        fontSize: 14
                        textColour: root.themeText
                        text: pageState.question
                        onEdited: (t) => pageState.question = t
                    }
                    Item { width: 1; height: 8 }
                }

                LimitedTextField {
                    objectName: "judgementField"
                    width: parent.width
                    label: "断语、分析"
                    maxLines: 50
                    maxLength: 510
                    floatingLabel: true
                    fontSize: 14
                    textColour: root.themeText
                    text: pageState.judgement
                    onEdited: (t) => pageState.judgement = t
                }
                Item { width: 1; height: 30 }
                PanelButton {
                    objectName: "saveButton"
                    x: 6
                    width: parent.width - 12
                    label: "保存"
                    // 保存 waits for the case's load and for its own request.
                    enabled: pageState.canSave
                    onTapped: pageState.saveCase()
                }
                Item { width: 1; height: 40 }
            }
        }
    }

    BaZiMoreSheet {
        id: moreSheet
        covered: calendarSheet.visible || shareDialog.visible
        objectName: "moreSheet"
        onEarlier: pageState.castEarlier()
        onOriginal: pageState.castOriginal()
        onLater: pageState.castLater()
        onCalendarRequested: calendarSheet.showCalendarSheet()
        sharing: capture.busy
        onShareRequested: root.shareChart()
    }
    CalendarSheet {
        id: calendarSheet
    }
    ShareImageDialog {
        id: shareDialog
        objectName: "shareDialog"
    }
}
