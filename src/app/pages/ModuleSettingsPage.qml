pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.App
import Ovantu.Account
import Ovantu.Controls

// Route "/settings/navigate": the order of the modules (drag the handle at
// the right) and which are shown. Every edit is stored at once; 完成 offers
// to close the application so the next start uses the new arrangement.
HeaderPage {
    id: root
    objectName: "moduleSettingsPage"

    property var routeArguments: ({})
    readonly property alias pageState: modules
    readonly property alias doneDialog: doneDialog

    readonly property int rowHeight: 64

    // Moves the row at `index` one place up (by -1) or down (by 1), as a drag
    // by one row does, and keeps the keyboard focus on its handle.
    function moveByKey(index: int, by: int): void {
        const to = index + by;
        if (to < 0 || to >= modules.rows.length)
            return;
        modules.onReorder(index, by > 0 ? index + 2 : to);
        Qt.callLater(() => {
            const row = list.itemAtIndex(to);
            if (row)
                row.handle.forceActiveFocus(Qt.TabFocusReason);
        });
    }

    background: Rectangle {
        color: Theme.pageBackground
    }

    ModuleSettingsState {
        id: modules
    }

    header: PageBar {
        title: "模块设置"
        onBack: Navigator.pop()
        PlainTapButton {
            objectName: "doneButton"
            onTapped: doneDialog.open()
            Text {
                text: "完成"
                font.pixelSize: 14
                color: Theme.appBarForeground
                padding: 8
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Text {
            Layout.fillWidth: true
            Layout.margins: 12
            text: "长按右侧可调整顺序，点击->完成->确定 重启应用后生效!"
            font.pixelSize: 13
            wrapMode: Text.Wrap
            color: Theme.onSurface
        }
        ListView {
            id: list
            objectName: "moduleList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: modules.rows
            delegate: Item {
                id: slot
                required property string modelData
                required property int index
                objectName: "moduleRow_" + modelData
                readonly property Item handle: handleButton
                width: ListView.view.width
                height: root.rowHeight

                Rectangle {
                    id: card
                    x: 12
                    width: slot.width - 24
                    height: root.rowHeight - 8
                    radius: 10
                    color: Theme.primaryContainer
                    z: handle.drag.active ? 2 : 0

                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: slot.modelData
                        font.pixelSize: 16
                        color: Theme.onSurface
                    }
                    Item {
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 90
                        height: parent.height
                        ToggleSwitch {
                            objectName: "moduleSwitch_" + slot.modelData
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            scale: 0.8
                            checked: modules.revision >= 0 && modules.shown(slot.modelData)
                            onToggled: {
                                modules.onSwitch(slot.modelData, checked);
                                checked = Qt.binding(() => modules.revision >= 0 && modules.shown(slot.modelData));
                            }
                        }
                        // The handle: a drag moves the row; by the keyboard
                        // it is a Tab stop whose Up and Down move the row. A
                        // press on it gives it the focus, as a click on any
                        // control does.
                        PlainTapButton {
                            id: handleButton
                            objectName: "handleButton_" + slot.modelData
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            Keys.onUpPressed: root.moveByKey(slot.index, -1)
                            Keys.onDownPressed: root.moveByKey(slot.index, 1)

                            Text {
                                text: "\u2261"
                                font.pixelSize: 24
                                color: Theme.greyText
                                MouseArea {
                                    id: handle
                                    objectName: "dragHandle"
                                    anchors.fill: parent
                                    anchors.margins: -8
                                    cursorShape: Qt.SizeVerCursor
                                    drag.target: card
                                    drag.axis: Drag.YAxis
                                    onPressed: handleButton.forceActiveFocus(Qt.MouseFocusReason)
                                    onReleased: {
                                        const moved = Math.round(card.y / root.rowHeight);
                                        card.y = 0;
                                        const target = Math.max(0, Math.min(modules.rows.length - 1, slot.index + moved));
                                        if (target !== slot.index)
                                            modules.onReorder(slot.index, target > slot.index ? target + 1 : target);
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: doneDialog
        objectName: "doneDialog"
        // 确定 ends the application: the keys open on 取消.
        cancelFirst: true
        title: "提示"
        closePolicy: QQC2.Popup.CloseOnPressOutside
        onCancelled: doneDialog.close()
        onAccepted: {
            modules.confirmRestart();
            doneDialog.close();
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "新的设置需要关闭重新打开才能生效"
            font.pixelSize: 14
            color: Theme.onSurface
        }
    }
}
