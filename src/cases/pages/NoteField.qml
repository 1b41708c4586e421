pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// An outlined multi-line field with a label, growing with its text up to
// `maximumLines`; the page's state decides what text it keeps, of a text in
// which a pasted tab or other control character is a space.
Item {
    id: root

    property string label
    property string text
    property int maximumLines: 6
    property real minimumHeight: 0
    // The text area itself, where the keys go.
    readonly property Item input: area
    signal edited(string value)

    implicitHeight: Math.max(root.minimumHeight, area.height) + 10

    // The area follows the state's text; an edit the state refuses is undone.
    // Until the user has typed, the text that comes (a stored note as it
    // loads) puts the caret at its end, where what is typed next goes on.
    property bool typed: false
    onTextChanged: {
        if (area.text === root.text)
            return;
        area.text = root.text;
        if (!root.typed)
            area.cursorPosition = area.length;
    }
    Component.onCompleted: {
        area.text = root.text;
        area.cursorPosition = area.length;
    }

    QQC2.TextArea {
        id: area
        objectName: root.objectName + "Area"
        y: 8
        width: parent.width
        leftPadding: 10
        rightPadding: 10
        topPadding: 14
        bottomPadding: 14
        wrapMode: TextEdit.Wrap
        font.pixelSize: 15
        color: Theme.onSurface
        height: Math.min(implicitHeight, topPadding + bottomPadding + root.maximumLines * font.pixelSize * 1.4)
        background: Rectangle {
            id: frame
            objectName: "noteFrame"
            radius: 10
            color: "transparent"
            border.width: Hairline.thickness(frame, 0.5)
            border.color: area.activeFocus ? Theme.primary : "#9E9E9E"
            FocusMark {
                // A text area is no Control: its focus reason tells a Tab from a click.
                textField: true
                shown: area.activeFocus && (area.focusReason === Qt.TabFocusReason
                                            || area.focusReason === Qt.BacktabFocusReason)
                radius: 10
            }
        }
        // A field of a form: Tab and Shift+Tab move to the next and the
        // previous control and never type into the text; Enter stays a new line.
        Keys.priority: Keys.BeforeItem
        Keys.onPressed: (event) => event.accepted = FocusKeys.passTab(area, event)
        // What is typed after stored text goes on after it.
        onActiveFocusChanged: FocusKeys.caretToEndOnEntry(area)
        onTextChanged: {
            // A pasted tab or control character is kept as a space; the
            // change comes again with the text as kept.
            if (FocusKeys.keepPlainText(area))
                return;
            if (area.text === root.text)
                return;
            root.typed = true;
            root.edited(area.text);
            if (area.text !== root.text)
                area.text = root.text;
        }
    }

    Rectangle {
        x: 10
        y: 0
        width: caption.implicitWidth + 8
        height: caption.implicitHeight
        color: Theme.pageBackground
        Text {
            id: caption
            anchors.centerIn: parent
            text: root.label
            font.pixelSize: 12
            color: area.activeFocus ? Theme.primary : Theme.greyText
        }
    }
}
