import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit.Display

// The calendar sheet of the chart menus: a bottom sheet 560 high with the title
// "日历" over a compact calendar page. The page is made anew at every opening,
// so the sheet always starts on today.
QQC2.Drawer {
    id: root

    // Opens the sheet and returns at once.
    function showCalendarSheet(): void { root.open(); }

    edge: Qt.BottomEdge
    modal: true
    dragMargin: 0
    width: parent ? parent.width : 640
    height: Math.min(560, parent ? parent.height : 560)
    padding: 0
    QQC2.Overlay.modal: Rectangle { color: "#8A000000" }
    background: Item {
        // Rounded top corners, square bottom corners.
        Rectangle { anchors.fill: parent; radius: 10; color: Theme.primaryContainer }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 10; color: Theme.primaryContainer }
    }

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
