pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Kit.Display as Display
import Ovantu.LiuYao

// The 六爻 module tab: the input panel; a cast is pushed on "/liuyao/detail"
// or, in the comparison mode, shown in place (the shared module tab host).
Display.ModuleTabHost {
    id: root
    route: "/liuyao/detail"
    chartPage: Qt.resolvedUrl("LiuYaoChartPage.qml")

    LiuYaoInputPage {
        objectName: "inputPage"
        anchors.fill: parent
        onCast: result => root.cast(result)
    }
}
