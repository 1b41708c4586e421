pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls
import Ovantu.Kit
import Ovantu.QiMen

// The modal bottom sheet of the chart page holding the palace sheet.
BottomSheet {
    id: root

    property bool isFp: false
    property var item: ({})

    // The keys open on the palace's texts, which the arrow keys scroll.
    showsOnly: true

    height: Math.min(700, parent ? parent.height : 700)
    sheetColour: "transparent"

    onAboutToShow: sheet.state.initState({ isFp: root.isFp, item: root.item })

    QiMenPalaceSheet {
        id: sheet
        anchors.fill: parent
        onCloseRequested: root.close()
    }
}
