pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The one mark of the keyboard focus: a ring just outside the control that
// has the focus while the window's input is the keyboard's (InputGate's
// keyboardFocus: from a key that moves the focus or acts on the control to
// the next pointer press), never after a click alone.
// Its two tones, a strong ring and a thin ring of the opposite lightness
// inside it, keep it readable on any background, a green button included.
// Placed in a control's background (or any item that covers the control).
// Where the control's surroundings would cut a ring outside it (a clipping
// card or list, the window's edge), the ring moves in as far as it must,
// inside the control at most, so it is always drawn whole.
Item {
    id: root
    objectName: "focusMark"

    // Whether the control that holds the mark has the focus (its
    // activeFocus); a text field names its own rule and sets `textField`.
    property bool shown: false
    // A text field's mark follows how the field got the focus (by Tab), as
    // ever, whatever was typed or clicked in it since.
    property bool textField: false
    // Corner radius of the control the ring follows.
    property real radius: 4
    // How far the ring lies outside the control at most; negative draws it
    // inside.
    property real spread: 3
    // How far it lies outside here: `spread`, or less where that would be cut.
    readonly property real drawnSpread: root.visible ? Math.min(root.spread, Math.max(0, root.room())) : root.spread

    readonly property color ringColour: Theme.dark ? "#8AB4F8" : "#1A5FB4"
    readonly property color innerColour: Theme.dark ? "#111111" : "#FFFFFF"

    anchors.fill: parent
    anchors.margins: -root.drawnSpread
    visible: root.shown && (root.textField || InputGate.keyboardFocus)
    z: 100

    // The room between the control and the nearest edge that cuts what it
    // draws: a clipping parent's box, the whole content of a clipping list
    // (scrolling brings the rest into view), the window's edge.
    function room(): real {
        const box = root.parent;
        if (!box || !box.Window.window)
            return root.spread;
        let r = root.spread;
        const fit = function(target, left, top, right, bottom) {
            const a = box.mapToItem(target, 0, 0);
            const b = box.mapToItem(target, box.width, box.height);
            r = Math.min(r, Math.min(a.x, b.x) - left, Math.min(a.y, b.y) - top,
                         right - Math.max(a.x, b.x), bottom - Math.max(a.y, b.y));
        };
        for (let p = box.parent; p; p = p.parent) {
            if (!p.clip)
                continue;
            if (p.contentItem !== undefined && p.contentHeight !== undefined && p.originY !== undefined)
                fit(p.contentItem, p.originX, p.originY, p.originX + Math.max(p.contentWidth, p.width),
                    p.originY + Math.max(p.contentHeight, p.height));
            else
                fit(p, 0, 0, p.width, p.height);
        }
        const w = box.Window.window;
        fit(null, 0, 0, w.width, w.height);
        return Math.floor(r);
    }

    // The rings are built the first time the mark shows, and kept: most of
    // a page's controls are never reached by a key, and every control has a
    // mark, so a page opens sooner without them.
    Loader {
        id: rings
        anchors.fill: parent
    }
    function buildRings(): void {
        if (rings.status === Loader.Null)
            rings.setSource("FocusRings.qml", { mark: root });
    }
    onVisibleChanged: {
        if (root.visible)
            root.buildRings();
    }
    Component.onCompleted: {
        if (root.visible)
            root.buildRings();
    }
}
