pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit

// The BaZi chart page's more sheet: two hours earlier, "恢复", two hours
// later, "日历" and "分享". It stays open after each of them.
BottomSheet {
    id: root

    signal earlier()
    signal original()
    signal later()
    signal calendarRequested()
    signal shareRequested()

    // The share picture is being taken: the 分享 entry says so.
    property bool sharing: false

    property color textColour: Theme.dark ? "#E6E1E5" : "#313033"

    height: sheetColumn.implicitHeight + 24
    sheetColour: Theme.primaryContainer
    cornerRadius: 15

    Column {
        id: sheetColumn
        y: 12
        width: root.width
        spacing: 6

        RecastSteps {
            anchors.horizontalCenter: parent.horizontalCenter
            textColour: root.textColour
            onEarlier: root.earlier()
            onRestore: root.original()
            onLater: root.later()
        }
        SheetMenuRow {
            objectName: "calendarEntry"
            width: sheetColumn.width
            label: "日历"
            textColour: root.textColour
            onTapped: root.calendarRequested()
        }
        SheetMenuRow {
            objectName: "shareEntry"
            width: sheetColumn.width
            label: "分享"
            busy: root.sharing
            textColour: root.textColour
            onTapped: root.shareRequested()
        }
    }
}
