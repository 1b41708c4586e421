pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick

// The keys of the controls that show the shared focus mark. Every such
// control hands its key presses here (Keys.onPressed), so that all of them
// answer alike:
// - Enter and keypad Enter do what a click does (Space is the button's own);
// - inside a FocusGroup (a composite: the rail, a tab bar, a radio group, a
//   row of chips) the arrow keys move the focus between the group's entries
//   in reading order, and Tab or Shift+Tab leave the group as one stop.
// A key that is not handled here goes on to the control's parents.
QtObject {
    id: root

    // The nearest FocusGroup that holds `item`, or null.
    function groupOf(item) {
        for (let p = item.parent; p; p = p.parent) {
            if (p.focusComposite === true)
                return p;
        }
        return null;
    }

    // Whether `item` can take the focus now: shown, enabled and a Tab stop.
    function takesFocus(item) {
        return item.visible && item.enabled && item.activeFocusOnTab === true && item.width > 0 && item.height > 0;
    }

    // The group's entries in reading order: top to bottom, then left to right
    // within a row (items whose vertical centres lie within half the smaller
    // height of each other share a row). A nested group is not entered.
    function entriesOf(group) {
        const found = [];
        const visit = function(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i];
                if (!c.visible || !c.enabled)
                    continue;
                if (root.takesFocus(c)) {
                    found.push(c);
                    continue;
                }
                if (c.focusComposite !== true)
                    visit(c);
            }
        };
        visit(group);
        const centre = function(item) {
            return item.mapToItem(group, item.width / 2, item.height / 2);
        };
        found.sort(function(a, b) {
            const pa = centre(a), pb = centre(b);
            if (Math.abs(pa.y - pb.y) > Math.min(a.height, b.height) / 2)
                return pa.y - pb.y;
            return pa.x - pb.x;
        });
        return found;
    }

    // What a click does, for a key: checks a tab or radio that is not checked,
    // flips a tick box, then reports the click (`clicked`, or `tapped` of an
    // item that is no button).
    function press(item) {
        if (item.checkable === true && (!item.autoExclusive || !item.checked)) {
            item.toggle();
            item.toggled();
        }
        if (typeof item.clicked === "function")
            item.clicked();
        else if (typeof item.tapped === "function")
            item.tapped();
    }

    // The entry an arrow key moves to from `item`, or null at an end. Left and
    // Right step through the reading order; Up and Down go to the nearest entry
    // of the row above or below, or step as Left and Right in a single row.
    function arrowTarget(entries, item, key, group) {
        const at = entries.indexOf(item);
        if (at < 0)
            return entries.length > 0 ? entries[0] : null;
        const step = function(by) {
            const to = at + by;
            return to >= 0 && to < entries.length ? entries[to] : null;
        };
        if (key === Qt.Key_Left)
            return step(-1);
        if (key === Qt.Key_Right)
            return step(1);
        const centre = function(it) {
            return it.mapToItem(group, it.width / 2, it.height / 2);
        };
        const here = centre(item);
        const down = key === Qt.Key_Down;
        let best = null;
        let bestRow = 0;
        let bestDx = 0;
        for (let i = 0; i < entries.length; ++i) {
            const c = centre(entries[i]);
            const dy = down ? c.y - here.y : here.y - c.y;
            if (dy <= Math.min(item.height, entries[i].height) / 2)
                continue;
            const dx = Math.abs(c.x - here.x);
            if (!best || dy < bestRow - 1 || (Math.abs(dy - bestRow) <= 1 && dx < bestDx)) {
                best = entries[i];
                bestRow = dy;
                bestDx = dx;
            }
        }
        return best ? best : step(down ? 1 : -1);
    }

    // Leaves the group by Tab (forward) or Shift+Tab: the next stop after its
    // last entry, or before its first, that is not one of its entries.
    function leave(entries, forward) {
        if (entries.length === 0)
            return false;
        let next = forward ? entries[entries.length - 1] : entries[0];
        for (let guard = 0; guard < 1000; ++guard) {
            next = next.nextItemInFocusChain(forward);
            if (!next)
                return false;
            if (entries.indexOf(next) < 0)
                break;
        }
        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
        return true;
    }

    // The Keys.onPressed handler of a control that shows the focus mark.
    function handle(item, event) {
        const key = event.key;
        if (key === Qt.Key_Return || key === Qt.Key_Enter) {
            event.accepted = true;
            root.press(item);
            return;
        }
        event.accepted = false;
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return;
        const group = root.groupOf(item);
        if (!group)
            return;
        if (key === Qt.Key_Tab || key === Qt.Key_Backtab) {
            // Shift+Tab comes as Backtab, or as Tab with Shift held.
            const forward = key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier);
            event.accepted = root.leave(root.entriesOf(group), forward);
            return;
        }
        if (key === Qt.Key_Left || key === Qt.Key_Right || key === Qt.Key_Up || key === Qt.Key_Down) {
            // The arrows belong to the group even at its ends, so that a list or
            // a tab bar around the entries does not scroll or switch on them.
            event.accepted = true;
            const entries = root.entriesOf(group);
            const target = root.arrowTarget(entries, item, key, group);
            if (target)
                target.forceActiveFocus(Qt.TabFocusReason);
        }
    }

    // Whether a field holds a focus that came by Tab or Shift+Tab, the focus
    // its mark shows (a click into a field shows its cursor only).
    // A form's text area takes no Tab character: Tab and Shift+Tab (or
    // Backtab) hand the focus to the next or the previous control. True when
    // the key was one of them (and is taken).
    function passTab(area, event) {
        if (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab)
            return false;
        event.accepted = true;
        const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier);
        const next = area.nextItemInFocusChain(forward);
        if (next && next !== area)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
        return true;
    }

    // The text a multi-line field keeps of what was typed or pasted: a tab or
    // any other control character but the newline becomes a space, so that
    // what is saved and copied holds none (and keeps its length).
    function plainText(text) {
        return text.replace(/[\u0000-\u0009\u000B-\u001F\u007F-\u009F]/g, " ");
    }

    // Puts what `plainText` keeps into the field, the cursor where it was.
    // True when the text had to change (the field reports the change anew).
    function keepPlainText(field) {
        const kept = root.plainText(field.text);
        if (kept === field.text)
            return false;
        const at = field.cursorPosition;
        field.text = kept;
        field.cursorPosition = Math.min(at, kept.length);
        return true;
    }

    // A field with text in it takes the focus with its caret at the end,
    // where what is typed next goes on, however the focus comes: by Tab or
    // Shift+Tab (after a click on empty space too), as a page's entry, by a
    // press on the field's margin. A press in the text places the caret
    // itself, and a window or popup that gives the focus back leaves it
    // where it stood. Called by the field as its active focus changes.
    function caretToEndOnEntry(field) {
        if (!field.activeFocus)
            return;
        const reason = field.focusReason;
        if (reason === Qt.MouseFocusReason || reason === Qt.ActiveWindowFocusReason
                || reason === Qt.PopupFocusReason)
            return;
        field.cursorPosition = field.length;
    }

    function byKeyboard(field) {
        return field.activeFocus
               && (field.focusReason === Qt.TabFocusReason || field.focusReason === Qt.BacktabFocusReason);
    }

    // Takes the keyboard focus from a text field or editor (the items with a
    // text cursor), so that its cursor and input panel go away. Given the
    // control that was used (a segment, a chip), the focus goes to it, as a
    // click leaves it (no mark); a control used by a key keeps its focus.
    function dropTextFocus(window, control) {
        const item = window ? window.activeFocusItem : null;
        if (!item || item.cursorPosition === undefined)
            return;
        if (control && control !== item && control.visible && control.enabled && control.activeFocusOnTab) {
            control.forceActiveFocus(Qt.MouseFocusReason);
            return;
        }
        item.focus = false;
    }

    // Scrolls every Flickable around `item` so that the item (and its focus
    // mark) is in view: a control below the fold that takes the focus comes up.
    // A field whose text scrolls inside a box names that box (`focusBox`):
    // the box and its mark are what comes into view, not the text's own view.
    function reveal(item) {
        const margin = 8;
        const box = item && item.focusBox ? item.focusBox : item;
        let target = box;
        for (let p = box ? box.parent : null; p; p = p.parent) {
            if (p.contentY === undefined || p.contentHeight === undefined || p.flicking === undefined
                || p.contentItem === undefined)
                continue;
            const at = target.mapToItem(p.contentItem, 0, 0);
            const top = at.y - margin;
            const bottom = at.y + target.height + margin;
            let y = p.contentY;
            if (bottom > y + p.height)
                y = bottom - p.height;
            if (top < y)
                y = top;
            const lowest = p.originY;
            const highest = p.originY + Math.max(0, p.contentHeight - p.height);
            y = Math.max(lowest, Math.min(highest, y));
            if (y !== p.contentY)
                p.contentY = y;
            target = p;
        }
    }

}
