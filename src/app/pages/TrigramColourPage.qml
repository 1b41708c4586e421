import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.App
import Ovantu.Account
import Ovantu.Controls
import Ovantu.Kit.Display

// Route "/settings/meihuacolor": the colour of each trigram on the Mei Hua
// chart, and the default scheme.
QQC2.Page {
    id: root
    objectName: "trigramColourPage"

    property var routeArguments: ({})
    readonly property alias pageState: colours
    readonly property alias colourDialog: colourDialog
    readonly property alias restoreDialog: restoreDialog

    background: Rectangle {
        color: Theme.pageBackground
    }

    TrigramColourState {
        id: colours
    }

    header: PageBar {
        title: "颜色设置"
        onBack: Navigator.pop()
        PlainTapButton {
            objectName: "restoreButton"
            onTapped: restoreDialog.open()
            Text {
                text: "恢复默认"
                font.pixelSize: 14
                color: Theme.appBarForeground
                padding: 8
            }
        }
    }

    QQC2.ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        Column {
            x: 12
            y: 10
            width: scroll.availableWidth - 24
            spacing: 10
            bottomPadding: 30

            Repeater {
                model: colours.names
                QQC2.AbstractButton {
                    id: trigramRow
                    required property string modelData
                    required property int index
                    objectName: "trigramRow" + index
                    width: parent.width
                    height: 56
                    hoverEnabled: false
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 8
                    bottomPadding: 8
                    // A click gives it the focus, unmarked; Space or Enter
                    // opens the picker as a tap does.
                    focusPolicy: Qt.StrongFocus
                    Keys.onPressed: (event) => FocusKeys.handle(trigramRow, event)
                    background: Rectangle {
                        radius: 10
                        color: Theme.primaryContainer
                        FocusMark {
                            shown: trigramRow.activeFocus
                            radius: 10
                        }
                    }
                    contentItem: Row {
                        spacing: 0
                        Column {
                            width: 50
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            Repeater {
                                model: colours.linesOf(trigramRow.index)
                                HexagramLine {
                                    required property bool modelData
                                    width: 40
                                    height: 5
                                    barHeight: 5
                                    yang: modelData
                                    colour: colours.colours[trigramRow.index]
                                }
                            }
                        }
                        Text {
                            objectName: "colourText"
                            width: 158
                            anchors.verticalCenter: parent.verticalCenter
                            text: "【" + trigramRow.modelData + "】颜色值：" + (colours.colours.length >= 0 ? colours.hexOf(trigramRow.index) : "")
                            font.pixelSize: 14
                            color: Theme.onSurface
                        }
                    }
                    onClicked: root.openColourDialog(trigramRow.index)
                }
            }
        }
    }

    property int editing: -1
    property color pending: "#000000"

    function openColourDialog(index: int): void {
        root.editing = index;
        root.pending = colours.colours[index];
        pickerLoader.active = false;
        pickerLoader.active = true;
        colourDialog.open();
    }

    ConfirmDialog {
        id: colourDialog
        objectName: "colourDialog"
        title: root.editing >= 0 ? "【" + colours.names[root.editing] + "】颜色设置" : ""
        cancelText: "取消"
        acceptText: "选择"
        width: 300
        // The hexadecimal bar shows the colour to replace: what is typed at
        // once replaces it.
        selectsField: true
        onCancelled: colourDialog.close()
        onAccepted: {
            colours.store(root.editing, root.pending);
            colourDialog.close();
        }
        Loader {
            id: pickerLoader
            objectName: "pickerLoader"
            Layout.alignment: Qt.AlignHCenter
            active: false
            sourceComponent: ColourPicker {
                startColour: root.pending
                onMoved: c => root.pending = Qt.rgba(c.r, c.g, c.b, 1)
            }
        }
    }

    ConfirmDialog {
        id: restoreDialog
        objectName: "restoreDialog"
        title: "提示"
        closePolicy: QQC2.Popup.CloseOnPressOutside
        onCancelled: restoreDialog.close()
        onAccepted: {
            colours.restoreDefaults();
            restoreDialog.close();
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "确定恢复默认的颜色方案吗？"
            font.pixelSize: 14
            color: Theme.onSurface
        }
    }
}
