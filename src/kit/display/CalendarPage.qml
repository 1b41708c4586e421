pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.Kit.Display

// The almanac page: the month grid (1900-2099, Sunday first) with its header
// (month title that opens the date-time picker, arrows, "今天"), and the card
// of the selected day (lunar date, holiday, four pillars, the solar terms
// around it, 宜 and 忌). `compact` is on inside the calendar sheet.
Item {
    id: root

    property bool compact: false
    readonly property alias pageState: calendar

    readonly property bool dark: Theme.dark
    // The neighbouring months' days, fainter than the month's own white ones
    // and still readable on the dark page and card.
    readonly property color otherMonthDark: Theme.mark("#333333", true)
    readonly property color primary: Theme.primary
    readonly property real rowHeight: root.compact ? 62 : 36 * Adapt.heightFactor

    CalendarPageState {
        id: calendar
        Component.onCompleted: calendar.initState()
    }

    // A new month slides in (300 ms, ease-out) from the side it was paged to.
    property int lastMonthKey: calendar.focusedYear * 12 + calendar.focusedMonth
    Connections {
        target: calendar
        function onDayChanged(): void {
            const key = calendar.focusedYear * 12 + calendar.focusedMonth;
            if (key === root.lastMonthKey)
                return;
            slide.from = key > root.lastMonthKey ? 60 : -60;
            root.lastMonthKey = key;
            slide.restart();
        }
    }

    function openPicker(): void {
        picker.openAt(calendar.pickerInitialMoment(), calendar.pickerMode);
    }

    // A small window (or a large scale) leaves the card's last lines below
    // the view: the bar shows that they are there.
    PageScrollView {
        id: scroll
        anchors.fill: parent
        clip: true

        Column {
            id: column
            width: scroll.rowWidth
            spacing: 0

            // ---- header ----
            Item {
                width: parent.width
                height: root.compact ? 44 : 56

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    // As wide as the widest title ("2026年12月"), so the
                    // arrows stay in place when the month changes and a
                    // second click lands on the same arrow.
                    TextMetrics {
                        id: widestTitle
                        font: monthTitle.font
                        text: "0000年00月"
                    }
                    Text {
                        id: monthTitle
                        objectName: "monthTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.ceil(Math.max(widestTitle.advanceWidth, widestTitle.boundingRect.width)) + 2
                        text: calendar.monthTitle
                        font.pixelSize: root.compact ? 20 : 28
                        font.weight: 500
                        color: root.dark ? "#E0E0E0" : "#484848"
                        PlainTapButton {
                            objectName: "monthTitleButton"
                            anchors.fill: parent
                            onTapped: root.openPicker()
                        }
                    }
                    Text {
                        objectName: "previousMonth"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "‹"
                        font.pixelSize: root.compact ? 24 : 32
                        color: root.dark ? "#E0E0E0" : "#484848"
                        PlainTapButton {
                            anchors.fill: parent
                            onTapped: calendar.onPageChanged(-1)
                        }
                    }
                    Text {
                        objectName: "nextMonth"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "›"
                        font.pixelSize: root.compact ? 24 : 32
                        color: root.dark ? "#E0E0E0" : "#484848"
                        PlainTapButton {
                            anchors.fill: parent
                            onTapped: calendar.onPageChanged(1)
                        }
                    }
                }

                Rectangle {
                    objectName: "todayButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: todayText.implicitWidth + 16
                    height: todayText.implicitHeight + 8
                    radius: 6
                    color: "transparent"
                    border.width: 1
                    border.color: root.primary
                    Text {
                        id: todayText
                        anchors.centerIn: parent
                        text: "今天"
                        font.pixelSize: 14
                        color: root.primary
                    }
                    PlainTapButton {
                        anchors.fill: parent
                        focusRadius: parent.radius
                        onTapped: calendar.onTodayPressed()
                    }
                }
            }

            // ---- weekday row ----
            Row {
                width: parent.width
                height: 20
                Repeater {
                    model: ["日", "一", "二", "三", "四", "五", "六"]
                    delegate: Text {
                        required property string modelData
                        width: column.width / 7
                        height: 20
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        font.pixelSize: 13
                        color: Theme.mark("#919191", root.dark)
                    }
                }
            }

            // ---- month grid ----
            // One Tab stop: the arrow keys move a key cursor over the days
            // (it starts on the selected day), Space or Enter selects the day
            // under it as a click does; a day of a neighbouring month pages
            // the grid, and the cursor follows the selection.
            KeyGrid {
                id: dayGrid
                objectName: "dayGrid"
                // Kept off: the second press of a double-click on a grey day,
                // near the first (a quick tap elsewhere means the cell there).
                readonly property DoubleClickGuard monthTurn: DoubleClickGuard { near: true }
                width: parent.width
                count: calendar.cells.length
                columns: 7
                startIndex: dayGrid.selectedIndex()
                usable: index => calendar.cells[index] !== undefined && calendar.cells[index].enabled
                onActivated: index => {
                    const cell = calendar.cells[index];
                    calendar.onDaySelected(cell.year, cell.month, cell.day);
                    dayGrid.cursor = dayGrid.selectedIndex();
                }

                function selectedIndex(): int {
                    const cells = calendar.cells;
                    for (let i = 0; i < cells.length; ++i) {
                        if (cells[i].selected)
                            return i;
                    }
                    return 0;
                }

                contentItem: Grid {
                id: grid
                objectName: "monthGrid"
                columns: 7
                transform: Translate { id: shift }

                NumberAnimation {
                    id: slide
                    target: shift
                    property: "x"
                    to: 0
                    duration: 300
                    easing.type: Easing.OutCubic
                }

                DragHandler {
                    target: null
                    xAxis.enabled: true
                    yAxis.enabled: false
                    onActiveChanged: {
                        if (active)
                            return;
                        if (translation.x < -40)
                            calendar.onPageChanged(1);
                        else if (translation.x > 40)
                            calendar.onPageChanged(-1);
                    }
                }

                // The 42 cells stay as long as the page: a day selected or a
                // month paged gives them other days, never other cells. Cells
                // built anew by a tap would stand unplaced until the next
                // layout pass, and the old ones, already out of the window,
                // would still take the press of a second tap that came in the
                // same batch of input: that tap would choose a day under
                // neither tap. Kept, a cell reads its day at the moment of the
                // press, the day of the month then shown.
                Repeater {
                    model: calendar.cells.length
                    delegate: CalendarDayCell {
                        id: cell
                        required property int index
                        readonly property var modelData: calendar.cells[cell.index]
                        width: grid.width / 7
                        height: root.rowHeight
                        compact: root.compact
                        widthFactor: Adapt.widthFactor
                        heightFactor: Adapt.heightFactor
                        dayNumber: modelData.day
                        secondLine: modelData.secondLine
                        isTerm: modelData.isTerm
                        holidayMark: modelData.holidayMark
                        opacity: modelData.enabled ? 1 : 0.35
                        readonly property int look: !modelData.enabled ? 4 : modelData.selected ? 0 : modelData.today ? 1 : !modelData.inMonth ? 2 : 3
                        dayNumberColour: look <= 1 ? root.primary : look === 2 ? (root.dark ? root.otherMonthDark : "#CACACA") : (root.dark ? "#FFFFFF" : "#333333")
                        lunarColour: look <= 1 ? root.primary : look === 2 ? (root.dark ? root.otherMonthDark : "#CACACA") : (root.dark ? "#FFFFFF" : "#666666")
                        termColour: root.primary
                        backgroundColour: look === 0 ? (root.dark ? "#333333" : "#F1F2F3") : look === 1 ? (root.dark ? "#4A4458" : "#D2D2D2") : "transparent"
                        borderColour: look === 0 ? root.primary : "transparent"
                        borderWidth: look === 0 ? 1 : 0
                        radius: look <= 1 ? 10 : 0
                        keyMarked: dayGrid.markedIndex === cell.index
                        TapHandler {
                            enabled: cell.modelData.enabled
                            onTapped: {
                                const day = cell.modelData;
                                dayGrid.clickCell(cell.index);
                                calendar.onDaySelected(day.year, day.month, day.day);
                                dayGrid.cursor = dayGrid.selectedIndex();
                                // A grey day turns the month: the second press
                                // of a double-click on it would act on the cell
                                // of the new month now under it.
                                if (!day.inMonth)
                                    dayGrid.monthTurn.arm();
                            }
                        }
                    }
                }
                }
            }

            Item { width: 1; height: 20 }

            // ---- day card ----
            Rectangle {
                objectName: "dayCard"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 24
                height: card.implicitHeight + 24
                radius: 10
                color: Theme.primaryContainer

                Column {
                    id: card
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 6

                    Text {
                        objectName: "lunarLine"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: calendar.lunarLine
                        font.pixelSize: 15
                        font.bold: true
                        color: root.dark ? "#FFFFFF" : "#0A0B07"
                    }
                    Text {
                        objectName: "holidayLine"
                        visible: calendar.holidayName !== ""
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: calendar.holidayName
                        font.pixelSize: 14
                        color: Theme.mark("#D53023", root.dark)
                    }
                    Text {
                        objectName: "pillarLine"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: calendar.pillarLine
                        font.pixelSize: 15
                        color: Theme.mark("#7A7E83", root.dark)
                    }
                    Text {
                        text: "上一个节气：" + (calendar.termInfo.prev || "") + "  " + (calendar.termInfo.prevTm || "")
                        font.pixelSize: 14
                        color: Theme.mark("#7A7E83", root.dark)
                    }
                    Text {
                        text: "下一个节气：" + (calendar.termInfo.next || "") + "  " + (calendar.termInfo.nextTm || "")
                        font.pixelSize: 14
                        color: Theme.mark("#7A7E83", root.dark)
                    }
                    Rectangle {
                        id: almanacRule
                        objectName: "almanacRule"
                        width: parent.width
                        height: Hairline.thickness(almanacRule, 0.5)
                        color: "#BDBDBD"
                    }

                    Repeater {
                        model: [{ label: "宜", colour: Theme.mark("#689D3A", root.dark), words: calendar.yiList },
                                { label: "忌", colour: Theme.mark("#D53023", root.dark), words: calendar.jiList }]
                        delegate: Row {
                            id: activityRow
                            required property var modelData
                            width: card.width
                            spacing: 8
                            Text {
                                id: activityLabel
                                text: activityRow.modelData.label
                                font.pixelSize: 14
                                font.bold: true
                                color: activityRow.modelData.colour
                            }
                            Flow {
                                width: activityRow.width - activityLabel.width - activityRow.spacing
                                spacing: 4
                                Repeater {
                                    model: activityRow.modelData.words
                                    delegate: Text {
                                        required property string modelData
                                        text: modelData
                                        font.pixelSize: 14
                                        color: root.dark ? Theme.mark("#7A7E83", true) : "#0A0B07"
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Item { width: 1; height: 10 }
        }
    }

    // The page also lies in the calendar sheet, which opens on this view.
    // On a page it is a Tab stop only while there is something to scroll
    // (else Tab after a day would stop on a view that does nothing); Qt
    // keeps the stop of the item that holds the focus, so it stays one then.
    WheelScroll {
        id: wheel
        anchors.fill: scroll
        flickable: scroll.contentItem
        activeFocusOnTab: root.compact || wheel.activeFocus
                          || (wheel.flickable !== null && wheel.flickable.contentHeight > wheel.flickable.height + 0.5)
    }

    DateTimePickerSheet {
        id: picker
        objectName: "calendarPicker"
        backgroundColour: Theme.primaryContainer
        doneColour: root.primary
        containerHeight: 260
        titleHeight: 44
        itemHeight: 36
        onConfirmed: (ms, mode) => calendar.onPickerConfirmed(ms, mode)
    }
}
