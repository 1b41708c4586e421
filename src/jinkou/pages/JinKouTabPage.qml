pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Kit.Display as Display
import Ovantu.JinKou

// The 金口 module tab: the input page, 6 units in from both sides; a cast is
// pushed on "/jinkou/detail" (常规模式) or shown in place (对比模式) by the
// shared module tab host.
Display.ModuleTabHost {
    id: root
    route: "/jinkou/detail"
    chartPage: Qt.resolvedUrl("JinKouChartPage.qml")
    panelInset: 6

    JinKouInputPage {
        objectName: "inputPage"
        anchors.fill: parent
        onCast: request => root.cast(request)
    }
}
