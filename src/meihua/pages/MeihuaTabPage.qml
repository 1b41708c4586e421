pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Kit.Display as Display
import Ovantu.MeiHua.Pages

// The 梅花 module tab: the input panel; a cast is pushed on "/meihua/detail"
// or, in the comparison mode, shown in place (the shared module tab host).
Display.ModuleTabHost {
    id: root
    route: "/meihua/detail"
    chartPage: Qt.resolvedUrl("MieHuaPage.qml")

    MeihuaInputPage {
        objectName: "inputPage"
        anchors.fill: parent
        onCast: result => root.cast(result)
    }
}
