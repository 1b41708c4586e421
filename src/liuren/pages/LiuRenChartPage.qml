pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Controls
import Ovantu.Kit as Kit
import Ovantu.Kit.Display as Display
import Ovantu.LiuRen

// The Liu Ren chart page: the title bar of a pushed page, the parameter band
// (embedded page) or a white strip (pushed page), and the result area with
// the chart's header lines, the plate, the lesson type, the question and
// notes fields and the 保存 / 复制 buttons.
HeaderPage {
    id: root

    // Space kept free at the bottom of the right column: in place, the tab's
    // 重新/排盘 button floats in the lower right corner (the tab host sets it).
    // The left column keeps the page's full height, so its last line (直指
    // and the lesson type) is not pushed below the window's edge.
    property real bottomRoom: 0

    property var routeArguments: ({})
    // The cast map of the tab host's input page, cast as the page opens.
    property var result: ({})
    readonly property alias chartState: pageState

    // The white band, strip, result area and text fields are white in both
    // themes, so the text on them stays dark; the cards on the theme's
    // container colour take the theme's text colour.
    readonly property color whiteSurface: "#FFFFFF"
    readonly property color darkText: "#1C1B1F"
    readonly property color cardText: Theme.contrastText
    readonly property color grey: "#9E9E9E"
    // The 旬空/旬首/月将 values on the theme's card.
    readonly property color accent: Theme.mark("#A12B10", Theme.dark)
    // The theme's primary colour on the page's white surface: the light
    // theme's green in both themes (the dark theme's primary is a pale blue
    // that white would swallow).
    readonly property color linkColour: "#34A471"

    LiuRenChartPageState {
        id: pageState
    }

    Component.onCompleted: pageState.initState(root.routeArguments ? root.routeArguments : ({}),
                                               root.result ? root.result : ({}))

    background: Rectangle { color: root.whiteSurface }

    // Its title band is a fixed light grey, so its text stays dark in both themes.
    header: Display.ChartAppBar {
        objectName: "appBar"
        title: "六壬排盘"
        shown: pageState.isNavigated
        barColour: "#F1F2F3"
        inkColour: root.darkText
    }

    // label (16, bold) · 10 · value (16); wide rows 11 above and 9 below,
    // others 8 and 8.
    component LabelValueRow: QQC2.AbstractButton {
        id: lv
        property string label
        property string value
        property bool wide: false
        property color textColour: root.darkText
        padding: 0
        topPadding: lv.wide ? 11 : 8
        bottomPadding: lv.wide ? 9 : 8
        // A click gives the row the focus, unmarked; Space, Enter
        // or keypad Enter open its picker as a tap does.
        focusPolicy: Qt.StrongFocus
        Keys.onReturnPressed: lv.clicked()
        Keys.onEnterPressed: lv.clicked()
        background: Item {
            FocusMark { shown: lv.activeFocus }
        }
        contentItem: Row {
            spacing: 10
            Text { text: lv.label; font.pixelSize: 16; font.bold: true; color: lv.textColour }
            Text {
                text: lv.value
                font.pixelSize: 16
                color: lv.textColour
                // A wide row fills the card's width; the others take their text's.
                elide: lv.wide ? Text.ElideRight : Text.ElideNone
                width: lv.wide ? Math.max(0, lv.availableWidth - x) : implicitWidth
            }
        }
    }

    component Veil: Rectangle {
        id: veil
        anchors.fill: parent
        visible: pageState.resultShown
        color: Qt.rgba(0x9E / 255, 0x9E / 255, 0x9E / 255, 0.3)
        // The veiled card takes no taps; it is disabled beneath, so a field
        // of it that has the focus when the veil falls (a cast) hands it on
        // to the next control (the window's FocusSuccession).
        MouseArea { objectName: "bandVeil"; anchors.fill: parent }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- the white strip of a pushed page ----
        Rectangle {
            visible: pageState.isNavigated
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            color: root.whiteSurface
        }

        // ---- the parameter band, 3 : 4 : 2 ----
        Item {
            id: band
            objectName: "parameterBand"
            visible: !pageState.isNavigated
            Layout.fillWidth: true
            Layout.preferredHeight: 180
            readonly property real unit: band.width / 9

            Rectangle {
                id: leftCard
                x: 0
                width: band.unit * 3
                height: band.height
                color: root.whiteSurface
                Column {
                    x: 5
                    y: 24
                    width: parent.width - 10
                    // Under the veil no row is a Tab stop.
                    enabled: !pageState.resultShown
                    LabelValueRow {
                        objectName: "regionRow"
                        width: parent.width
                        wide: true
                        label: "地区"
                        value: pageState.regionText
                        onClicked: regionSheet.openOn(pageState.currentRegion())
                    }
                    LabelValueRow {
                        objectName: "dateRow"
                        width: parent.width
                        wide: true
                        label: "时间"
                        value: pageState.chartDateText
                        onClicked: {
                            pageState.onDateRowTapped();
                            dateSheet.openAt(pageState.clockDate, pageState.datePickerMode);
                        }
                    }
                    LabelValueRow {
                        objectName: "pillarsRow"
                        width: parent.width
                        wide: true
                        label: "干支"
                        value: pageState.dryText
                        onClicked: {
                            pageState.onPillarsRowTapped();
                            pillarSheet.openOn(Kit.WheelPickerController.FourPillar, pageState.dry);
                        }
                    }
                }
                Veil {}
            }

            Rectangle {
                id: middleCard
                x: band.unit * 3
                width: band.unit * 4
                height: band.height
                color: root.whiteSurface
                Column {
                    x: 5
                    y: 24
                    width: parent.width - 10
                    // Under the veil no row is a Tab stop.
                    enabled: !pageState.resultShown
                    spacing: 2
                    Row {
                        height: 36
                        spacing: 10
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "涉害"; font.pixelSize: 16; font.bold: true; color: root.darkText
                        }
                        // The radios are one Tab stop; the arrow keys move between them.
                        FocusGroup {
                            anchors.verticalCenter: parent.verticalCenter
                            Row {
                                spacing: 20
                                LabeledRadio {
                                    label: "涉害法"; value: 1; groupValue: pageState.shehai
                                    labelColour: root.darkText
                                    onSelected: value => pageState.onShehaiChanged(value)
                                }
                                LabeledRadio {
                                    label: "孟仲法"; value: 2; groupValue: pageState.shehai
                                    labelColour: root.darkText
                                    onSelected: value => pageState.onShehaiChanged(value)
                                }
                            }
                        }
                    }
                    Row {
                        height: 36
                        spacing: 4
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "活时"; font.pixelSize: 16; font.bold: true; color: root.darkText
                        }
                        QQC2.TextField {
                            id: numberField
                            objectName: "numberField"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 70
                            placeholderText: "数字"
                            placeholderTextColor: "#C4C4C4"
                            color: root.darkText
                            font.pixelSize: 16
                            maximumLength: 5
                            inputMethodHints: Qt.ImhDigitsOnly
                            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,5}/ }
                            background: Item {
                                FocusMark { textField: true; shown: FocusKeys.byKeyboard(numberField) }
                            }
                            text: pageState.numberText
                            // Under the veil the number stays as cast.
                            readOnly: pageState.resultShown
                            // A click into the field or typing in it chooses the
                            // live-hour cast; a focus that only passes by Tab
                            // leaves the cast type as it was.
                            onPressed: pageState.onNumberFieldUsed()
                            onTextEdited: {
                                pageState.numberText = text;
                                pageState.onNumberFieldUsed();
                            }
                            // Enter or keypad Enter in the field presses 立即起课.
                            onAccepted: pageState.onCastNow()
                        }
                        LabelValueRow {
                            objectName: "monthWillRow"
                            anchors.verticalCenter: parent.verticalCenter
                            label: "月将"
                            value: pageState.monthWillText
                            onClicked: monthWillSheet.openOn(Kit.WheelPickerController.Branch,
                                                             [pageState.monthWillPickerIdx])
                        }
                    }
                    Row {
                        spacing: 4
                        LabelValueRow {
                            objectName: "guaZhu1Row"
                            label: "卦主一"
                            value: pageState.guaZhu1Text
                            onClicked: benMing1Sheet.openOn(Kit.WheelPickerController.BenMing,
                                                            [pageState.guaZhu1Gender, pageState.guaZhu1Choice])
                        }
                        LabelValueRow {
                            objectName: "guaZhu2Row"
                            label: "卦主二"
                            value: pageState.guaZhu2Text
                            onClicked: benMing2Sheet.openOn(Kit.WheelPickerController.BenMing,
                                                            [pageState.guaZhu2Gender, pageState.guaZhu2Choice])
                        }
                    }
                }
                Veil {}
            }

            Column {
                x: band.unit * 7 + 8
                width: band.unit * 2 - 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                PanelButton {
                    objectName: "castButton"
                    width: parent.width
                    label: "立即起课"
                    filled: true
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

        // ---- result area ----
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Display.ChartPlaceholder {
                visible: !pageState.isNavigated && !pageState.resultShown
                anchors.centerIn: parent
                onLightSurface: true
            }

            Item {
                id: resultArea
                objectName: "resultArea"
                visible: pageState.isNavigated || pageState.resultShown
                anchors.fill: parent
                anchors.leftMargin: pageState.isNavigated ? 60 : 0
                anchors.rightMargin: pageState.isNavigated ? 60 : 0
                readonly property real unit: resultArea.width / 10

                PageScrollView {
                    id: leftColumn
                    x: 0
                    width: resultArea.unit * 6
                    height: resultArea.height
                    clip: true

                    Column {
                        width: leftColumn.rowWidth
                        spacing: 0

                        Rectangle {
                            objectName: "infoCard"
                            width: parent.width
                            height: infoColumn.implicitHeight + 20
                            color: Theme.primaryContainer
                            Column {
                                id: infoColumn
                                x: 10
                                y: 10
                                width: parent.width - 20
                                spacing: 4 * Adapt.heightFactor

                                Row {
                                    objectName: "pillarsLine"
                                    spacing: 4
                                    Repeater {
                                        model: 4
                                        delegate: Row {
                                            id: pillar
                                            required property int index
                                            Text {
                                                objectName: "pillar" + pillar.index
                                                text: pageState.pillarPairs[pillar.index] ?? ""
                                                font.pixelSize: 16
                                                color: Theme.primary
                                            }
                                            Text {
                                                text: ["年", "月", "日", "时"][pillar.index]
                                                font.pixelSize: 16
                                                color: root.cardText
                                            }
                                        }
                                    }
                                    Text {
                                        objectName: "castDateText"
                                        leftPadding: 6
                                        text: pageState.castDateText
                                        font.pixelSize: 16
                                        color: root.cardText
                                    }
                                }

                                Row {
                                    objectName: "voidLine"
                                    spacing: 0
                                    Text { text: "旬空"; font.pixelSize: 16; color: root.cardText }
                                    Text { text: pageState.pillarInfo[10] ?? ""; font.pixelSize: 16; color: root.accent }
                                    Text { leftPadding: 4; text: "旬首"; font.pixelSize: 16; color: root.cardText }
                                    Text { text: pageState.pillarInfo[18] ?? ""; font.pixelSize: 16; color: root.accent }
                                    Text { leftPadding: 4; text: "月将"; font.pixelSize: 16; color: root.cardText }
                                    Text { text: pageState.monthWillText; font.pixelSize: 16; color: root.accent }
                                    Text { leftPadding: 10; text: pageState.castTypeText; font.pixelSize: 16; color: root.cardText }
                                }

                                Display.CommonShenShaPanel {
                                    objectName: "shenShaPanel"
                                    width: parent.width
                                    pillarInfo: pageState.pillarInfo
                                    layout: 0
                                }

                                Row {
                                    objectName: "nianMingLine"
                                    spacing: 0
                                    Repeater {
                                        model: 2
                                        delegate: Row {
                                            id: person
                                            required property int index
                                            readonly property var texts: person.index === 0 ? pageState.nianMing1Texts
                                                                                            : pageState.nianMing2Texts
                                            readonly property bool firstShown: pageState.nianMing1Texts[0] !== ""
                                            visible: person.texts[0] !== ""
                                            objectName: "nianMing" + (person.index + 1)
                                            leftPadding: person.index === 1 && person.firstShown ? 50 : 0
                                            spacing: 0
                                            Text { text: person.index === 0 ? "卦主一" : "卦主二"; font.pixelSize: 16; color: root.cardText }
                                            Text { text: person.texts[0]; font.pixelSize: 16; color: root.grey }
                                            Text { leftPadding: 10; text: "本命"; font.pixelSize: 16; color: root.cardText }
                                            Text { text: person.texts[1]; font.pixelSize: 16; color: root.grey }
                                            Text { leftPadding: 10; text: "行年"; font.pixelSize: 16; color: root.cardText }
                                            Text { text: person.texts[2]; font.pixelSize: 16; color: root.grey }
                                        }
                                    }
                                }
                            }
                        }

                        Rectangle {
                            objectName: "chartCard"
                            width: parent.width
                            height: chartView.implicitHeight + 20
                            color: Theme.primaryContainer
                            LiuRenChartView {
                                id: chartView
                                objectName: "chartView"
                                x: 10
                                y: 10
                                width: parent.width - 20
                                palaceCells: pageState.palaceCells
                                lessonCells: pageState.lessonCells
                                transmissionCells: pageState.transmissionCells
                                // Seventeen cells and two gaps, never wider than the card.
                                cellWidth: Math.min(15 * Adapt.widthFactor, (parent.width - 20) / (17 + 2 * 18 / 15))
                                cellHeight: Math.min(15 * Adapt.heightFactor, cellWidth * Adapt.heightFactor / Adapt.widthFactor)
                                gap: cellWidth * 18 / 15
                            }
                        }

                        Row {
                            leftPadding: 12 * Adapt.widthFactor
                            topPadding: 10 * Adapt.heightFactor
                            bottomPadding: 10
                            spacing: 0
                            PlainTapButton {
                                id: lessonLink
                                objectName: "lessonLink"
                                visible: !pageState.emptyChart
                                onTapped: lessonSheet.openOn(pageState.siKe)
                                Text {
                                    text: "点击查看直指"
                                    font.pixelSize: 16
                                    color: root.linkColour
                                }
                            }
                            Text { leftPadding: 20; text: "课体"; font.pixelSize: 16; color: root.darkText }
                            Text {
                                objectName: "lessonType"
                                leftPadding: 6
                                text: pageState.lessonTypeText
                                font.pixelSize: 16
                                color: root.grey
                            }
                        }
                    }
                }

                Item {
                    x: resultArea.unit * 6
                    width: resultArea.unit * 4
                    height: resultArea.height - root.bottomRoom

                    PageScrollView {
                        id: fieldsScroll
                        anchors.top: parent.top
                        anchors.bottom: buttonBar.top
                        width: parent.width
                        clip: true
                        background: Rectangle { color: root.whiteSurface }

                        Column {
                            x: 16
                            y: 16
                            width: fieldsScroll.rowWidth - 32
                            spacing: 10
                            Text { text: "占问"; font.pixelSize: 16; font.bold: true; color: root.darkText }
                            Kit.LimitedTextField {
                                objectName: "questionField"
                                width: parent.width
                                label: "所问之事"
                                maxLength: 250
                                maxLines: 20
                                radius: 0
                                color: "#7EF0F0F0"
                                textColour: "#1C1B1F"
                                fontSize: 16
                                text: pageState.questionText
                                onEdited: text => pageState.questionText = text
                            }
                            Item { width: 1; height: 20 }
                            Kit.LimitedTextField {
                                objectName: "notesField"
                                width: parent.width
                                label: "背景,断语,反馈"
                                maxLength: 500
                                maxLines: 50
                                radius: 0
                                color: "#7EF0F0F0"
                                textColour: "#1C1B1F"
                                fontSize: 16
                                text: pageState.notesText
                                onEdited: text => pageState.notesText = text
                            }
                        }
                    }

                    Item {
                        id: buttonBar
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 60
                        Row {
                            anchors.centerIn: parent
                            spacing: 20
                            PanelButton {
                                objectName: "saveButton"
                                width: Math.min(160, (buttonBar.width - 40) / 2)
                                label: "保存"
                                filled: true
                                // 保存 waits for the case's load and for its own request.
                                enabled: pageState.canSave
                                onTapped: pageState.saveCase()
                            }
                            PanelButton {
                                objectName: "copyButton"
                                width: Math.min(160, (buttonBar.width - 40) / 2)
                                label: "复制"
                                filled: true
                                enabled: pageState.canCopy
                                onTapped: pageState.copyLiuRenText()
                            }
                        }
                    }
                }
            }
        }
    }

    LiuRenLessonSheet {
        id: lessonSheet
        objectName: "lessonSheet"
    }
    Kit.RegionPickerSheet {
        id: regionSheet
        objectName: "regionSheet"
        onAccepted: selection => pageState.confirmRegion(selection)
    }
    Kit.DateTimePickerSheet {
        id: dateSheet
        onConfirmed: (epochMilliseconds, mode) => pageState.confirmDate(epochMilliseconds, mode)
    }
    Kit.WheelPickerSheet {
        id: pillarSheet
        onAccepted: values => pageState.confirmPillars(values[0], values[1], values[2], values[3], values[4])
    }
    Kit.WheelPickerSheet {
        id: monthWillSheet
        objectName: "monthWillSheet"
        onAccepted: values => pageState.confirmMonthWill(values[0])
    }
    Kit.WheelPickerSheet {
        id: benMing1Sheet
        onAccepted: values => pageState.confirmGuaZhu(1, values[0], values[1])
    }
    Kit.WheelPickerSheet {
        id: benMing2Sheet
        onAccepted: values => pageState.confirmGuaZhu(2, values[0], values[1])
    }
}
