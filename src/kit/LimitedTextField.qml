pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// The question and judgement field of the chart pages: a multi-line area on a
// rounded box, growing with its text from minLines up to maxLines lines and
// scrolling inside beyond; Enter starts a new line; typed or pasted text that
// would go beyond maxLength is dropped (a pasted tab or other control
// character, kept as a space, counts as one); Tab and Shift+Tab move on to the
// next or previous control and never type a tab, and focus that comes by
// them shows the shared focus mark. The focus comes with the caret at the
// end of the text, unless a press in the text puts it elsewhere. The label
// is the empty field's hint, or, with floatingLabel, a label that moves to
// the box's top edge once the field has the focus or text.
//
// The text is the page state's: `text` follows the page's binding and typing
// reports `edited`. The area inside is never bound, so neither a cut at the
// limit nor an edit breaks the page's binding, and an edit the state refuses
// is undone. A text that comes from the state (a loaded case) is shown whole
// even beyond maxLength: the limit holds back typing, not stored text.
Rectangle {
    id: root

    property string text
    property string label
    property bool floatingLabel: false
    property int maxLength: 250
    property int minLines: 1
    property int maxLines: 20
    property real minimumHeight: 50
    property color textColour: Theme.onSurface
    property color labelColour: "#C4C4C4"
    property color borderColour: "transparent"
    property color focusBorderColour: root.borderColour
    property int fontSize: 15
    readonly property alias editor: area
    readonly property bool raised: area.activeFocus || area.length > 0

    signal edited(string text)

    // The inner space between the box's edge and the text, on every side.
    readonly property int inset: 12
    // The room above the text for the raised label: the label's height at
    // its raised size, raised or not, so the box keeps its height when the
    // label moves up at the first focus or character.
    readonly property real labelSpace: root.floatingLabel ? raisedLabel.implicitHeight + 2 : 0
    readonly property int raisedLabelSize: 11

    // While the state's text is being shown, the area's change is not an edit.
    property bool applying: false
    // The area's text after its last accepted change: only growth past the
    // limit is refused, so a longer stored text can still be shortened.
    property string acceptedText

    function showStateText() {
        if (area.text !== root.text) {
            root.applying = true;
            area.text = root.text;
            root.applying = false;
        }
        root.acceptedText = area.text;
    }

    radius: 10
    color: Theme.primaryContainer
    border.width: area.activeFocus && root.focusBorderColour !== root.borderColour ? 2 : 1
    border.color: area.activeFocus ? root.focusBorderColour : root.borderColour
    implicitHeight: Math.max(root.minimumHeight, scroller.height + 2 * root.inset + root.labelSpace)

    onTextChanged: root.showStateText()
    Component.onCompleted: root.showStateText()

    FontMetrics {
        id: metrics
        font: area.font
    }

    // On the box's own edge: a card that clips around the field (a
    // scrolling column) cannot cut it.
    FocusMark {
        textField: true
        shown: FocusKeys.byKeyboard(area)
        radius: root.radius
        spread: 0
    }

    // A press on the box's margin focuses the text too.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: area.forceActiveFocus()
    }

    Text {
        id: floatingText
        objectName: "floatingLabel"
        visible: root.floatingLabel
        x: root.inset
        y: root.raised ? 4 : root.inset + root.labelSpace
        text: root.label
        font.pixelSize: root.raised ? root.raisedLabelSize : root.fontSize
        color: root.labelColour
    }
    // Only measures the raised label.
    Text {
        id: raisedLabel
        visible: false
        text: root.label
        font.pixelSize: root.raisedLabelSize
    }

    // Scrolls only once the text is taller than maxLines, so until then a
    // wheel turn over the field scrolls the page around it.
    Flickable {
        id: scroller
        x: root.inset
        y: root.inset + root.labelSpace
        width: root.width - 2 * root.inset
        height: Math.max(root.minLines * metrics.lineSpacing + area.topPadding + area.bottomPadding,
                         Math.min(area.implicitHeight,
                                  root.maxLines * metrics.lineSpacing + area.topPadding + area.bottomPadding))
        clip: true
        interactive: area.implicitHeight > scroller.height + 1
        boundsBehavior: Flickable.StopAtBounds
        QQC2.ScrollBar.vertical: QQC2.ScrollBar {}

        QQC2.TextArea.flickable: QQC2.TextArea {
            id: area
            objectName: "editor"
            // What comes into view when Tab brings the focus.
            readonly property Item focusBox: root
            wrapMode: TextEdit.Wrap
            font.pixelSize: root.fontSize
            color: root.textColour
            placeholderText: root.floatingLabel ? "" : root.label
            placeholderTextColor: root.labelColour
            selectionColor: Theme.primary
            selectedTextColor: Theme.onPrimary
            // Each side by name: a style's own top and bottom padding (the
            // Material one's 8 and 16) outrank a plain `padding`, and the
            // Flickable adds them again as margins, pushing the line out of
            // the clipped box.
            padding: 0
            topPadding: 0
            bottomPadding: 0
            leftPadding: 0
            rightPadding: 0
            background: null

            // Tab is no character of a question or a judgement: it leaves the
            // field, as in every other field of a form.
            Keys.priority: Keys.BeforeItem
            Keys.onPressed: (event) => event.accepted = FocusKeys.passTab(area, event)
            // What is typed after stored text goes on after it.
            onActiveFocusChanged: FocusKeys.caretToEndOnEntry(area)

            onTextChanged: {
                if (root.applying)
                    return;
                // A pasted tab or control character is kept as a space; the
                // change comes again with the text as kept.
                if (FocusKeys.keepPlainText(area))
                    return;
                const before = root.acceptedText;
                const now = area.text;
                if (now.length > root.maxLength && now.length > before.length) {
                    // now[prefix, now.length - suffix) is what was just typed
                    // or pasted; its tail beyond the limit is dropped.
                    let prefix = 0;
                    while (prefix < before.length && before[prefix] === now[prefix])
                        ++prefix;
                    let suffix = 0;
                    while (suffix < before.length - prefix
                           && before[before.length - 1 - suffix] === now[now.length - 1 - suffix])
                        ++suffix;
                    const excess = now.length - Math.max(before.length, root.maxLength);
                    const end = now.length - suffix;
                    area.remove(end - excess, end);
                    return;
                }
                root.acceptedText = now;
                if (area.text === root.text)
                    return;
                root.edited(area.text);
                if (area.text !== root.text)
                    root.showStateText();
            }
        }
    }
}
