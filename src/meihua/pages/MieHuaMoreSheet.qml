pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.MeiHua.Pages

// The chart page's more sheet, sliding up from the bottom: the two-hour steps
// and 恢复 (time casts only), 日历, 分享, 六爻 and 策轨数. No item closes the
// sheet: the calendar and share sheets open over it, the others refresh the
// page behind it.
BottomSheet {
    id: root

    required property MieHuaPageState chartState

    signal calendarRequested()
    signal shareRequested()

    // The share picture is being taken: the 分享 entry says so.
    property bool sharing: false

    function showMoreSheet(): void {
        root.open();
    }

    height: column.implicitHeight + 20
    sheetColour: Theme.surface
    cornerRadius: 12

    ColumnLayout {
        id: column
        width: root.width
        y: 10
        spacing: 0

        Item {
            objectName: "stepRow"
            Layout.fillWidth: true
            implicitHeight: root.chartState.recastRowShown ? 48 : 0
            visible: root.chartState.recastRowShown
            RecastSteps {
                anchors.centerIn: parent
                onEarlier: root.chartState.castEarlier()
                onRestore: root.chartState.castOriginal()
                onLater: root.chartState.castLater()
            }
        }
        SheetMenuRow {
            objectName: "menuCalendar"
            Layout.fillWidth: true
            label: "日历"
            onTapped: root.calendarRequested()
        }
        SheetMenuRow {
            objectName: "menuShare"
            Layout.fillWidth: true
            label: "分享"
            busy: root.sharing
            onTapped: root.shareRequested()
        }
        SheetMenuRow {
            objectName: "menuLiuYao"
            Layout.fillWidth: true
            label: "六爻"
            onTapped: root.chartState.toggleShowLiuYao()
        }
        SheetMenuRow {
            objectName: "menuCeGui"
            Layout.fillWidth: true
            label: "策轨数"
            onTapped: root.chartState.toggleShowCeGui()
        }
    }
}
