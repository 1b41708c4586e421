pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit.Display

// The six-line table of a Liu Yao chart: six spirits, hidden spirits, the main
// hexagram and (when `showChanged`) the changed hexagram. It only draws the
// two entries the page state prepared. With `redMovingLines` the glyphs of the
// moving lines are red in both hexagrams, so the changed column shows which
// lines changed; the ○/× marks of the main hexagram keep the text colour.
Item {
    id: root

    property var mainEntry: ({})
    property var changedEntry: ({})
    property color lineColour: "#212121"
    property color titleColour: "#3F51B5"
    property color textColour: "#000000"
    property bool showChanged: false
    property bool redMovingLines: true
    property var movingFlags: []

    // On the theme's cards: the dark theme's lighter tone of the fixed red.
    readonly property color red: Theme.mark("#A12B10", Theme.dark)
    readonly property color grey: "#9E9E9E"
    readonly property real cellHeight: 26

    implicitHeight: column.implicitHeight
    implicitWidth: column.implicitWidth

    function at(entry: var, key: string, i: int): string {
        const list = entry ? entry[key] : undefined;
        return list && i < list.length ? String(list[i]) : "";
    }
    function subtitle(entry: var): string {
        if (!entry || !entry.guaMing)
            return "";
        return entry.gongWei + "宫(" + entry.jieShiGua + ")" + entry.leiShu;
    }

    component Cell: Text {
        height: root.cellHeight
        font.pixelSize: 18
        color: root.textColour
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
    }

    component Title: Column {
        id: title
        property var entry: ({})
        Text {
            text: title.entry && title.entry.guaMing ? title.entry.guaMing : ""
            font.pixelSize: 18
            color: root.titleColour
        }
        Text {
            text: root.subtitle(title.entry)
            font.pixelSize: 10
            color: root.grey
        }
    }

    component LineRows: Column {
        id: rows
        property var entry: ({})
        property bool showTags: false
        Repeater {
            model: 6
            Row {
                id: lineRow
                required property int index
                readonly property bool moving: root.redMovingLines && Number(root.movingFlags[lineRow.index]) === 1
                spacing: 2
                Cell { text: root.at(rows.entry, "guaLiuQin", lineRow.index) }
                Cell {
                    text: root.at(rows.entry, "guaTianGan", lineRow.index) + root.at(rows.entry, "guaDiZhi", lineRow.index)
                          + root.at(rows.entry, "diZhiWuXing", lineRow.index)
                }
                Item {
                    width: 60
                    height: root.cellHeight
                    HexagramLine {
                        anchors.centerIn: parent
                        width: 60
                        height: 20
                        barHeight: 10
                        objectName: "lineGlyph"
                        yang: root.at(rows.entry, "guaXinXi", lineRow.index) === "1"
                        colour: lineRow.moving ? root.red : root.lineColour
                    }
                }
                Cell { text: root.at(rows.entry, "shiYingYao", lineRow.index) }
                Cell {
                    objectName: "movingMark"
                    visible: rows.showTags
                    width: 14
                    font.pixelSize: 14
                    lineHeight: 1.0
                    text: root.at(rows.entry, "bianGuaArrTag", lineRow.index)
                }
            }
        }
    }

    Column {
        id: column
        spacing: 4
        Row {
            spacing: 6
            Item { width: spirits.width + hiddenRelatives.width + hiddenSpirits.width + 12; height: 1 }
            Title { id: mainTitle; entry: root.mainEntry; width: mainRows.width }
            Title { visible: root.showChanged; entry: root.changedEntry }
        }
        Row {
            spacing: 6
            Column {
                id: spirits
                Repeater {
                    model: 6
                    Cell {
                        required property int index
                        color: root.red
                        text: root.at(root.mainEntry, "liuShen", index)
                    }
                }
            }
            Column {
                id: hiddenRelatives
                Repeater {
                    model: 6
                    Cell {
                        required property int index
                        color: root.grey
                        text: root.at(root.mainEntry, "fuLiuQin", index)
                    }
                }
            }
            Column {
                id: hiddenSpirits
                Repeater {
                    model: 6
                    Cell {
                        required property int index
                        color: root.grey
                        text: root.at(root.mainEntry, "fuTianGan", index) + root.at(root.mainEntry, "fuDiZhi", index)
                              + root.at(root.mainEntry, "fuDiZhiWuXing", index)
                    }
                }
            }
            LineRows { id: mainRows; objectName: "mainRows"; entry: root.mainEntry; showTags: true }
            LineRows { objectName: "changedRows"; visible: root.showChanged; entry: root.changedEntry }
        }
    }
}
