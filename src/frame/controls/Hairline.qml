pragma Singleton
import QtQuick

// The width of a thin line (a divider, an underline, a border, a stroke)
// drawn in `item`: `w` units rounded to whole device pixels of the screen
// the item is on, never less than one. A line thinner than a device pixel
// covers a pixel centre only where it happens to lie, so it shows in some
// cells and vanishes in others; rounded, it shows everywhere at any scale.
QtObject {
    function thickness(item: Item, w: real): real {
        const ratio = item && item.Screen.devicePixelRatio > 0 ? item.Screen.devicePixelRatio : 1;
        return Math.max(1, Math.round(w * ratio)) / ratio;
    }
}
