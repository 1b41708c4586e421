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
    // The width of a row: the list's, less the room of its standing bar.
    readonly property real rowWidth: view.width - bar.room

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

    // Whether the current row shows the focus mark: the keyboard's, as every
    // mark (a click on a row leaves it unmarked, a key then marks it).
    readonly property bool keyed: InputGate.keyboardFocus
    // The row of a key that a row names (its FocusSuccession.key), or -1:
    // the page's lookup in its model, for the way back to a row that a page
    // it opened has left, found again after the list reloaded or scrolled.
    property var rowOfKey: key => -1

    // A click on the row `index`: it becomes the current row and the list
    // takes the focus there, unmarked, without a scroll.
    function focusRow(index: int): void {
        view.currentIndex = index;
        if (!view.activeFocus) {
            view.keepCurrent = true;
            view.forceActiveFocus(Qt.MouseFocusReason);
        }
    }

    function scrollToTop(): void {
        toTop.restart();
    }

    // The first page of a new query (a search, a filter, a refresh) is in
    // the model: shown from its first row, wherever the old list stood. The
    // jump is no reach of the end; a first page too short to fill the view
    // leaves the wheel nothing to turn, so the next page is asked for at once.
    // The marked row of the old list is forgotten too: the next Tab or Down
    // into the list marks its first row, at the top, as a new query shows.
    function showFirstRow(): void {
        toTop.stop();
        view.followFooter = false;
        view.forceLayout();
        view.contentY = view.originY - view.topMargin;
        if (view.activeFocus) {
            view.currentIndex = 0;
            view.enterAtTop = false;
        } else {
            view.enterAtTop = true;
        }
        if (view.atYEnd)
            view.reachEnd(false);
    }

    clip: true

    ListView {
        id: view
        anchors.fill: parent
        topMargin: root.headerHeld ? 48 : 0
        bottomMargin: root.footerHeld ? 48 : 0
        boundsBehavior: Flickable.DragAndOvershootBounds

        // The list is one Tab stop while it has rows. The focus arrives on
        // the current row while any of it is in sight (the list keeps the
        // row the user left), else on the first row in sight, and on the
        // first row at the top after its rows were replaced; the page marks
        // the current row while the list has the focus by a key, and its
        // delegate takes the keys first (Space, Enter). Up and Down move it,
        // and it is kept in sight. A way back to a row (a page it opened has
        // closed) arrives on that row wherever the list holds it, whole in
        // view; a click on a row, on that row.
        activeFocusOnTab: view.count > 0
        keyNavigationEnabled: true
        property bool enterAtTop: false
        property bool keepCurrent: false
        property int entryRow: -1
        FocusSuccession.onReturning: (key) => {
            const row = root.rowOfKey(key);
            if (row < 0 || row >= view.count)
                return;
            view.enterAtTop = false;
            if (!view.activeFocus) {
                view.entryRow = row;
                return;
            }
            // The page beneath took the focus back already, on its own row.
            view.currentIndex = row;
            view.positionViewAtIndex(row, ListView.Contain);
        }
        function inSight(index: int): bool {
            const row = view.itemAtIndex(index);
            if (!row || !row.visible)
                return false;
            const top = view.contentY + view.topMargin;
            const bottom = view.contentY + view.height - view.bottomMargin;
            return row.y + row.height > top && row.y < bottom;
        }
        onActiveFocusChanged: {
            if (!view.activeFocus || view.count === 0)
                return;
            const entry = view.entryRow;
            view.entryRow = -1;
            if (view.keepCurrent) {
                view.keepCurrent = false;
                view.enterAtTop = false;
                return;
            }
            if (entry >= 0 && entry < view.count) {
                view.enterAtTop = false;
                view.currentIndex = entry;
                view.positionViewAtIndex(entry, ListView.Contain);
                return;
            }
            if (view.enterAtTop) {
                view.enterAtTop = false;
                view.currentIndex = 0;
                view.contentY = view.originY - view.topMargin;
                return;
            }
            if (!view.inSight(view.currentIndex)) {
                const top = view.contentY + view.topMargin;
                for (let y = top; y < top + 40; y += 4) {
                    const at = view.indexAt(view.width / 2, y);
                    if (at >= 0) {
                        view.currentIndex = at;
                        break;
                    }
                }
            }
            view.positionViewAtIndex(view.currentIndex, ListView.Contain);
        }
        onCurrentIndexChanged: if (view.activeFocus && root.keyed) view.positionViewAtIndex(view.currentIndex, ListView.Contain)

        // Rows deleted above or around the top of the view leave it where
        // they stood, a row cut at its edge: once the list has taken the
        // change, the row at the top stands whole at the top edge.
        function wholeTopRow(): void {
            if (view.count === 0 || view.dragMove)
                return;
            view.forceLayout();
            const top = view.contentY + view.topMargin;
            for (let y = top; y < top + 40; y += 4) {
                const at = view.indexAt(view.width / 2, y);
                const row = at >= 0 ? view.itemAtIndex(at) : null;
                if (!row)
                    continue;
                if (row.y < top - 0.5) {
                    const lowest = view.originY - view.topMargin;
                    const highest = Math.max(lowest, view.originY + view.contentHeight + view.bottomMargin - view.height);
                    view.contentY = Math.max(lowest, Math.min(highest, row.y - view.topMargin));
                }
                return;
            }
        }
        // A list that rows left may come to its end by itself: that is no
        // reach by the wheel, and the footer it brings (没有更多) must not
        // move the list away from its whole top row.
        property bool shrinking: false
        function afterRowsRemoved(): void {
            view.wholeTopRow();
            view.shrinking = false;
        }
        Connections {
            target: view.model
            ignoreUnknownSignals: true
            function onRowsRemoved(): void {
                view.followFooter = false;
                view.shrinking = true;
                Qt.callLater(view.afterRowsRemoved);
            }
        }

        // From a press until the list is at rest again, a move is the drag's
        // (its release and the bounce after it included): only the pull
        // gesture acts on it.
        property bool dragMove: false
        // The footer that a wheel turn asked for stays in sight.
        property bool followFooter: false

        // A reach of the end is reported once the change that made it has
        // settled, and only while the list still stands at its end: the
        // page's answer changes the footer, and with it the list's extent,
        // which must not happen inside that change. A move to the top (a new
        // query) cancels a reach still waiting. A reach by the wheel or the
        // scroll bar keeps the footer it brings in sight; a short first page
        // leaves the view where it is.
        function reachEnd(follow: bool): void {
            if (view.dragMove || view.count === 0)
                return;
            view.followOnReport = follow && !view.shrinking;
            Qt.callLater(view.reportEnd);
        }
        property bool followOnReport: false
        function reportEnd(): void {
            if (view.dragMove || view.count === 0 || toTop.running)
                return;
            // Rows that came since are laid out first: the end they moved on
            // is not reached.
            view.forceLayout();
            if (!view.atYEnd)
                return;
            view.followFooter = view.followOnReport;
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
                view.reachEnd(true);
        }
        onAtYEndChanged: {
            if (view.atYEnd && view.contentHeight > 0)
                view.reachEnd(true);
        }
        onBottomMarginChanged: {
            if (view.followFooter && root.footerHeld && !view.dragMove)
                view.contentY = Math.max(view.originY - view.topMargin,
                                         view.originY + view.contentHeight + view.bottomMargin - view.height);
            view.followFooter = false;
        }

        // Shown for as long as the rows are taller than the view (the
        // style's bar shows only while the list moves), so a user sees that
        // more lies below before any turn of the wheel; the rows, as wide as
        // rowWidth, leave it its room.
        QQC2.ScrollBar.vertical: PageScrollBar {
            id: bar
            objectName: "scrollBar"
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
