import QtQuick

// The barrier under a modal dialog: 40 % black over the whole window, so the
// page beneath is dimmed, never lightened, in both themes (the style's own
// barrier follows the style's palette, not the application's theme).
Rectangle {
    color: "#66000000"
}
