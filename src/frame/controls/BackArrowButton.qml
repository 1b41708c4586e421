pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The back arrow of the application's pages (settings, account, the note
// editor, export, texts): a drawn arrow in `ink` on a square tap target.
PlainTapButton {
    id: root

    property color ink: Theme.appBarForeground
    property real size: 56

    objectName: "backButton"
    width: root.size
    height: root.size

    Canvas {
        id: arrow
        width: 24
        height: 24
        property color ink: root.ink
        onInkChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.strokeStyle = arrow.ink;
            ctx.lineWidth = 2.2;
            ctx.lineCap = "round";
            ctx.lineJoin = "round";
            ctx.beginPath();
            ctx.moveTo(20, 12);
            ctx.lineTo(4, 12);
            ctx.moveTo(11, 5);
            ctx.lineTo(4, 12);
            ctx.lineTo(11, 19);
            ctx.stroke();
        }
    }
}
