pragma ComponentBehavior: Bound
import QtQuick

// A section title row: the date header with square corners and a small grey
// arrow after the text, whose caption takes taps.
ChartDateHeader {
    radius: 0
    showArrow: true
    // The arrow invites the tap: the caption stays a control.
    textTappable: true
}
