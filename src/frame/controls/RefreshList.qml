pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// A list that refreshes on a pull down and loads its next page on a pull up,
// with an indicator above its first row and one below its last. A drag
// reports its overshoot while it lasts and its release; a mouse-wheel turn or
// a scroll-bar move that brings the list to its end (or a wheel turned on at
// the end) reports endReached, so a desktop user pages it without a drag.
// What the indicators say, and whether they keep their room, is the page's.
Item {
    id: root

    property alias model: view.model
    property alias delegate: view.delegate
    property alias spacing: view.spacing
    property alias viewName: view.objectName
    readonly property alias view: view

    property string headerText: ""
    property string headerLine: ""
    property bool headerShown: false
    property bool headerHeld: false
    property string footerText: ""
    property bool footerHeld: false
    property string emptyText: ""
    property bool empty: false
    property color textColour: Theme.greyText

    // Overshoot while dragged: negative past the top, positive past the end.
    signal overshoot(real distance)
    signal released()
    // Brought to the end by the wheel or the scroll bar.
    signal endReached()

    function scrollToTop(): void {
        toTop.restart();
    }

    clip: true

    ListView {
        id: view
        anchors.fill: parent
        topMargin: root.headerHeld ? 48 : 0
        bottomMargin: root.footerHeld ? 48 : 0
        boundsBehavior: Flickable.DragAndOvershootBounds

        // From a press until the list is at rest again, a move is the drag's
        // (its release and the bounce after it included): only the pull
        // gesture acts on it.
        property bool dragMove: false
        // The footer that a wheel turn asked for stays in sight.
        property bool followFooter: false

        function reachEnd(): void {
            if (view.dragMove || view.count === 0)
                return;
            view.followFooter = true;
            root.endReached();
        }

        onDraggingChanged: {
            if (view.dragging) {
                view.dragMove = true;
            } else {
                root.released();
            }
        }
        onMovementEnded: view.dragMove = view.dragging
        onVerticalOvershootChanged: {
            if (view.dragging)
                root.overshoot(view.verticalOvershoot);
            else if (view.verticalOvershoot > 0)
                view.reachEnd();
        }
        onAtYEndChanged: {
            if (view.atYEnd && view.contentHeight > 0)
                view.reachEnd();
        }
        onBottomMarginChanged: {
            if (view.followFooter && root.footerHeld && !view.dragMove)
                view.contentY = Math.max(view.originY - view.topMargin,
                                         view.originY + view.contentHeight + view.bottomMargin - view.height);
            view.followFooter = false;
        }

        QQC2.ScrollBar.vertical: QQC2.ScrollBar {
            objectName: "scrollBar"
            policy: QQC2.ScrollBar.AsNeeded
        }

        NumberAnimation {
            id: toTop
            target: view
            property: "contentY"
            to: view.originY - view.topMargin
            duration: 200
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1, 1]
        }
    }

    Text {
        objectName: "emptyText"
        anchors.centerIn: parent
        visible: root.empty
        text: root.emptyText
        font.pixelSize: 14
        color: root.textColour
    }

    // The pull-down indicator stands just above the list's first row.
    Column {
        objectName: "refreshHeader"
        width: root.width
        height: 48
        y: view.originY - view.contentY - 48
        visible: root.headerShown
        topPadding: 6
        spacing: 2
        Text {
            objectName: "headerText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.headerText
            font.pixelSize: 14
            color: root.textColour
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.headerLine
            font.pixelSize: 12
            color: root.textColour
        }
    }

    // The pull-up indicator stands just below the list's last row.
    Item {
        objectName: "loadFooter"
        width: root.width
        height: 48
        y: view.originY + view.contentHeight - view.contentY
        visible: root.footerText !== ""
        Text {
            objectName: "footerText"
            anchors.centerIn: parent
            text: root.footerText
            font.pixelSize: 14
            color: root.textColour
        }
    }
}
