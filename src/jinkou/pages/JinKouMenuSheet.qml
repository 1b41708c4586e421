pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.JinKou

// The chart page's menu, sliding up from the bottom: the two-hour steps and
// 恢复 (charts of the moment only), 日历, 复制, 分享 and the board / single-palace
// switch. The steps, 日历 and 分享 leave the sheet open.
BottomSheet {
    id: root

    required property JinKouChartPageState chartState
    // Fixed when the sheet opens.
    property bool recastRow: false
    property string singleLabel: "单宫"

    signal calendarRequested()
    signal shareRequested()

    // The share picture is being taken: the 分享 entry says so.
    property bool sharing: false

    function showMenuSheet(): void {
        root.recastRow = root.chartState.recastRowShown;
        root.singleLabel = root.chartState.isSingle ? "多宫" : "单宫";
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
            Layout.fillWidth: true
            implicitHeight: root.recastRow ? 48 : 0
            visible: root.recastRow
            RecastSteps {
                anchors.centerIn: parent
                onEarlier: root.chartState.castEarlier()
                onRestore: root.chartState.castAtRestoreDate()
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
            objectName: "menuCopy"
            Layout.fillWidth: true
            label: "复制"
            enabled: root.chartState.canCopy
            onTapped: {
                root.close();
                root.chartState.copyJinKouText();
            }
        }
        SheetMenuRow {
            objectName: "menuShare"
            Layout.fillWidth: true
            label: "分享"
            busy: root.sharing
            onTapped: root.shareRequested()
        }
        SheetMenuRow {
            objectName: "menuSingle"
            Layout.fillWidth: true
            label: root.singleLabel
            onTapped: {
                root.close();
                root.chartState.onMenuSingleTap();
            }
        }
    }
}
