pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The prompt of a chart page shown in place before its first cast, in one
// look on every page: grey at 16, centred in the space it is given.
Text {
    id: root

    // The page's surface stays light in both themes (a page fixed as white).
    property bool onLightSurface: !Theme.dark

    objectName: "placeholder"
    text: "请选择参数后，点击立即排盘"
    font.pixelSize: 16
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: root.onLightSurface ? "#6E6E6E" : "#9E9E9E"
}
