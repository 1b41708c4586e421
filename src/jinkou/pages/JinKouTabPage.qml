pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit.Display
import Ovantu.JinKou

// The 金口 module tab: the input page, and each cast either pushed on
// "/jinkou/detail" (常规模式) or shown in place (对比模式, "isServiceModeVal" 1)
// as a new chart page behind a 300 ms fade, with 重新/排盘 back to the input.
Item {
    id: root

    // Read once when the tab starts: a changed mode applies after a restart.
    property bool compareMode: false
    property bool chartShown: false
    property var result: ({})
    readonly property alias chartLoader: chartLoader
    readonly property alias inputPage: inputPage

    function onCast(request: var): void {
        if (!root.compareMode) {
            Navigator.pushNamed("/jinkou/detail", { "isNavigated": true, "id": 0, "index": 0, "result": request },
                                null);
            return;
        }
        root.result = request;
        root.toggleChart();
    }

    function onRecastPressed(): void {
        console.log("onPressedSingle");
        root.toggleChart();
    }

    function toggleChart(): void {
        fadeIn.stop();
        fadeOut.restart();
    }

    Component.onCompleted: {
        root.compareMode = Settings.isServiceModeVal === 1;
        fadeIn.start();
    }

    Item {
        id: body
        anchors.fill: parent
        opacity: 0

        // A fresh chart page for every cast; nothing of it stays once the input
        // page shows again.
        Loader {
            id: chartLoader
            objectName: "chartLoader"
            anchors.fill: parent
            visible: root.chartShown
        }
        JinKouInputPage {
            id: inputPage
            objectName: "inputPage"
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            visible: !root.chartShown
            enabled: !root.chartShown
            onCast: request => root.onCast(request)
        }
    }

    NumberAnimation {
        id: fadeIn
        target: body; property: "opacity"; to: 1; duration: 300
        easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }
    NumberAnimation {
        id: fadeOut
        target: body; property: "opacity"; to: 0; duration: 300
        easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        onFinished: {
            root.chartShown = !root.chartShown;
            if (root.chartShown)
                chartLoader.setSource(Qt.resolvedUrl("JinKouChartPage.qml"), { "result": root.result });
            else
                chartLoader.source = "";
            fadeIn.restart();
        }
    }

    RecastButton {
        objectName: "recastButton"
        visible: root.chartShown
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        onTapped: root.onRecastPressed()
    }
}
