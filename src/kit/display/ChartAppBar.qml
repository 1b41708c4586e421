pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The app bar of a chart page opened by its route: a back chevron that pops
// the route, the page's title (size 16) in the middle and optional actions at
// the right (a more button). A page binds `shown` to its isNavigated flag, so
// shown in place inside its module tab it has no bar at all.
Rectangle {
    id: root

    property string title
    property bool shown: true
    // What the route hands back to the page that pushed it.
    property var popResult: undefined
    // A page whose bar the design fixes to a light band sets both.
    property color barColour: Theme.appBarBackground
    property color inkColour: Theme.appBarForeground
    default property alias actions: actionRow.data
    readonly property alias backButton: backButton

    // Before the route is popped.
    signal backTapped()

    visible: root.shown
    implicitHeight: root.shown ? 46 : 0
    color: root.barColour

    PlainTapButton {
        id: backButton
        objectName: "chartBackButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 46
        height: 46
        onTapped: {
            root.backTapped();
            Navigator.pop(root.popResult);
        }
        Canvas {
            id: chevron
            anchors.centerIn: parent
            width: 22
            height: 22
            property color ink: root.inkColour
            onInkChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = chevron.ink;
                ctx.lineWidth = 2.2;
                ctx.lineCap = "round";
                ctx.lineJoin = "round";
                ctx.beginPath();
                ctx.moveTo(14, 4);
                ctx.lineTo(7, 11);
                ctx.lineTo(14, 18);
                ctx.stroke();
            }
        }
    }

    Text {
        objectName: "chartAppBarTitle"
        anchors.centerIn: parent
        width: parent.width - 2 * 92
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: root.title
        font.pixelSize: 16
        color: root.inkColour
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}
