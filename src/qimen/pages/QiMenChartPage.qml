pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.Kit.Display
import Ovantu.QiMen

// The Qi Men chart page: in place with its parameter panel (a chart shows
// after 立即排盘), or pushed on "/qimen/detail" with a title bar and its chart
// at once. Everything it shows comes from QiMenChartPageState.
HeaderPage {
    id: root

    // Space kept free at the bottom: in place, the tab's 重新/排盘 button
    // floats there (the tab host sets it).
    property real bottomRoom: 0

    property var routeArguments: ({})
    // The map the tab host hands over; only checked to be a map.
    property var result: ({})
    readonly property alias state: pageState
    readonly property color red: "#A12B10"
    readonly property color purple: "#994290"
    readonly property color green: "#34A471"
    // The same marks on the theme's header card and page: the dark theme's
    // lighter tones (the cells keep their light grey and the fixed colours).
    readonly property string headerRed: Theme.mark(root.red, Theme.dark).toString()
    readonly property color legendPurple: Theme.mark(root.purple, Theme.dark)
    readonly property color legendGreen: Theme.mark(root.green, Theme.dark)
    // The panel and the question card are white in both themes; their text
    // stays dark. The header card follows the theme.
    readonly property color panelInk: "#000000"
    readonly property bool showChart: pageState.hasCast || pageState.isNavigated
    readonly property real bodyWidth: root.width - (pageState.isNavigated ? 120 : 0)
    // Where the page scrolls, its bar stands along the right edge: in place
    // the rightmost columns (the buttons, the notes) leave it that room, so
    // it lies over none of their controls; pushed, the side margin has it.
    readonly property real barRoom: !pageState.isNavigated ? pageBar.room : 0

    signal palaceSheetRequested(bool isFp, var palace)

    QiMenChartPageState {
        id: pageState
    }

    Component.onCompleted: {
        const args = root.routeArguments ? root.routeArguments : ({});
        pageState.initState(args);
        const handed = args.result !== undefined ? args.result : root.result;
        if (handed && handed.canShu)
            pageState.applyInputResult(handed);
    }

    background: Rectangle { color: Theme.surface }

    header: ChartAppBar {
        title: "奇门排盘"
        shown: pageState.isNavigated
    }

    component FormRow: PlainTapButton {
        id: formRow
        property string label
        property string value
        Row {
            spacing: 10
            topPadding: 8
            bottomPadding: 8
            Text { text: formRow.label; font.pixelSize: 16; font.bold: true; color: root.panelInk }
            Text { text: formRow.value; font.pixelSize: 16; color: root.panelInk }
        }
    }

    component BoldLabel: Text {
        font.pixelSize: 16
        font.bold: true
        color: root.panelInk
    }

    // The height the board's column needs: three rows of cells whose three
    // lines stay whole, its margins and the legend under it.
    readonly property real boardNeed: palaceGrid.implicitHeight + 2 * 10 + boardSide.spacing + legend.implicitHeight

    // Where the window is too low for the panel and a board of whole cells
    // (the smallest window, in place under the tab bar), the page scrolls
    // rather than squeeze the board's rows over each other.
    Flickable {
        id: pageScroll
        objectName: "qimenPageScroll"
        anchors.fill: parent
        anchors.bottomMargin: root.bottomRoom
        contentWidth: width
        contentHeight: Math.max(height, topStrip.height + (root.showChart ? root.boardNeed : 0))
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QQC2.ScrollBar.vertical: PageScrollBar {
            id: pageBar
        }

        ColumnLayout {
            width: pageScroll.width
            height: pageScroll.contentHeight
            spacing: 0

            // Parameter panel (in place) or an empty strip (pushed).
            Rectangle {
                id: topStrip
                Layout.fillWidth: true
                Layout.preferredHeight: pageState.isNavigated ? 60 : 210
                color: "white"
                visible: true

                // The columns' shares here and in the body are whole pixels: a
                // layout rounds a fractional share up, and three shares rounded
                // up stand out past the page's edge.
                // The bar's room is outside the panel: the columns' shares
                // leave a pixel or two over, and a layout spreads those
                // between its columns, pushing the last one under the bar.
                RowLayout {
                    id: panel
                    anchors.fill: parent
                    anchors.rightMargin: root.barRoom
                    visible: !pageState.isNavigated
                    spacing: 0

                    Item {
                        Layout.fillHeight: true
                        Layout.preferredWidth: Math.floor(root.width * 3 / 9)
                        Layout.minimumWidth: Math.floor(root.width * 3 / 9)
                        Layout.maximumWidth: Math.floor(root.width * 3 / 9)
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 8
                            // Under the veil no control is a Tab stop.
                            enabled: pageState.isNavigated || !pageState.hasCast
                            spacing: 0
                            FormRow {
                                label: "地区"
                                value: pageState.regionText
                                onTapped: regionSheet.openOn(pageState.region)
                            }
                            FormRow {
                                label: "时间"
                                value: pageState.chartDateText
                                onTapped: dateSheet.openAt(pageState.clockMilliseconds, pageState.pickerMode)
                            }
                            // The radios are one Tab stop; the arrow keys move between them.
                            // A narrow panel wraps them rather than run into the next column.
                            FocusGroup {
                                Layout.fillWidth: true
                                implicitWidth: 0
                                implicitHeight: juRadios.height
                                Flow {
                                    id: juRadios
                                    width: parent.width
                                    spacing: 12
                                    BoldLabel { text: "定局" }
                                    Repeater {
                                        model: [["茅山", 0], ["置润", 1], ["拆补", 2], ["建宗", 4]]
                                        delegate: LabeledRadio {
                                            required property var modelData
                                            label: modelData[0]
                                            value: modelData[1]
                                            groupValue: pageState.juType
                                            labelColour: root.panelInk
                                            onSelected: (v) => pageState.juType = v
                                        }
                                    }
                                }
                            }
                            Row {
                                spacing: 20
                                FormRow {
                                    label: "卦主一"
                                    value: pageState.guaZhu1Text
                                    onTapped: root.openGuaZhu(1)
                                }
                                FormRow {
                                    label: "卦主二"
                                    value: pageState.guaZhu2Text
                                    onTapped: root.openGuaZhu(2)
                                }
                            }
                        }
                    }

                    Item {
                        Layout.fillHeight: true
                        Layout.preferredWidth: Math.floor(root.width * 4 / 9)
                        Layout.minimumWidth: Math.floor(root.width * 4 / 9)
                        Layout.maximumWidth: Math.floor(root.width * 4 / 9)
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 8
                            // Under the veil no control is a Tab stop.
                            enabled: pageState.isNavigated || !pageState.hasCast
                            spacing: 6
                            readonly property bool plateLocked: pageState.juType === 4
                            FormRow {
                                label: "自选"
                                value: pageState.juLabel
                                onTapped: {
                                    root.guaZhuPerson = 0;
                                    wheelSheet.openOn(WheelPickerController.QiMenJu, [pageState.juPickerIndex]);
                                }
                            }
                            // The radios are one Tab stop; the arrow keys move between them.
                            FocusGroup {
                                Row {
                                    spacing: 40
                                    BoldLabel { text: "排布" }
                                    Repeater {
                                        model: [["转盘", 1], ["飞盘", 2]]
                                        delegate: LabeledRadioLarge {
                                            required property var modelData
                                            label: modelData[0]
                                            value: modelData[1]
                                            groupValue: pageState.panType
                                            activeColour: pageState.juType === 4 ? "#9E9E9E" : Theme.primary
                                            labelColour: root.panelInk
                                            enabled: pageState.juType !== 4
                                            onSelected: (v) => pageState.panType = v
                                        }
                                    }
                                }
                            }
                            // The radios are one Tab stop; the arrow keys move between them.
                            FocusGroup {
                                Row {
                                    spacing: 40
                                    BoldLabel { text: "寄宫" }
                                    Repeater {
                                        model: [["坤宫", 0], ["阳艮阴坤", 1]]
                                        delegate: LabeledRadioLarge {
                                            required property var modelData
                                            label: modelData[0]
                                            value: modelData[1]
                                            groupValue: pageState.attachType
                                            activeColour: pageState.juType === 4 ? "#9E9E9E" : Theme.primary
                                            labelColour: root.panelInk
                                            enabled: pageState.juType !== 4
                                            onSelected: (v) => pageState.attachType = v
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Item {
                        Layout.fillHeight: true
                        Layout.preferredWidth: Math.floor(root.width * 2 / 9) - root.barRoom
                        Layout.minimumWidth: Math.floor(root.width * 2 / 9) - root.barRoom
                        Layout.maximumWidth: Math.floor(root.width * 2 / 9) - root.barRoom
                        Column {
                            anchors.centerIn: parent
                            width: parent.width - 16
                            spacing: 10
                            PanelButton {
                                objectName: "castButton"
                                width: parent.width
                                label: "立即排盘"
                                filled: true
                                enabled: !pageState.hasCast
                                onTapped: pageState.onCastNow()
                            }
                            PanelButton {
                                objectName: "resetButton"
                                width: parent.width
                                label: "重置"
                                onTapped: pageState.resetParams()
                            }
                        }
                    }
                }

                // The veil over columns 1 and 2 while a chart is shown: it takes
                // every press, so nothing under it (radio labels included) reacts.
                Rectangle {
                    objectName: "qimenVeil"
                    visible: !pageState.isNavigated && pageState.hasCast
                    x: 0
                    y: 0
                    width: root.width * 7 / 9
                    height: parent.height
                    color: "#4D9E9E9E"
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.AllButtons
                        hoverEnabled: true
                        preventStealing: true
                        onWheel: (wheel) => wheel.accepted = true
                    }
                }
            }

            ChartPlaceholder {
                visible: !root.showChart
                Layout.fillWidth: true
                Layout.fillHeight: true
            }

            RowLayout {
                visible: root.showChart
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: pageState.isNavigated ? 60 : 0
                Layout.rightMargin: pageState.isNavigated ? 60 : 0
                spacing: 0

                // Left: the chart header.
                Rectangle {
                    Layout.fillHeight: true
                    Layout.preferredWidth: Math.floor(root.bodyWidth * 31 / 110)
                    Layout.minimumWidth: Math.floor(root.bodyWidth * 31 / 110)
                    Layout.maximumWidth: Math.floor(root.bodyWidth * 31 / 110)
                    color: Theme.themeSurface
                    radius: 6
                    Flickable {
                        anchors.fill: parent
                        anchors.margins: 10
                        contentHeight: headerColumn.height
                        clip: true
                        Column {
                            id: headerColumn
                            width: parent.width
                            spacing: 4
                            Text {
                                readonly property var p: pageState.pillarList
                                textFormat: Text.StyledText
                                font.pixelSize: 16
                                color: Theme.contrastText
                                text: p.length < 8 ? "" : ["年", "月", "日", "时"].map(
                                    (suffix, i) => "<font color='" + Theme.primary + "'>" + p[2 * i] + p[2 * i + 1]
                                                   + "</font>" + suffix).join(" ")
                            }
                            Text { text: pageState.castDateText; font.pixelSize: 14; color: Theme.contrastText }
                            Text {
                                textFormat: Text.StyledText
                                font.pixelSize: 14
                                color: Theme.contrastText
                                text: "旬仪 <font color='" + root.headerRed + "'>" + (pageState.header.xunText || "") + "</font> 旬空 "
                                      + "<font color='" + root.headerRed + "'>" + (pageState.pillarList[10] || "") + "</font> 时空 "
                                      + "<font color='" + root.headerRed + "'>" + (pageState.pillarList[11] || "") + "</font>"
                            }
                            // A narrow card wraps the line between its parts, so the
                            // plate the chart was cast on stays in sight, and no
                            // part is split.
                            Flow {
                                objectName: "dutyLine"
                                width: parent.width
                                spacing: 4
                                Repeater {
                                    model: ["值符 <font color='" + root.headerRed + "'>" + (pageState.header.zhiFuText || "") + "</font>",
                                            "值使 <font color='" + root.headerRed + "'>" + (pageState.header.zhiShiText || "") + "</font>",
                                            "<font color='" + root.headerRed + "'>" + (pageState.header.juText || "") + "</font>",
                                            pageState.methodLabel]
                                    delegate: Text {
                                        required property string modelData
                                        textFormat: Text.StyledText
                                        font.pixelSize: 14
                                        color: Theme.contrastText
                                        text: modelData
                                    }
                                }
                            }
                            CommonShenShaPanel {
                                width: parent.width
                                pillarInfo: pageState.pillarList
                                layout: 1
                            }
                            Repeater {
                                model: [["本命一：", pageState.nianMing1], ["本命二：", pageState.nianMing2]]
                                delegate: Text {
                                    required property var modelData
                                    visible: modelData[1][0] !== ""
                                    textFormat: Text.StyledText
                                    font.pixelSize: 14
                                    color: Theme.contrastText
                                    text: modelData[0] + "<font color='" + root.headerRed + "'>" + modelData[1][0] + " "
                                          + modelData[1][1] + modelData[1][2] + "</font>"
                                }
                            }
                        }
                    }
                }

                // Middle: the board and its legend.
                ColumnLayout {
                    id: boardSide
                    Layout.fillHeight: true
                    Layout.preferredWidth: Math.floor(root.bodyWidth * 49 / 110)
                    Layout.minimumWidth: Math.floor(root.bodyWidth * 49 / 110)
                    Layout.maximumWidth: Math.floor(root.bodyWidth * 49 / 110)
                    QiMenPalaceGrid {
                        id: palaceGrid
                        objectName: "palaceGrid"
                        Layout.margins: 10
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumHeight: palaceGrid.implicitHeight
                        cells: pageState.palaceCells
                        isFp: pageState.isFp
                        // A palace whose tap opens nothing (the empty centre of a
                        // rotating plate) is no place for the key cursor.
                        usable: index => pageState.palaceOpensSheet((pageState.palaceCells[index] ?? {}).palace ?? {})
                        // The deities' green on the cells' fixed light grey in
                        // both themes, as the legend below shows it.
                        deityColour: root.green
                        onPalaceTapped: (isFp, palace) => {
                            if (pageState.palaceOpensSheet(palace))
                                root.openPalaceSheet(isFp, palace);
                        }
                    }
                    Row {
                        id: legend
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 10
                        Repeater {
                            model: [["⊙时空", Theme.contrastText], ["◎日空", Theme.contrastText],
                                    [pageState.deityLegend, root.legendGreen], ["■符使", root.headerRed],
                                    ["□六仪击刑", root.legendPurple]]
                            delegate: Text {
                                required property var modelData
                                text: modelData[0]
                                color: modelData[1]
                                font.pixelSize: 12
                            }
                        }
                    }
                }

                // Right: question, judgement, 保存 and 复制.
                ColumnLayout {
                    id: noteSide
                    Layout.fillHeight: true
                    Layout.preferredWidth: Math.floor(root.bodyWidth * 30 / 110) - root.barRoom
                    Layout.minimumWidth: Math.floor(root.bodyWidth * 30 / 110) - root.barRoom
                    Layout.maximumWidth: Math.floor(root.bodyWidth * 30 / 110) - root.barRoom
                    spacing: 0
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        color: "white"
                        radius: 6
                        Flickable {
                            id: noteScroll
                            anchors.fill: parent
                            anchors.margins: 16
                            contentHeight: noteColumn.implicitHeight
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            QQC2.ScrollBar.vertical: PageScrollBar {
                                id: noteBar
                            }
                            // Where the notes scroll, the fields leave the bar its room.
                            ColumnLayout {
                                id: noteColumn
                                width: noteScroll.width - noteBar.room
                                spacing: 30
                                RowLayout {
                                    Layout.fillWidth: true
                                    BoldLabel { text: "占问"; Layout.alignment: Qt.AlignTop }
                                    LimitedTextField {
                                        id: questionField
                                        objectName: "questionField"
                                        Layout.fillWidth: true
                                        minLines: 4
                                        maxLines: 20
                                        maxLength: 250
                                        radius: 0
                                        color: "#7EF0F0F0"
                                        textColour: root.panelInk
                                        label: "所问之事"
                                        text: pageState.question
                                        onEdited: (t) => pageState.question = t
                                    }
                                }
                                LimitedTextField {
                                    id: judgementField
                                    objectName: "judgementField"
                                    Layout.fillWidth: true
                                    minLines: 8
                                    maxLines: 50
                                    maxLength: 500
                                    radius: 0
                                    color: "#7EF0F0F0"
                                    textColour: root.panelInk
                                    label: "背景,断语,反馈"
                                    text: pageState.judgement
                                    onEdited: (t) => pageState.judgement = t
                                }
                            }
                        }
                    }
                    Row {
                        id: noteButtons
                        // Two buttons of 120 where the column has room, narrower where not.
                        readonly property real buttonWidth: Math.min(120, (noteSide.width - 16 - noteButtons.spacing) / 2)
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredHeight: 60
                        spacing: 20
                        PanelButton {
                            objectName: "qimenSaveButton"
                            anchors.verticalCenter: parent.verticalCenter
                            width: noteButtons.buttonWidth
                            label: "保存"
                            // 保存 waits for the case's load and for its own request; 复制 for a chart.
                            enabled: pageState.canSave
                            onTapped: pageState.saveCase()
                        }
                        PanelButton {
                            objectName: "qimenCopyButton"
                            anchors.verticalCenter: parent.verticalCenter
                            width: noteButtons.buttonWidth
                            label: "复制"
                            enabled: pageState.canCopy
                            onTapped: pageState.copyChartText()
                        }
                    }
                }
            }
        }
    }

    property int guaZhuPerson: 0

    function openGuaZhu(person: int): void {
        root.guaZhuPerson = person;
        const g = person === 1 ? pageState.guazhu1 : pageState.guazhu2;
        wheelSheet.openOn(WheelPickerController.GuaZhu, [g[1], g[2], g[0]]);
    }

    function openPalaceSheet(isFp: bool, palace: var): void {
        root.palaceSheetRequested(isFp, palace);
        palaceSheet.item = palace;
        palaceSheet.isFp = isFp;
        palaceSheet.open();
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
            if (root.guaZhuPerson === 0)
                pageState.onJuPicked(values[0]);
            else
                pageState.onGuaZhuPicked(root.guaZhuPerson, values[0], values[1], values[2]);
        }
    }

    QiMenPalaceSheetDrawer {
        id: palaceSheet
        objectName: "qimenPalaceSheet"
        // The sheet gives the focus back to the grid, on the palace it shows.
        onClosed: pageState.onPalaceSheetClosed()
    }
}
