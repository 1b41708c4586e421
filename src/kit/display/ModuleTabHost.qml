pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The tab of one chart module: it holds the module's input panel (its
// children) and shows each cast of it. In the regular mode a cast pushes the
// module's route with {"isNavigated": true, "id": 0, "index": 0, "result": map};
// in the comparison mode ("isServiceModeVal" 1) the panel fades out, a new
// chart page built from its own file with that map as `result` fades in, and
// the 重新/排盘 button brings the panel back with its entries kept. The mode
// is read once, when the tab starts.
//
// The chart page is created from its file with initial properties: under
// `pragma ComponentBehavior: Bound` a Loader with an inline component loads
// nothing on Qt 6.4.
Item {
    id: root

    // "/liuyao/detail"
    required property string route
    // The chart page's own file, e.g. Qt.resolvedUrl("LiuYaoChartPage.qml").
    required property url chartPage
    // Space left and right of the panel.
    property real panelInset: 0
    default property alias panel: panelSlot.data
    readonly property alias hostState: hostState
    // The chart page shown in place; null while the panel is shown.
    readonly property Item chartItem: root.chart

    property Item chart: null
    // The bottom space a chart page in place leaves free for the 重新/排盘
    // button in the lower right corner: the button's height and its margin.
    readonly property real recastRoom: recast.height + root.recastMargin
    readonly property real recastMargin: 16

    // The panel's cast callback.
    function cast(result: var): void {
        if (hostState.compareMode)
            root.swap();
        hostState.onCast(result);
    }

    // From a cast or a recast in place until the other side has faded in:
    // both sides are on screen in turn, and no press reaches a page while
    // keys typed meanwhile wait for the side that stands (ChangeHold); the
    // rest of the double-click that began it acts on nothing (the second
    // press on 排盘 would land on 重新排盘).
    property bool swapping: false
    property bool swapToChart: false
    function swap(): void {
        root.swapToChart = !hostState.showingChart;
        root.swapping = true;
        swapGuard.arm();
    }
    DoubleClickGuard { id: swapGuard }
    ChangeHold {
        active: root.swapping
    }
    function swapEnds(): void {
        if (root.swapping && hostState.showingChart === root.swapToChart && hostState.panelValue >= 1)
            root.swapping = false;
    }
    Connections {
        target: hostState
        function onPanelValueChanged(): void {
            root.swapEnds();
        }
        function onShowingChartChanged(): void {
            root.swapEnds();
        }
    }
    // Should the fade not run (a window that does not draw), input is held
    // no longer than this.
    Timer {
        interval: 3000
        running: root.swapping
        onTriggered: root.swapping = false
    }

    // The panel's cast button, where the keys go on after 重新排盘 whatever
    // control cast (every panel names it so).
    function castButtonIn(item: Item): Item {
        if (item.objectName === "castButton" && item.visible)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = root.castButtonIn(item.children[i]);
            if (found)
                return found;
        }
        return null;
    }

    function showChartPage(): void {
        if (root.chart) {
            root.chart.destroy();
            root.chart = null;
        }
        if (!hostState.showingChart) {
            // The panel takes the place of the chart: the keys go on at its
            // cast button (the recast button goes with the chart), found once
            // the panel shows again.
            if (root.visible)
                Qt.callLater(() => root.FocusSuccession.handTo(root.castButtonIn(panelSlot)));
            return;
        }
        const component = Qt.createComponent(root.chartPage);
        if (component.status !== Component.Ready) {
            console.warn("chart page " + root.chartPage + " failed to build: " + component.errorString());
            return;
        }
        const page = component.createObject(chartSlot, { "result": hostState.lastCast,
                                                          "bottomRoom": root.recastRoom });
        if (!page) {
            console.warn("chart page " + root.chartPage + " failed to build");
            return;
        }
        page.objectName = "chartPage";
        page.anchors.fill = chartSlot;
        root.chart = page;
        // The chart takes the place of the panel: the keys go on at its first
        // stop, not at the recast button beside it.
        if (root.visible)
            root.FocusSuccession.enter(page);
    }

    TabHostState {
        id: hostState
        route: root.route
        onShowingChartChanged: root.showChartPage()
    }

    Component.onCompleted: hostState.initTabHostState()

    Item {
        id: content
        anchors.fill: parent
        opacity: hostState.panelValue

        Item {
            id: chartSlot
            objectName: "chartSlot"
            anchors.fill: parent
            visible: hostState.showingChart
        }
        Item {
            id: panelSlot
            objectName: "panelSlot"
            anchors.fill: parent
            anchors.leftMargin: root.panelInset
            anchors.rightMargin: root.panelInset
            visible: !hostState.showingChart
        }
    }

    RecastButton {
        id: recast
        objectName: "recastButton"
        visible: hostState.showingChart
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: root.recastMargin
        onTapped: {
            root.swap();
            hostState.onRecastPressed();
        }
    }
}
