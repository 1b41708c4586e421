pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.Kit.Display

// The share sheet of a chart picture: the preview of the composed picture
// (the capture under the "Ovantu排盘 " title band), "分享图片" (to the
// clipboard), "保存图片" (a PNG in Downloads) and "取消". The keys open on
// 分享图片.
BottomSheet {
    id: root

    readonly property alias dialogState: share

    // png1, png2: PNG bytes of the captured regions (png2 empty without a
    // second region); stacked: png2 under png1; offset: the chart 106 px in.
    // A capture that gives no picture toasts instead of opening an empty sheet;
    // returns whether the sheet opened.
    function showShareImageDialog(png1, png2, stacked: bool, offset: bool, title: string): bool {
        share.setRequest(png1, png2, stacked, offset, title);
        if (!share.checkPicture())
            return false;
        root.open();
        return true;
    }

    height: Math.min(560, parent ? parent.height : 560)
    sheetColour: Theme.pageBackground
    cornerRadius: 10

    ShareImageDialogState {
        id: share
        background: Theme.primaryContainer
        previewBounds: Qt.size(root.width - 32, 380)
    }

    Column {
        anchors.fill: parent

        Item { width: 1; height: 10 }

        PageScrollView {
            id: previewArea
            objectName: "previewArea"
            width: parent.width
            height: parent.height - 10 - 10 - 88 - 10 - 10
            contentHeight: previewBox.height + 32
            clip: true

            Item {
                id: previewBox
                // One picture pixel to one unit, scaled down (proportions kept)
                // into at most (width - 32) × 380, centred.
                readonly property real fit: share.previewSize.width > 0
                    ? Math.min(1, (root.width - 32) / share.previewSize.width, 380 / share.previewSize.height)
                    : 1
                x: (root.width - width) / 2
                y: 16
                width: share.previewSize.width * fit
                height: share.previewSize.height * fit

                Image {
                    id: preview
                    objectName: "preview"
                    anchors.fill: parent
                    source: share.previewSource
                    fillMode: Image.PreserveAspectFit
                    horizontalAlignment: Image.AlignHCenter
                    smooth: true
                    mipmap: true
                }
            }
        }

        Item { width: 1; height: 10 }

        Column {
            x: 12
            width: parent.width - 24
            height: 88
            spacing: 10

            Row {
                width: parent.width
                height: 40
                spacing: 10
                Item { width: 30; height: 1 }
                Repeater {
                    model: ["分享图片", "保存图片"]
                    delegate: PlainTapButton {
                        id: button
                        required property string modelData
                        required property int index
                        objectName: modelData
                        width: (parent.width - 90) / 2
                        height: 40
                        focusRadius: 20
                        Rectangle {
                            width: button.width
                            height: button.height
                            radius: 25
                            color: Theme.primaryContainer
                            Text {
                                anchors.centerIn: parent
                                text: button.modelData
                                font.pixelSize: 14
                                color: "#9E9E9E"
                            }
                        }
                        onTapped: button.index === 0 ? share.onShareImage() : share.onSaveImage()
                    }
                }
                Item { width: 30; height: 1 }
            }
            PlainTapButton {
                objectName: "cancel"
                x: 40
                width: parent.width - 80
                height: 36
                Text {
                    text: "取消"
                    font.pixelSize: 14
                    color: "#9E9E9E"
                }
                onTapped: root.close()
            }
        }

        Item { width: 1; height: 10 }
    }
}
