pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit.Display

// The decade-year grid in place of the 流年 list: one column per luck period,
// its ten years top to bottom; a picked year in its five-element colours on
// the picked-cell colour, the others grey.
Rectangle {
    id: root

    property var decades: []
    property var rows: []
    property bool showYear: false
    property color pickColour: "#E8E8E8"
    property color textColour: "#313033"
    property color greyColour: "#777777"

    signal cellTapped(int row, int decade)
    signal labelTapped()

    readonly property real columnWidth: Math.max(0, (root.width - 6 - labelSlot.width) / Math.max(1, (root.decades ?? []).length))

    implicitHeight: columns.implicitHeight
    color: "#FFFFFF"

    Item {
        id: labelSlot
        objectName: "label_grid"
        x: 6
        width: labelColumn.implicitWidth + 6
        height: root.height
        Column {
            id: labelColumn
            anchors.verticalCenter: parent.verticalCenter
            Text { text: "流"; font.pixelSize: 14; color: root.greyColour }
            Text { text: "年"; font.pixelSize: 14; color: root.greyColour }
            Text { topPadding: 2; text: "⇄"; font.pixelSize: 14; color: root.greyColour }
        }
        PlainTapButton {
            objectName: "labelButton"
            anchors.fill: parent
            onTapped: root.labelTapped()
        }
    }

    // The cells are one Tab stop; the arrow keys go along a column's years
    // (Up, Down) and across the periods (Left, Right).
    readonly property int periods: (root.decades ?? []).length
    readonly property int yearsPerPeriod: {
        let most = 0;
        for (const years of (root.rows ?? []))
            most = Math.max(most, (years ?? []).length);
        return most;
    }
    KeyGrid {
        id: keys
        objectName: "yearKeys"
        anchors.left: labelSlot.right
        count: root.periods * root.yearsPerPeriod
        columns: Math.max(1, root.periods)
        startIndex: {
            for (let d = 0; d < root.periods; ++d) {
                const years = (root.rows ?? [])[d] ?? [];
                for (let y = 0; y < years.length; ++y) {
                    if (years[y] && years[y].isSelected === true)
                        return y * root.periods + d;
                }
            }
            return 0;
        }
        usable: index => index % root.periods < root.periods
                         && Math.floor(index / root.periods) < (((root.rows ?? [])[index % root.periods]) ?? []).length
        onActivated: index => root.cellTapped(Math.floor(index / root.periods), index % root.periods)

    contentItem: Row {
        id: columns
        Repeater {
            model: (root.decades ?? []).length
            Item {
                id: column
                required property int index
                readonly property var years: (root.rows ?? [])[column.index] ?? []
                width: root.columnWidth
                height: yearColumn.implicitHeight
                Rectangle {
                    id: columnRule
                    objectName: "columnRule"
                    width: Hairline.thickness(columnRule, 0.2)
                    height: parent.height
                    color: "#CECECE"
                }
                Column {
                    id: yearColumn
                    width: parent.width
                    // Counted, as the columns are: a new chart keeps the cells.
                    Repeater {
                        model: column.years.length
                        Rectangle {
                            id: cell
                            required property int index
                            readonly property var entry: column.years[cell.index] ?? ({})
                            readonly property bool picked: cell.entry.isSelected === true
                            objectName: "grid_" + column.index + "_" + cell.index
                            width: yearColumn.width
                            height: inner.implicitHeight + (root.showYear ? 3 : 6)
                            color: cell.picked ? root.pickColour : "transparent"
                            Column {
                                id: inner
                                y: root.showYear ? 2 : 3
                                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                                Row {
                                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                                    Text {
                                        text: cell.entry.gan ?? ""
                                        font.pixelSize: 12
                                        color: cell.picked ? ChartKit.fiveElementColour(text, root.textColour)
                                                           : root.greyColour
                                    }
                                    Text {
                                        text: cell.entry.zhi ?? ""
                                        font.pixelSize: 12
                                        color: cell.picked ? ChartKit.fiveElementColour(text, root.textColour)
                                                           : root.greyColour
                                    }
                                }
                                Text {
                                    visible: root.showYear
                                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                                    topPadding: -2
                                    text: String(cell.entry.year ?? "")
                                    font.pixelSize: 8
                                    color: root.greyColour
                                }
                            }
                            TapHandler {
                                onTapped: {
                                    keys.clickCell(cell.index * root.periods + column.index);
                                    root.cellTapped(cell.index, column.index);
                                }
                            }
                            FocusMark {
                                shown: keys.markedIndex === cell.index * root.periods + column.index
                                radius: 2
                            }
                        }
                    }
                }
            }
        }
    }
    }
}
