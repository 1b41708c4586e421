pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Kit.Display as Display
import Ovantu.BaZi.Pages

// The 八字 module tab (and, the same page, the 紫微 tab): the birth-data form;
// a cast is pushed on "/bazi/detail" (常规模式) or shown in place on a fresh
// chart page (对比模式) by the shared module tab host.
Display.ModuleTabHost {
    id: root
    route: "/bazi/detail"
    chartPage: Qt.resolvedUrl("BaZiChartPage.qml")

    BaZiInputForm {
        objectName: "inputForm"
        anchors.fill: parent
        onCastRequested: (map) => root.cast(map)
    }
}
