pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit.Display
import Ovantu.BaZi.Pages

// The 八字 module tab (and, the same page, the 紫微 tab): the birth-data form,
// and the chart either pushed on "/bazi/detail" (常规模式) or shown in place
// behind a 300 ms fade (对比模式), a fresh chart page for every cast.
Item {
    id: root

    property bool showChart: false
    property var lastCast: ({})
    // The service mode, read once when the tab is made (a change applies at
    // the next start).
    property bool inPlace: false
    readonly property alias chartLoader: chartLoader
    readonly property alias form: form

    opacity: 0
    Component.onCompleted: {
        root.inPlace = Settings.isServiceModeVal === 1;
        fadeIn.start();
    }

    NumberAnimation {
        id: fadeIn
        target: root; property: "opacity"; to: 1; duration: 300
        easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }
    NumberAnimation {
        id: fadeOut
        target: root; property: "opacity"; to: 0; duration: 300
        easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        onFinished: {
            root.showChart = !root.showChart;
            // The chart page is made from its own file for each cast and
            // removed while the form shows.
            if (root.showChart)
                chartLoader.setSource(Qt.resolvedUrl("BaZiChartPage.qml"), { result: root.lastCast });
            else
                chartLoader.source = "";
            fadeIn.start();
        }
    }

    function onCast(map: var): void {
        if (!root.inPlace) {
            Navigator.pushNamed("/bazi/detail", { isNavigated: true, id: 0, index: 0, result: map }, null);
            return;
        }
        root.lastCast = map;
        root.toggleChart();
    }

    function toggleChart(): void {
        fadeIn.stop();
        fadeOut.start();
    }

    Loader {
        id: chartLoader
        objectName: "chartLoader"
        anchors.fill: parent
        visible: root.showChart
    }

    BaZiInputForm {
        id: form
        objectName: "inputForm"
        anchors.fill: parent
        visible: !root.showChart
        onCastRequested: (map) => root.onCast(map)
    }

    RecastButton {
        objectName: "recastButton"
        visible: root.showChart
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        onTapped: root.toggleChart()
    }
}
