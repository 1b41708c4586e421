pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The four-pillar header of a chart: year, month, day and hour pillars from
// entries 0-15 of the pillar info list (stems and branches, void pairs,
// na-yin), labelled or compact, then `trailing` filling the rest of the row.
Rectangle {
    id: root

    property var pillarInfo: []
    property color background: "#FFFFFF"
    property bool labelledLayout: true
    property color dayVoidColour: "#C23B22"
    property color textColour: "#333333"
    // What stands at the right of the pillars (any items).
    property alias trailing: trailingHolder.data
    // Whether a tap on the header means something to its page.
    property bool tappable: true
    signal tapped()

    // The fixed orange and red on a dark background (the dark theme's card)
    // take their lighter tones.
    readonly property bool darkCard: Theme.dark && root.background.hslLightness < 0.5
    readonly property color pillarColour: Theme.mark("#FF5A00", root.darkCard)
    readonly property color voidColour: Theme.mark(root.dayVoidColour, root.darkCard)

    function entry(i: int): string {
        return root.pillarInfo && i < root.pillarInfo.length ? String(root.pillarInfo[i]) : "";
    }
    function chars(text: string): var { return Array.from(text); }

    implicitHeight: content.implicitHeight + 12
    radius: 10
    color: root.background

    // Under the pillars and what trails them: reached by Tab, Space or
    // Enter taps the header as a click does.
    PlainTapButton {
        objectName: "pillarHeaderButton"
        anchors.fill: parent
        visible: root.tappable
        focusRadius: root.radius
        onTapped: root.tapped()
    }

    Row {
        id: content
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: root.labelledLayout ? 2 : 0

        Repeater {
            model: 4
            delegate: Item {
                id: pillar
                required property int index
                implicitWidth: root.labelledLayout ? labelled.implicitWidth : compactCell.implicitWidth
                implicitHeight: root.labelledLayout ? labelled.implicitHeight : compactCell.implicitHeight
                width: implicitWidth
                height: implicitHeight
                readonly property string stem: root.entry(index * 2)
                readonly property string branch: root.entry(index * 2 + 1)
                readonly property string voidPair: root.entry(8 + index)
                readonly property string naYin: root.entry(12 + index)
                readonly property bool isDay: index === 2
                readonly property string word: ["年", "月", "日", "时"][index]

                    Column {
                        id: labelled
                        visible: root.labelledLayout
                        Row {
                            Text { text: pillar.stem + pillar.branch; font.pixelSize: 16; font.bold: true; color: root.pillarColour }
                            Text { anchors.bottom: parent.bottom; text: pillar.word; font.pixelSize: 11; color: root.textColour }
                        }
                        Row {
                            Text { text: pillar.voidPair; font.pixelSize: 16; color: pillar.isDay ? root.voidColour : root.textColour }
                            Text { anchors.bottom: parent.bottom; text: "空"; font.pixelSize: 11; color: root.textColour }
                        }
                    }
                    Row {
                        id: compactCell
                        visible: !root.labelledLayout
                        spacing: 0
                        Column {
                            Text { text: pillar.stem; font.pixelSize: 16; font.bold: true; color: root.pillarColour }
                            Text { text: pillar.branch; font.pixelSize: 16; font.bold: true; color: root.pillarColour }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Repeater {
                                model: root.chars(pillar.voidPair).concat(["空"])
                                delegate: Text {
                                    required property string modelData
                                    text: modelData; font.pixelSize: 10; font.weight: 300
                                    color: pillar.isDay ? root.voidColour : "#AFAEB1"
                                }
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Repeater {
                                model: root.chars(pillar.naYin).slice(0, 3)
                                delegate: Text {
                                    required property string modelData
                                    text: modelData; font.pixelSize: 10; font.weight: 300; color: "#AFAEB1"
                                }
                            }
                        }
                        Item { width: 7.5; height: 1 }
                    }
            }
        }
        Item { width: root.labelledLayout ? 4 : 0; height: 1 }
    }

    Item {
        id: trailingHolder
        anchors.left: content.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }
}
