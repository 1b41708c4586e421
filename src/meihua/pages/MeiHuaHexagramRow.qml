pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.MeiHua.Pages

// The band of hexagram tiles: a card 200 high holding the tiles the page state
// lists (主 互 变, with 错 综 or 参Ⅰ 参Ⅱ), equal gaps before, between and after
// them, each tile an equal share of the width left.
Rectangle {
    id: root

    // The page state's tiles: {role, label, name, palaceText, lines, marks, colours}.
    property var tiles: []
    property bool showPalace: false
    property color lineColour: "#212121"
    property color textColour: "#000000"
    property string fontFamily: ""
    signal tileTapped(string role)

    readonly property real gap: 12
    readonly property real tileWidth: root.tiles.length > 0
                                      ? (root.width - root.gap * (root.tiles.length + 1)) / root.tiles.length : 0

    implicitHeight: 200
    radius: 10

    // Each tile stands in its place from the moment it is made: a chip that
    // redraws the tiles (颜色, 错综, 参卦) makes them anew, and a row would
    // lay the new ones out only at its next layout pass, so a tap that came
    // with the chip's, in the same batch of input, would find them piled at
    // the start and open another tile than the one under it.
    Repeater {
        model: root.tiles
        MeiHuaHexagramTile {
            required property var modelData
            required property int index
            objectName: "tile_" + modelData.role
            x: root.gap + index * (root.tileWidth + root.gap)
            width: root.tileWidth
            height: root.height
            label: modelData.label
            name: modelData.name
            palaceText: modelData.palaceText
            lines: modelData.lines
            marks: modelData.marks
            colours: modelData.colours
            showPalace: root.showPalace
            lineColour: root.lineColour
            textColour: root.textColour
            fontFamily: root.fontFamily
            onTapped: root.tileTapped(modelData.role)
        }
    }
}
