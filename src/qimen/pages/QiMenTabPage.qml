pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit.Display
import Ovantu.QiMen

// The 奇门 module tab: the input form, and the chart either pushed on
// "/qimen/detail" (常规模式) or shown in place behind a 300 ms fade (对比模式).
Item {
    id: root

    property bool showChart: false
    property var result: ({})
    readonly property bool inPlace: Settings.isServiceModeVal === 1
    property bool fadingOut: false

    opacity: 0
    Component.onCompleted: fadeIn.start()

    NumberAnimation { id: fadeIn; target: root; property: "opacity"; to: 1; duration: 300; easing.type: Easing.InOutCubic }
    NumberAnimation {
        id: fadeOut
        target: root; property: "opacity"; to: 0; duration: 300; easing.type: Easing.InOutCubic
        onFinished: {
            root.showChart = !root.showChart;
            fadeIn.start();
        }
    }

    function onInputResult(r: var): void {
        if (!root.inPlace) {
            Navigator.pushNamed("/qimen/detail", { isNavigated: true, id: 0, index: 0, result: r }, null);
            return;
        }
        root.result = r;
        root.toggleView();
    }

    function toggleView(): void {
        fadeIn.stop();
        fadeOut.start();
    }

    Loader {
        anchors.fill: parent
        visible: root.showChart
        active: root.showChart
        sourceComponent: QiMenChartPage {
            result: root.result
        }
    }

    QiMenInputPage {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        visible: !root.showChart
        onCastRequested: (r) => root.onInputResult(r)
    }

    RecastButton {
        visible: root.showChart
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        onTapped: {
            console.log("onPressedSingle");
            root.toggleView();
        }
    }
}
