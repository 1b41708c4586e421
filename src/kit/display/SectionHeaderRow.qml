pragma ComponentBehavior: Bound
import QtQuick

// A section title row: the date header with square corners and a small grey
// arrow after the text.
ChartDateHeader {
    radius: 0
    showArrow: true
}
