pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

// A press-fading button without padding: the content is centred, the press
// fades it to 0.6. A press gives it the keyboard focus, unmarked (a text
// field loses its cursor), so that the next Tab goes on from it and a popup
// it opens gives the focus back to it; then it reports the tap. Tab reaches
// it, it shows the shared focus mark while the focus came by a key, and
// Space, Enter or keypad Enter tap it; inside a FocusGroup the arrow keys
// move between the group's entries.
QQC2.AbstractButton {
    id: root

    default property alias content: holder.data
    signal tapped()

    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(10, holder.width)
    implicitHeight: Math.max(10, holder.height)
    opacity: root.pressed ? 0.6 : 1.0
    hoverEnabled: false

    // Corner radius of the focus mark, for a rounded button.
    property real focusRadius: 4
    // How far the focus mark lies outside the button (negative: inside).
    property real focusSpread: 3

    // Above the content: where the surroundings leave the mark no room
    // outside, it lies inside the button, over what the button draws.
    background: Item {
        z: 1
        FocusMark {
            shown: root.activeFocus
            radius: root.focusRadius
            spread: root.focusSpread
        }
    }
    contentItem: Item {
        Item {
            id: holder
            anchors.centerIn: parent
            // Sized by the children's own extents, not childrenRect: content
            // placed relative to the holder (centred, say) would otherwise
            // feed its position back into the holder's size. A child hidden
            // on its own counts for nothing; while the whole button is hidden
            // (its page covered, its entry left) every child is, and the
            // button keeps the size it had, so the page around it keeps its
            // layout and a view its place.
            width: holder.visible ? holder.extent(true) : holder.keptWidth
            height: holder.visible ? holder.extent(false) : holder.keptHeight
            property real keptWidth: 0
            property real keptHeight: 0
            onWidthChanged: if (holder.visible) holder.keptWidth = holder.width
            onHeightChanged: if (holder.visible) holder.keptHeight = holder.height

            function extent(horizontal: bool): real {
                let e = 0;
                for (let i = 0; i < holder.children.length; ++i) {
                    const c = holder.children[i];
                    if (c.visible)
                        e = Math.max(e, horizontal ? c.width : c.height);
                }
                return e;
            }
        }
    }

    Keys.onPressed: (event) => FocusKeys.handle(root, event)
    onClicked: root.tapped()
}
