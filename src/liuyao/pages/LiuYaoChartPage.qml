pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.Kit.Display
import Ovantu.LiuYao

// The Liu Yao chart page: in place with its recast panel (a chart shows after
// 立即起卦 and locks the panel until 重置), or pushed on "/liuyao/detail" with
// an app bar and its chart at once. Everything it shows comes from
// LiuYaoChartPageState.
HeaderPage {
    id: root

    // Space kept free at the bottom: in place, the tab's 重新/排盘 button
    // floats there (the tab host sets it).
    property real bottomRoom: 0

    property var routeArguments: ({})
    // The tab host's last panel result: the page's first chart.
    property var result: ({})
    readonly property alias state: pageState
    readonly property color chartTextColor: Theme.dark ? "#E6E1E5" : "#212121"
    readonly property color grey: "#9E9E9E"
    // The chart cards: in the dark theme the darker container, on which the
    // theme's primary (hexagram names, pillars) stays readable.
    readonly property color cardColour: Theme.dark ? Theme.primaryContainer : Theme.surfaceVariant
    // The light theme's primary on the casting-mode tabs' fixed white cards,
    // in both themes.
    readonly property color tabPrimary: "#34A471"
    // Where the page scrolls, its bar stands along the right edge: the body
    // leaves it that room, taken from the notes column, so that the bar lies
    // over none of their fields.
    readonly property real barRoom: pageBar.room

    LiuYaoChartPageState {
        id: pageState
    }

    Component.onCompleted: pageState.initState(root.routeArguments ? root.routeArguments : ({}),
                                               root.result ? root.result : ({}))

    background: Rectangle { color: Theme.surface }

    header: ChartAppBar {
        objectName: "appBar"
        title: "六爻排盘"
        shown: pageState.isNavigated
    }

    component InfoRow: PlainTapButton {
        id: infoRow
        property string label
        property string value
        Row {
            spacing: 2
            Text { text: infoRow.label + "："; font.bold: true; font.pixelSize: 14; color: root.chartTextColor }
            Text { text: infoRow.value; font.pixelSize: 14; color: root.chartTextColor }
        }
    }

    // A coin: its 字 face (正) or its 花 face (反).
    component Coin: Image {
        id: coin
        property bool face: false
        width: 54
        height: 54
        sourceSize: Qt.size(162, 162)
        smooth: true
        source: coin.face ? "qrc:/assets/images/tb-z.png" : "qrc:/assets/images/tb-f.png"
    }

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: root.bottomRoom
        contentHeight: body.implicitHeight + 20
        clip: true
        QQC2.ScrollBar.vertical: PageScrollBar {
            id: pageBar
        }

        ColumnLayout {
            id: body
            width: parent.width - 20 - root.barRoom
            x: 10
            y: 10
            spacing: 10

            // ---- recast panel ----
            Item {
                Layout.fillWidth: true
                implicitHeight: pageState.isNavigated ? 8 : panel.implicitHeight
                RowLayout {
                    id: panel
                    visible: !pageState.isNavigated
                    width: parent.width
                    spacing: 12

                    Item {
                        Layout.fillWidth: true
                        Layout.preferredHeight: panelLeft.implicitHeight
                        RowLayout {
                            id: panelLeft
                            width: parent.width
                            spacing: 12
                            // Under the lock no control is a Tab stop.
                            enabled: !pageState.hasCast
                            ColumnLayout {
                                Layout.alignment: Qt.AlignTop
                                spacing: 10
                                InfoRow {
                                    objectName: "regionRow"
                                    label: "地区"
                                    value: pageState.regionText
                                    onTapped: regionSheet.openOn(BaseController.region)
                                }
                                InfoRow {
                                    objectName: "dateRow"
                                    label: "时间"
                                    value: pageState.chartDateText
                                    onTapped: {
                                        pageState.openDatePicker();
                                        dateSheet.openAt(pageState.clockMilliseconds, pageState.pickerMode);
                                    }
                                }
                                InfoRow {
                                    objectName: "pillarsRow"
                                    label: "干支"
                                    value: pageState.chosenPillarsText
                                    onTapped: {
                                        pageState.pickPillars();
                                        root.wheelTarget = 0;
                                        wheelSheet.openOn(WheelPickerController.FourPillar, pageState.pickerPillars);
                                    }
                                }
                                Row {
                                    spacing: 16
                                    InfoRow {
                                        label: "卦主一"
                                        value: pageState.guazhu1Label
                                        onTapped: root.openGuaZhu(1)
                                    }
                                    InfoRow {
                                        label: "卦主二"
                                        value: pageState.guazhu2Label
                                        onTapped: root.openGuaZhu(2)
                                    }
                                }
                            }
                            // The two modes are one Tab stop; the arrow keys
                            // move between them.
                            FocusGroup {
                                Layout.alignment: Qt.AlignTop
                                Column {
                                    spacing: 8
                                    TextLinesCard {
                                        lines: ["指", "定", "起", "卦"]
                                        colour: pageState.isCoinMode ? root.grey : root.tabPrimary
                                        onTapped: pageState.selectRecastMode(false)
                                    }
                                    TextLinesCard {
                                        lines: ["模", "拟", "摇", "卦"]
                                        colour: pageState.isCoinMode ? root.tabPrimary : root.grey
                                        onTapped: pageState.selectRecastMode(true)
                                    }
                                }
                            }
                            Column {
                                Layout.alignment: Qt.AlignTop
                                Layout.fillWidth: true
                                visible: !pageState.isCoinMode
                                spacing: 2
                                Repeater {
                                    model: ["上爻", "五爻", "四爻", "三爻", "二爻", "初爻"]
                                    YaoLineEditorRow {
                                        required property int index
                                        required property string modelData
                                        width: 260
                                        height: 30
                                        label: modelData
                                        yang: pageState.chosenLines[index] === true
                                        moving: pageState.chosenMoving[index] === true
                                        barColour: root.chartTextColor
                                        labelColour: root.chartTextColor
                                        movingColour: Theme.primary
                                        onBarTapped: pageState.toggleChosenLine(index)
                                        onMovingTapped: pageState.toggleChosenMoving(index)
                                    }
                                }
                            }
                            Column {
                                Layout.alignment: Qt.AlignTop
                                Layout.fillWidth: true
                                visible: pageState.isCoinMode
                                spacing: 6
                                PlainTapButton {
                                    onTapped: pageState.onCoinTap()
                                    Row {
                                        spacing: 8
                                        Repeater {
                                            model: 3
                                            Coin {
                                                required property int index
                                                face: pageState.coinFaces[index] === true
                                            }
                                        }
                                    }
                                }
                                Text {
                                    width: 260
                                    wrapMode: Text.WordWrap
                                    text: "点击铜钱开始摇卦，每次 2 秒后自动停止，再点击开始下一卦。"
                                    font.pixelSize: 12
                                    color: root.grey
                                }
                                Repeater {
                                    model: [["第一次：", "第二次："], ["第三次：", "第四次："], ["第五次：", "第六次："]]
                                    Text {
                                        required property var modelData
                                        required property int index
                                        font.pixelSize: 13
                                        color: root.chartTextColor
                                        text: modelData[0] + pageState.coinThrowLabels[index * 2] + "　"
                                              + modelData[1] + pageState.coinThrowLabels[index * 2 + 1]
                                    }
                                }
                            }
                        }
                        // Locked after a cast until 重置.
                        Rectangle {
                            anchors.fill: parent
                            visible: pageState.hasCast
                            color: "#808080"
                            opacity: 0.3
                            MouseArea { objectName: "lockVeil"; anchors.fill: parent }
                        }
                    }

                    Column {
                        Layout.alignment: Qt.AlignVCenter
                        Layout.preferredWidth: root.width * 2 / 9 - 16
                        Layout.rightMargin: 8
                        spacing: 10
                        PanelButton {
                            objectName: "castButton"
                            width: parent.width
                            label: "立即起卦"
                            filled: true
                            enabled: !pageState.hasCast
                            onTapped: pageState.onCastNow()
                        }
                        PanelButton {
                            objectName: "resetButton"
                            width: parent.width
                            label: "重置"
                            onTapped: pageState.onReset()
                        }
                    }
                }
            }

            ChartPlaceholder {
                visible: !pageState.showsChart
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 40
            }

            // ---- chart ----
            RowLayout {
                id: chart
                // The left column takes six parts of ten, but never less than
                // its six-line table needs: in a narrow window (the rail and
                // the tab host's chart at 150 %) the notes column gives up
                // the difference, as it holds only fields that wrap and two
                // buttons. It gives up the scroll bar's room too.
                readonly property real leftWidth: Math.max((body.width + root.barRoom - spacing) * 6 / 10,
                                                           tableCard.implicitWidth)

                visible: pageState.showsChart
                Layout.fillWidth: true
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: false
                    Layout.preferredWidth: chart.leftWidth
                    Layout.alignment: Qt.AlignTop
                    spacing: 10

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: headerColumn.implicitHeight + 16
                        radius: 8
                        color: root.cardColour
                        Column {
                            id: headerColumn
                            x: 10
                            y: 8
                            width: parent.width - 20
                            spacing: 6
                            Text {
                                readonly property var p: pageState.pillarInfo
                                textFormat: Text.StyledText
                                font.pixelSize: 15
                                color: root.chartTextColor
                                text: {
                                    const c = Theme.primary;
                                    const part = (a, b, unit) => "<font color='" + c + "'>" + (p[a] || "") + (p[b] || "")
                                                                  + "</font>" + unit + " ";
                                    let line = part(0, 1, "年") + part(2, 3, "月") + part(4, 5, "日") + part(6, 7, "时");
                                    if (pageState.dateMode === 1)
                                        line += pageState.castDateText;
                                    return line;
                                }
                            }
                            Text {
                                textFormat: Text.StyledText
                                font.pixelSize: 15
                                color: root.chartTextColor
                                text: "旬空 <font color='" + Theme.primary + "'>" + (pageState.pillarInfo[10] || "")
                                      + "</font>　旬首 <font color='" + Theme.primary + "'>" + (pageState.pillarInfo[18] || "")
                                      + "</font>　" + pageState.castMethodLabel
                            }
                            CommonShenShaPanel {
                                width: parent.width
                                pillarInfo: pageState.pillarInfo
                                layout: 0
                            }
                            Text {
                                visible: pageState.guazhu1Texts[0] !== "" || pageState.guazhu2Texts[0] !== ""
                                font.pixelSize: 14
                                color: root.chartTextColor
                                text: {
                                    const row = (label, t) => t[0] === "" ? "" : label + " " + t[0] + " 本命 " + t[1] + " 行年 " + t[2];
                                    const one = row("卦主一", pageState.guazhu1Texts);
                                    const two = row("卦主二", pageState.guazhu2Texts);
                                    return one + (one !== "" && two !== "" ? "　　" : "") + two;
                                }
                            }
                        }
                    }

                    Rectangle {
                        id: tableCard
                        Layout.fillWidth: true
                        implicitWidth: table.implicitWidth + 20
                        implicitHeight: table.implicitHeight + 16
                        radius: 8
                        color: root.cardColour
                        LiuYaoLineTable {
                            id: table
                            visible: pageState.hasChart
                            x: 10
                            y: 8
                            mainEntry: pageState.zhuGuaArrText
                            changedEntry: pageState.bianYaoArrText
                            lineColour: root.chartTextColor
                            textColour: Theme.contrastText
                            showChanged: pageState.isBianGua
                            titleColour: Theme.primary
                            movingFlags: pageState.movingFlags
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: body.width - chart.spacing - chart.leftWidth
                    Layout.alignment: Qt.AlignTop
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        Text { text: "占问"; font.bold: true; font.pixelSize: 15; color: root.chartTextColor }
                        LimitedTextField {
                            id: questionField
                            objectName: "questionField"
                            Layout.fillWidth: true
                            label: "所问之事"
                            maxLength: 250
                            maxLines: 10
                            radius: 4
                            color: Theme.surface
                            textColour: root.chartTextColor
                            labelColour: root.grey
                            borderColour: root.grey
                            focusBorderColour: Theme.primary
                            text: pageState.question
                            onEdited: (text) => pageState.question = text
                        }
                    }
                    LimitedTextField {
                        id: analysisField
                        objectName: "analysisField"
                        Layout.fillWidth: true
                        minimumHeight: 120
                        label: "背景,断语,反馈"
                        maxLength: 500
                        maxLines: 25
                        radius: 4
                        color: Theme.surface
                        textColour: root.chartTextColor
                        labelColour: root.grey
                        borderColour: root.grey
                        focusBorderColour: Theme.primary
                        text: pageState.analysis
                        onEdited: (text) => pageState.analysis = text
                    }
                    Row {
                        spacing: 16
                        PanelButton {
                            objectName: "saveButton"
                            width: 120
                            label: "保存"
                            // 保存 waits for the case's load and for its own request.
                            enabled: pageState.canSave
                            onTapped: pageState.saveCase()
                        }
                        PanelButton {
                            objectName: "copyButton"
                            width: 120
                            label: "复制"
                            enabled: pageState.canCopy
                            onTapped: pageState.copyChartText()
                        }
                    }
                }
            }
        }
    }

    // 0 the four-pillar picker, 1 or 2 a querent.
    property int wheelTarget: 0

    function openGuaZhu(querent: int): void {
        root.wheelTarget = querent;
        wheelSheet.openOn(WheelPickerController.BenMing, querent === 1 ? pageState.guazhu1Picker : pageState.guazhu2Picker);
    }

    DateTimePickerSheet {
        id: dateSheet
        onConfirmed: (ms, mode) => pageState.onDateConfirm(ms, mode)
    }

    RegionPickerSheet {
        id: regionSheet
        onAccepted: (selection) => pageState.onRegionConfirm(selection)
    }

    WheelPickerSheet {
        id: wheelSheet
        onAccepted: (values) => {
            if (root.wheelTarget === 0)
                pageState.onPillarsPicked(values[0], values[1], values[2], values[3], values[4]);
            else
                pageState.onGuaZhuPicked(root.wheelTarget, values[0], values[1]);
        }
    }
}
