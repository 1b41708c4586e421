pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// The modal loading overlay: blocks the pages while a service call runs.
QQC2.Popup {
    id: root

    modal: true
    dim: true
    QQC2.Overlay.modal: DialogBarrier {}
    closePolicy: QQC2.Popup.NoAutoClose
    anchors.centerIn: QQC2.Overlay.overlay
    padding: 20
    visible: Loading.visible

    background: Rectangle {
        radius: 10
        color: "#CC000000"
    }
    contentItem: QQC2.BusyIndicator {
        running: root.visible
        implicitWidth: 48
        implicitHeight: 48
    }
}
