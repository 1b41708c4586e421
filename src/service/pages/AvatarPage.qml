import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Dialogs
import Ovantu.Account
import Ovantu.Controls

// Route "/avatar/avatar": the current avatar on black, a button to pick an
// image file, and the crop page over it once a file is picked. The page
// closes with true.
QQC2.Page {
    id: root
    objectName: "avatarPage"

    property var routeArguments: ({})
    readonly property alias pageState: avatarState
    readonly property alias cropPage: cropLoader.item
    readonly property alias imagePicker: picker

    // Shows the crop page for `path` (what the picker's acceptance does).
    function openCropPage(path: string): void {
        if (path.length === 0)
            return;
        cropLoader.path = path;
        cropLoader.active = true;
    }

    background: Rectangle {
        color: "black"
    }

    header: PageBar {
        title: "头像设置"
        onBack: avatarState.close()

        PlainTapButton {
            objectName: "pickButton"
            width: 36
            height: 36
            onTapped: {
                avatarState.logPickStart();
                picker.currentFolder = avatarState.pictureFolder();
                picker.open();
            }
            // A picture glyph: a frame with a mountain and a sun.
            Canvas {
                width: 22
                height: 22
                onPaint: {
                    const ctx = getContext("2d");
                    ctx.reset();
                    ctx.strokeStyle = "#9E9E9E";
                    ctx.fillStyle = "#9E9E9E";
                    ctx.lineWidth = 1.8;
                    ctx.strokeRect(1.5, 3.5, 19, 15);
                    ctx.beginPath();
                    ctx.moveTo(3, 17);
                    ctx.lineTo(9, 10);
                    ctx.lineTo(13, 14);
                    ctx.lineTo(15.5, 11.5);
                    ctx.lineTo(19, 17);
                    ctx.closePath();
                    ctx.fill();
                    ctx.beginPath();
                    ctx.arc(15, 7.5, 1.8, 0, 2 * Math.PI);
                    ctx.fill();
                }
            }
        }
    }

    AvatarPageState {
        id: avatarState
    }

    Item {
        id: avatarBox
        objectName: "avatarBox"
        anchors.centerIn: parent
        readonly property real side: Math.min(330 * Math.min(Adapt.widthFactor, Adapt.heightFactor),
                                              root.availableHeight - 24, root.availableWidth - 24)
        width: side
        height: side

        Rectangle {
            anchors.fill: parent
            color: "#222222"
            visible: avatarImage.status !== Image.Ready
        }
        Image {
            id: avatarImage
            objectName: "avatarImage"
            anchors.fill: parent
            source: avatarState.avatarUrl
            fillMode: Image.PreserveAspectCrop
            cache: false
            asynchronous: true
        }
    }

    // Qt's own file dialog keeps a fixed width in which the filter's text
    // is cut; it is widened (and centred again) to show the filter whole.
    function fitPicker(): void {
        const overlay = QQC2.Overlay.overlay;
        if (!overlay)
            return;
        for (let i = 0; i < overlay.children.length; ++i) {
            const item = overlay.children[i];
            if (!item.contentItem || item.contentItem.objectName !== "fileDialogListView")
                continue;
            const width = Math.min(overlay.width - 40, Math.max(item.width, 760));
            item.implicitWidth = width;
            item.width = width;
            item.x = (overlay.width - width) / 2;
        }
    }

    FileDialog {
        id: picker
        title: "选择图片"
        fileMode: FileDialog.OpenFile
        nameFilters: ["图片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"]
        onAccepted: root.openCropPage(avatarState.pickedPath(picker.selectedFile))
        // Where the platform has no dialog of its own, this is a popup of
        // the window: its opening and its closing replace what the keys
        // down acted on, and the rest of the double-click that opened it
        // reaches nothing in it.
        onVisibleChanged: {
            pickerChange.instant();
            if (picker.visible) {
                pickerOpening.arm();
                Qt.callLater(root.fitPicker);
            }
        }
    }
    ChangeHold { id: pickerChange }
    DoubleClickGuard { id: pickerOpening }

    Loader {
        id: cropLoader
        property string path
        // Over the whole page, its app bar included.
        parent: root
        anchors.fill: parent
        z: 100
        active: false
        sourceComponent: AvatarCropPage {
            path: cropLoader.path
            onClosed: (result) => cropLoader.active = false
        }
    }
}
