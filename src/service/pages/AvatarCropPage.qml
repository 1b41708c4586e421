pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Account
import Ovantu.Controls

// The crop page over the avatar page: the picked image with a square crop
// area (80 % of the shorter side at start) that can be moved and resized;
// 完成 crops and uploads, the back arrow closes without a result.
HeaderPage {
    id: root
    objectName: "avatarCropPage"

    property alias path: cropState.path
    readonly property alias pageState: cropState
    signal closed(bool result)

    background: Rectangle {
        color: "black"
    }

    header: PageBar {
        title: "头像裁剪"
        onBack: root.closed(false)

        PlainTapButton {
            objectName: "doneButton"
            onTapped: cropState.onDone()
            Text {
                text: "完成"
                font.pixelSize: 16
                color: Theme.primaryColour
                padding: 8
            }
        }
    }

    AvatarCropPageState {
        id: cropState
        onFinished: (result) => root.closed(result)
    }

    QQC2.BusyIndicator {
        objectName: "progress"
        anchors.centerIn: parent
        running: !cropState.loaded
        visible: !cropState.loaded
    }

    Item {
        id: area
        anchors.fill: parent
        anchors.margins: 16
        visible: cropState.loaded

        // Display pixels per image pixel.
        readonly property real ratio: cropState.loaded
            ? Math.min(area.width / cropState.imageSize.width, area.height / cropState.imageSize.height) : 1

        ImageCanvas {
            id: canvas
            objectName: "cropImage"
            anchors.centerIn: parent
            width: cropState.imageSize.width * area.ratio
            height: cropState.imageSize.height * area.ratio
            image: cropState.image

            // The shade outside the crop area.
            Item {
                id: frame
                objectName: "cropFrame"
                x: cropState.cropRect.x * area.ratio
                y: cropState.cropRect.y * area.ratio
                width: cropState.cropRect.width * area.ratio
                height: cropState.cropRect.height * area.ratio
            }
            Rectangle { x: 0; y: 0; width: canvas.width; height: frame.y; color: "#99000000" }
            Rectangle { x: 0; y: frame.y + frame.height; width: canvas.width; height: canvas.height - y; color: "#99000000" }
            Rectangle { x: 0; y: frame.y; width: frame.x; height: frame.height; color: "#99000000" }
            Rectangle { x: frame.x + frame.width; y: frame.y; width: canvas.width - x; height: frame.height; color: "#99000000" }

            Rectangle {
                x: frame.x
                y: frame.y
                width: frame.width
                height: frame.height
                color: "transparent"
                border.width: 2
                border.color: "white"

                // Thirds, as a guide.
                Repeater {
                    model: 2
                    delegate: Rectangle {
                        required property int index
                        x: frame.width * (index + 1) / 3
                        width: 1
                        height: frame.height
                        color: "#80FFFFFF"
                    }
                }
                Repeater {
                    model: 2
                    delegate: Rectangle {
                        required property int index
                        y: frame.height * (index + 1) / 3
                        height: 1
                        width: frame.width
                        color: "#80FFFFFF"
                    }
                }

                MouseArea {
                    id: mover
                    anchors.fill: parent
                    cursorShape: Qt.SizeAllCursor
                    property point last
                    onPressed: (mouse) => last = mapToItem(canvas, mouse.x, mouse.y)
                    onPositionChanged: (mouse) => {
                        const p = mapToItem(canvas, mouse.x, mouse.y);
                        cropState.moveCropBy((p.x - last.x) / area.ratio, (p.y - last.y) / area.ratio);
                        last = p;
                    }
                }
                Rectangle {
                    objectName: "resizeHandle"
                    width: 18
                    height: 18
                    radius: 9
                    x: parent.width - width / 2
                    y: parent.height - height / 2
                    color: "white"
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6
                        cursorShape: Qt.SizeFDiagCursor
                        property point last
                        onPressed: (mouse) => last = mapToItem(canvas, mouse.x, mouse.y)
                        onPositionChanged: (mouse) => {
                            const p = mapToItem(canvas, mouse.x, mouse.y);
                            const delta = Math.max(p.x - last.x, p.y - last.y);
                            cropState.resizeCropBy(delta / area.ratio);
                            last = p;
                        }
                    }
                }
            }
        }
    }
}
