pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The app bar of the account pages: a back arrow at the left, the title
// (size 16) in the middle and an optional action at the right.
Rectangle {
    id: root

    property string title
    default property alias actions: actionRow.data
    signal back()

    implicitHeight: 56
    color: Theme.appBarBackground

    PlainTapButton {
        objectName: "backButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 56
        height: 56
        onTapped: root.back()
        Canvas {
            id: arrow
            width: 24
            height: 24
            property color ink: Theme.appBarForeground
            onInkChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = ink;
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

    Text {
        anchors.centerIn: parent
        text: root.title
        font.pixelSize: 16
        color: Theme.appBarForeground
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}
