pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.QiMen

// The modal bottom sheet of the chart page holding the palace sheet.
QQC2.Drawer {
    id: root

    property bool isFp: false
    property var item: ({})

    edge: Qt.BottomEdge
    modal: true
    dragMargin: 0
    width: parent ? parent.width : 640
    height: Math.min(700, parent ? parent.height : 700)
    padding: 0
    QQC2.Overlay.modal: Rectangle { color: "#8A000000" }
    background: Item {}

    onAboutToShow: sheet.state.initState({ isFp: root.isFp, item: root.item })

    QiMenPalaceSheet {
        id: sheet
        anchors.fill: parent
        onCloseRequested: root.close()
    }
}
