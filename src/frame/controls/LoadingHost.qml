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
    // Gone the moment the call has answered: a fading overlay would still be
    // modal and take the next press meant for the page.
    exit: null

    background: Rectangle {
        radius: 10
        color: "#CC000000"
    }
    // The overlay holds the keys while it stands, as it holds the presses:
    // nothing beneath it may act on Tab, Space, Enter or a typed key. When
    // it goes, the focus returns to the item beneath that had it, with the
    // reason it came with (the window's FocusSuccession sees to it: the mark
    // shows again after a key, not after a click), or to its successor if
    // that item is gone meanwhile.
    focus: true
    contentItem: Item {
        implicitWidth: 48
        implicitHeight: 48
        focus: true
        Keys.onPressed: (event) => event.accepted = true
        Keys.onReleased: (event) => event.accepted = true

        LoadingSign {
            anchors.fill: parent
            loading: root.visible
        }
    }
}
