pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

// A question or judgement field: a rounded box with a floating label, growing
// with its text up to maxLines and scrolling inside beyond; input past
// maxLength is refused.
Rectangle {
    id: root

    property string label
    property int maxLines: 20
    property int maxLength: 250
    property alias text: area.text
    property color textColour: "#313033"
    readonly property alias editor: area
    readonly property bool floating: area.activeFocus || area.length > 0

    signal edited(string text)

    radius: 10
    implicitHeight: Math.max(50, scroller.height + 22)

    Text {
        id: floatingLabel
        x: 12
        y: root.floating ? 4 : (root.height - height) / 2
        text: root.label
        font.pixelSize: root.floating ? 11 : 14
        color: "#C4C4C4"
    }

    QQC2.ScrollView {
        id: scroller
        x: 12
        y: 18
        width: root.width - 24
        height: Math.min(area.implicitHeight, area.font.pixelSize * 1.4 * root.maxLines + area.topPadding + area.bottomPadding)
        QQC2.TextArea {
            id: area
            objectName: "editor"
            wrapMode: TextEdit.Wrap
            font.pixelSize: 14
            color: root.textColour
            topPadding: 2
            bottomPadding: 2
            leftPadding: 0
            rightPadding: 0
            background: null
            onTextChanged: {
                if (area.length > root.maxLength) {
                    const at = Math.min(area.cursorPosition, root.maxLength);
                    area.text = area.text.slice(0, root.maxLength);
                    area.cursorPosition = at;
                    return;
                }
                root.edited(area.text);
            }
        }
    }
}
