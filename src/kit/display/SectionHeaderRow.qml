pragma ComponentBehavior: Bound
import QtQuick

// A section title row: the date header with square corners and a small grey
// arrow after the text. Its caption is a control (a Tab stop) only where the
// page sets `textTappable` and answers `textTapped`: a stop whose Space does
// nothing is none.
ChartDateHeader {
    radius: 0
    showArrow: true
}
