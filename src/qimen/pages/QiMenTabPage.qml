pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Kit.Display as Display
import Ovantu.QiMen

// The 奇门 module tab: the input form, 6 units in from both sides; a result is
// pushed on "/qimen/detail" (常规模式) or shown in place (对比模式) by the
// shared module tab host.
Display.ModuleTabHost {
    id: root
    route: "/qimen/detail"
    chartPage: Qt.resolvedUrl("QiMenChartPage.qml")
    panelInset: 6

    QiMenInputPage {
        objectName: "inputPage"
        anchors.fill: parent
        onCastRequested: r => root.cast(r)
    }
}
