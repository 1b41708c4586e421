pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

// A multi-line field of the chart page: a light fill in both themes with dark
// text, a light grey hint, growing up to maxLines lines; a character beyond
// maxLength is refused (typed or pasted, what went beyond is dropped).
QQC2.TextArea {
    id: root

    property int maxLength: 250
    property int maxLines: 20
    signal edited(string text)

    color: "#1C1B1F"
    placeholderTextColor: "#C4C4C4"
    font.pixelSize: 16
    wrapMode: TextEdit.Wrap
    implicitHeight: Math.min(contentHeight, root.maxLines * root.font.pixelSize * 1.4) + topPadding + bottomPadding
    background: Rectangle { color: "#7EF0F0F0" }

    onTextChanged: {
        const excess = root.length - root.maxLength;
        if (excess > 0) {
            // Drop what was just typed or pasted before the cursor.
            const end = root.cursorPosition;
            if (end - excess >= 0)
                root.remove(end - excess, end);
            else
                root.remove(root.maxLength, root.length);
            return;
        }
        root.edited(root.text);
    }
}
