pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2

// A page with a bar above its body (its `header`), the base of every such
// page.
//
// A page hidden (covered by a pushed page, or its entry left) hides its
// header with it, and Qt's Page lays the body out again without it: taller
// by the header's height for as long as it is hidden. A view near its end
// is moved back by that much and is found elsewhere on the way back, and
// whatever depends on the body's height changes behind the cover. While it
// is hidden the page keeps the header's room in its top padding instead, so
// its body keeps its place and size.
QQC2.Page {
    id: root

    // The header's height kept in the top padding while the page is hidden.
    property real keptRoom: 0

    // A child of the header: it is told that the header hides or shows
    // before the page lays its body out for it, so the padding is in place
    // when that happens. Held by a property, not declared as content: a
    // child of the page's body here would build the body before the header
    // and put the body's stops before the header's in the Tab order.
    readonly property Item headerRoomKeeper: Item {
        id: keeper
        objectName: "headerRoomKeeper"
        parent: root.header
        onVisibleChanged: {
            if (!keeper.visible && !root.visible && root.keptRoom === 0 && root.header) {
                root.keptRoom = root.header.height;
                root.topPadding += root.keptRoom;
            } else if (keeper.visible) {
                root.giveRoomBack();
            }
        }
    }
    // A header hidden meanwhile on its own stays hidden: the page shows
    // without the room.
    onVisibleChanged: if (root.visible) root.giveRoomBack()

    function giveRoomBack(): void {
        if (root.keptRoom === 0)
            return;
        root.topPadding -= root.keptRoom;
        root.keptRoom = 0;
    }
}
