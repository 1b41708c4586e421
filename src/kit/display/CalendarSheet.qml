import QtQuick
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.Kit.Display

// The calendar sheet of the chart menus: a bottom sheet 560 high with the title
// "日历" over a compact calendar page. The page is made anew at every opening,
// so the sheet always starts on today.
BottomSheet {
    id: root

    // Opens the sheet and returns at once.
    function showCalendarSheet(): void { root.open(); }

    // The keys open on the calendar's view, which the arrow keys scroll.
    showsOnly: true

    height: Math.min(560, parent ? parent.height : 560)
    sheetColour: Theme.primaryContainer
    cornerRadius: 10

    Column {
        anchors.fill: parent

        Text {
            objectName: "sheetTitle"
            leftPadding: 12
            topPadding: 6
            bottomPadding: 6
            text: "日历"
            font.pixelSize: 16
            color: Theme.dark ? "#FFFFFF" : "#333333"
        }
        Loader {
            objectName: "calendarLoader"
            width: parent.width
            height: parent.height - y
            active: root.visible
            sourceComponent: CalendarPage { compact: true }
        }
    }
}
