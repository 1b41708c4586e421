import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls as Controls
import Ovantu.Kit.Display as Display
import Ovantu.LiuRen

// The 六壬 module tab: the input page, and the chart either pushed on its own
// route or, in the comparison mode ("isServiceModeVal" 1), shown in place with
// a fade and a 重新/排盘 button back to the input page.
QQC2.Page {
    id: root
    // Read once when the tab starts: the mode applies after a restart.
    readonly property bool inPlace: Controls.Settings.isServiceModeVal === 1
    property bool chartShown: false
    property var lastResult: ({})
    property bool pendingSwitch: false

    background: null

    function onCastResult(result: var): void {
        if (!root.inPlace) {
            Controls.Navigator.pushNamed("/liuren/detail",
                                         { "isNavigated": true, "id": 0, "index": 0, "result": result },
                                         undefined);
            return;
        }
        root.lastResult = result;
        root.toggleInputPanel();
    }

    function toggleInputPanel(): void {
        root.pendingSwitch = true;
        fadeOut.restart();
    }

    Item {
        id: content
        anchors.fill: parent
        opacity: 0

        Loader {
            anchors.fill: parent
            active: root.chartShown
            visible: root.chartShown
            sourceComponent: LiuRenChartPage { routeArguments: root.lastResult }
        }
        LiuRenInputPage {
            objectName: "inputPage"
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            visible: !root.chartShown
            onCast: result => root.onCastResult(result)
        }
        Component.onCompleted: fadeIn.start()
    }

    NumberAnimation {
        id: fadeIn
        target: content; property: "opacity"; to: 1; duration: 300
        easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }
    NumberAnimation {
        id: fadeOut
        target: content; property: "opacity"; to: 0; duration: 300
        easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        onFinished: {
            if (!root.pendingSwitch)
                return;
            root.pendingSwitch = false;
            root.chartShown = !root.chartShown;
            fadeIn.restart();
        }
    }

    Display.RecastButton {
        visible: root.chartShown
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        onTapped: root.toggleInputPanel()
    }
}
