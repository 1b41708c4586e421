pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit.Display
import Ovantu.JinKou

// The chosen position in full: the 人元, 贵神, 将神 and 地分 lines with their marks,
// as the centre box of the board (single false: centred, 4 between lines) or
// the single-palace view (single true: left-aligned, wider gaps, 用 beside the
// use). Stems and branches are bold in their element's colour.
Column {
    id: root

    property var position: ({})
    property bool single: false
    property bool ordinaryZiTi: false
    property color textColour: Theme.contrastText
    property color panelColour: Theme.primaryContainer
    // On the dark theme's panel the fixed element and sign colours take their
    // lighter tones.
    readonly property bool darkPanel: Theme.dark && root.panelColour.hslLightness < 0.5

    readonly property string family: JinKouBoardStyle.fontFamily(root.ordinaryZiTi)
    readonly property real size: Adapt.sp(root.single ? JinKouBoardStyle.singleFontSize(root.ordinaryZiTi)
                                                       : JinKouBoardStyle.centreFontSize(root.ordinaryZiTi))
    readonly property real gap: root.single ? 12 : 6

    function text(key: string): string {
        const v = root.position ? root.position[key] : undefined;
        return v === undefined ? "" : String(v);
    }

    spacing: root.single ? 6 : 4

    // One character in the position's font (bold and coloured for a stem or branch).
    component Glyph: Text {
        property bool element: false
        font.family: root.family
        font.pixelSize: root.size
        font.bold: element
        color: element ? Theme.mark(ChartKit.fiveElementColour(text, root.textColour), root.darkPanel) : root.textColour
    }

    // The marks of a part: its sign (in an 8-wide slot), element, strength and
    // void mark (centred in its slot).
    component Marks: Row {
        id: marks
        required property string part
        spacing: root.single ? 4 : 0
        Text {
            width: 8
            height: wuXing.height
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: root.text(marks.part + "BiaoJi")
            font.pixelSize: Adapt.sp(12)
            color: Theme.mark(JinKouBoardStyle.polarityMarkColor(text, root.textColour), root.darkPanel)
        }
        Item { visible: !root.single; width: 2; height: 1 }
        Glyph { id: wuXing; text: root.text(marks.part + "WuXing") }
        Glyph { text: root.text(marks.part + "WangShuai") }
        Glyph {
            width: root.single ? implicitWidth : Math.max(implicitWidth, Adapt.w(18))
            height: root.single ? implicitHeight : Math.max(implicitHeight, Adapt.h(20))
            horizontalAlignment: Text.AlignHCenter
            text: root.text(marks.part + "KongBiaoJi")
        }
    }

    // 人元 and 地分: one character where the spirits have stem and branch.
    component SingleLine: Row {
        id: line
        required property string label
        required property string part
        required property string key
        spacing: root.gap
        anchors.horizontalCenter: root.single ? undefined : parent.horizontalCenter
        Glyph { text: line.label }
        Row {
            spacing: root.single ? 6 : 2
            Glyph { text: "　" }
            Glyph { text: root.text(line.key); element: true }
        }
        Glyph { text: "　　" }
        Glyph { visible: root.single; text: "　" }
        Marks { part: line.part }
    }

    // 贵神 and 将神: stem, branch and the spirit's name, marked when it is the use.
    component SpiritLine: Row {
        id: spirit
        required property string label
        required property string part
        required property string yongValue
        readonly property bool isUse: root.text("yong") === spirit.yongValue
        spacing: root.gap
        anchors.horizontalCenter: root.single ? undefined : parent.horizontalCenter
        Glyph { text: spirit.label }
        Item {
            width: group.implicitWidth
            height: group.implicitHeight + (root.single ? 0 : 1)
            Row {
                id: group
                spacing: root.single ? 12 : 6
                Row {
                    spacing: root.single ? 6 : 2
                    Glyph { text: root.text(spirit.part + "Gan"); element: true }
                    Glyph { text: root.text(spirit.part + "Zhi"); element: true }
                }
                Glyph { text: root.text(spirit.part + "Xing") + root.text(spirit.part + "Ming") }
            }
            Rectangle {
                id: underline
                objectName: "spiritUnderline"
                visible: !root.single
                anchors.bottom: parent.bottom
                width: parent.width
                height: Hairline.thickness(underline, 0.5)
                color: spirit.isUse ? Theme.primary : root.panelColour
            }
        }
        Text {
            visible: root.single
            text: spirit.isUse ? "用" : "　"
            font.family: root.family
            font.pixelSize: root.size
            font.bold: true
            color: Theme.primary
        }
        Marks { part: spirit.part }
    }

    SingleLine { label: "人元"; part: "renYuan"; key: "renYuan" }
    SpiritLine { label: "贵神"; part: "guiShen"; yongValue: "3" }
    SpiritLine { label: "将神"; part: "jiangShen"; yongValue: "2" }
    SingleLine { label: "地分"; part: "diFen"; key: "diFenZhi" }
}
