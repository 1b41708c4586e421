pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Kit.Display as Display
import Ovantu.LiuRen

// The 六壬 module tab: the input page, 6 units in from both sides; a cast is
// pushed on "/liuren/detail" or, in the comparison mode, shown in place (the
// shared module tab host).
Display.ModuleTabHost {
    id: root
    route: "/liuren/detail"
    chartPage: Qt.resolvedUrl("LiuRenChartPage.qml")
    panelInset: 6

    LiuRenInputPage {
        objectName: "inputPage"
        anchors.fill: parent
        onCast: result => root.cast(result)
    }
}
