pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.App
import Ovantu.Account
import Ovantu.Controls

// Route "/settings/servicemode": 常规模式 or 对比模式. The mode applies from the
// next start, so confirming a change closes the application.
HeaderPage {
    id: root
    objectName: "serviceModePage"

    property var routeArguments: ({})
    readonly property alias pageState: mode
    readonly property alias confirmDialog: confirmDialog

    readonly property var modes: [
        { name: "常规模式", text: "常规模式下，模块排盘结果会使用一个新页面来呈现。" },
        { name: "对比模式", text: "对比模式下，模块排盘结果会在当前页面呈现，且可自由切换对比参考。" }
    ]

    background: Rectangle {
        color: Theme.pageBackground
    }

    ServiceModeState {
        id: mode
    }

    header: PageBar {
        title: "应用服务模式"
        onBack: Navigator.pop()
    }

    PageScrollView {
        id: scroll
        anchors.fill: parent
        clip: true

        ColumnLayout {
            width: scroll.rowWidth - 24
            x: 12
            spacing: 0

            Item {
                Layout.preferredHeight: 12
            }
            // The two modes' radios are one Tab stop, the arrow keys moving
            // between them; a row itself is no stop, since a tap on it only logs.
            FocusGroup {
                objectName: "modeGroup"
                Layout.fillWidth: true
                Layout.preferredHeight: cards.implicitHeight

                ColumnLayout {
                    id: cards
                    width: parent.width
                    spacing: 0

                    Repeater {
                        model: root.modes
                        ColumnLayout {
                            id: modeRow
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            spacing: 0
                            SubtitleListRow {
                                objectName: "modeRow" + modeRow.index
                                Layout.fillWidth: true
                                title: modeRow.modelData.name
                                subtitle: modeRow.modelData.text
                                decoration.radius: 10
                                decoration.roundTop: modeRow.index === 0
                                decoration.roundBottom: modeRow.index === 1
                                focusPolicy: Qt.NoFocus
                                onTapped: DebugLog.print("service mode row " + modeRow.index)
                                trailing: Item {
                                    width: 30
                                    height: 30
                                    RadioDot {
                                        objectName: "modeRadio" + modeRow.index
                                        anchors.centerIn: parent
                                        checked: mode.selectedMode === modeRow.index
                                        autoExclusive: false
                                        onClicked: {
                                            checked = Qt.binding(() => mode.selectedMode === modeRow.index);
                                            if (mode.select(modeRow.index))
                                                confirmDialog.open();
                                        }
                                    }
                                }
                            }
                            CardDivider {
                                Layout.fillWidth: true
                                visible: modeRow.index === 0
                            }
                        }
                    }
                }
            }
            Item {
                Layout.preferredHeight: 20
            }
        }
    }

    ConfirmDialog {
        id: confirmDialog
        objectName: "confirmDialog"
        // 继续切换 ends the application: the keys open on 取消.
        cancelFirst: true
        title: "提示"
        acceptText: "继续切换"
        onCancelled: {
            confirmDialog.close();
            mode.cancel();
        }
        // The dialog stays open until the application ends.
        onAccepted: mode.continueSwitch()
        // Wide enough for the question on one line, within the window.
        width: Math.min(root.width - 40, Math.max(320, confirmMetrics.advanceWidth + 40))
        TextMetrics {
            id: confirmMetrics
            font: confirmBody.font
            text: mode.confirmText
        }
        Text {
            id: confirmBody
            objectName: "confirmText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: mode.confirmText
            font.pixelSize: 14
            color: Theme.onSurface
        }
    }
}
