pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

// A press-fading button without padding: the content is centred, the press
// fades it to 0.6. A press first takes the keyboard focus from a text field
// (so the text cursor goes away), then reports the tap.
QQC2.AbstractButton {
    id: root

    default property alias content: holder.data
    signal tapped()

    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    focusPolicy: Qt.NoFocus
    implicitWidth: Math.max(10, holder.childrenRect.width)
    implicitHeight: Math.max(10, holder.childrenRect.height)
    opacity: root.pressed ? 0.6 : 1.0
    hoverEnabled: false

    background: Item {}
    contentItem: Item {
        Item {
            id: holder
            anchors.centerIn: parent
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    function dropTextFocus(): void {
        const item = root.Window.activeFocusItem;
        // Text fields and editors are the items with a text cursor.
        if (item && item.cursorPosition !== undefined)
            item.focus = false;
    }

    onPressed: root.dropTextFocus()
    onClicked: root.tapped()
}
