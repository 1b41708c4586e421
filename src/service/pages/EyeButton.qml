pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The show-password toggle: an open eye while the text is shown, a crossed
// eye while it is hidden.
PlainTapButton {
    id: root

    property bool shown: false

    width: 36
    height: 36

    Canvas {
        width: 24
        height: 24
        property bool open: root.shown
        property color ink: Theme.greyText
        onOpenChanged: requestPaint()
        onInkChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.strokeStyle = ink;
            ctx.lineWidth = 1.8;
            ctx.lineCap = "round";
            ctx.beginPath();
            ctx.moveTo(2, 12);
            ctx.quadraticCurveTo(12, 2, 22, 12);
            ctx.quadraticCurveTo(12, 22, 2, 12);
            ctx.stroke();
            ctx.beginPath();
            ctx.arc(12, 12, 3.2, 0, 2 * Math.PI);
            ctx.stroke();
            if (!open) {
                ctx.beginPath();
                ctx.moveTo(4, 20);
                ctx.lineTo(20, 4);
                ctx.stroke();
            }
        }
    }
}
