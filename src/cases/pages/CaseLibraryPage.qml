pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Cases
import Ovantu.Controls

// The 案例 entry of the home shell: the user's saved cases and notes with
// chips by system, a search, pull-down refresh and pull-up paging, delete
// mode and the export. Everything it decides is in its page state; the list
// pages on a pull up, a wheel turn or a scroll-bar move to its end.
HeaderPage {
    id: root
    objectName: "caseLibraryPage"

    property var routeArguments: ({})
    readonly property alias pageState: libraryState
    readonly property ListView list: refreshList.view

    background: Rectangle {
        color: Theme.pageBackground
    }

    CaseLibraryPageState {
        id: libraryState
        onScrollToTopRequested: refreshList.scrollToTop()
        onFirstPageShown: refreshList.showFirstRow()
    }

    header: Rectangle {
        objectName: "appBar"
        height: 48
        color: Theme.pageBackground

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "案例"
            font.pixelSize: 16
            color: Theme.onSurface
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            AppBarAction {
                objectName: "newNoteAction"
                caption: "新建笔记"
                colour: Theme.primary
                onTapped: libraryState.newNote()
            }
            AppBarAction {
                objectName: "exportAction"
                caption: "导出案例"
                colour: "#9E9E9E"
                onTapped: libraryState.openExport()
            }
            // 删除案例, and in delete mode 确定删除 in its place: one button,
            // so the keyboard focus stays on it when the mode changes.
            AppBarAction {
                id: deleteAction
                objectName: libraryState.deleteMode ? "confirmDeleteAction" : "deleteModeAction"
                caption: libraryState.deleteMode ? "确定删除" : "删除案例"
                colour: libraryState.deleteMode ? Theme.mark("#F44336", Theme.dark) : "#9E9E9E"
                onTapped: {
                    if (libraryState.deleteMode)
                        libraryState.showDeleteDialog();
                    else
                        libraryState.enterDeleteMode();
                }
            }
            AppBarAction {
                id: cancelDeleteAction
                objectName: "cancelDeleteAction"
                visible: libraryState.deleteMode
                caption: "取消删除"
                colour: "#4CAF50"
                // Pressed by a key, it hands the focus to 删除案例 as it goes.
                onTapped: {
                    const keyed = cancelDeleteAction.activeFocus && InputGate.keyboardFocus;
                    libraryState.cancelDelete();
                    if (keyed)
                        deleteAction.forceActiveFocus(Qt.TabFocusReason);
                }
            }
        }
    }

    // Logged out: only the way to the login page.
    PlainTapButton {
        objectName: "loginButton"
        anchors.centerIn: parent
        visible: !libraryState.loggedIn
        onTapped: libraryState.openLogin()
        Text {
            text: "登录/注册"
            font.pixelSize: 18
            color: Theme.primary
        }
    }

    Column {
        id: body
        objectName: "libraryBody"
        anchors.fill: parent
        visible: libraryState.loggedIn
        topPadding: 8

        QQC2.TextField {
            id: search
            objectName: "searchField"
            x: 12
            width: body.width - 24
            height: 40
            placeholderText: "请输入关键字"
            placeholderTextColor: Theme.greyText
            color: Theme.onSurface
            font.pixelSize: 14
            leftPadding: 12
            rightPadding: 12
            verticalAlignment: TextInput.AlignVCenter
            inputMethodHints: Qt.ImhNoPredictiveText
            background: Rectangle {
                radius: 8
                color: Theme.primaryContainer
                FocusMark {
                    // A text field is no Control: its focus reason tells a Tab from a click.
                    textField: true
                    shown: search.activeFocus && (search.focusReason === Qt.TabFocusReason
                                                  || search.focusReason === Qt.BacktabFocusReason)
                    radius: 8
                }
            }
            text: libraryState.searchText
            onTextEdited: libraryState.searchText = search.text
            onAccepted: libraryState.onSearch(search.text)
        }

        // The chips are one Tab stop: Left and Right move along the row,
        // Space and Enter tap the chip that shows the mark.
        FocusGroup {
            x: 12
            width: body.width - 24
            height: 40

            ListView {
                id: chips
                objectName: "chipRow"
                anchors.fill: parent
                orientation: ListView.Horizontal
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                // By count, so a chip tap rebuilds no chip: the one that has
                // the keyboard keeps it.
                model: libraryState.tabs.length
                delegate: Item {
                    id: chip
                    required property int index
                    readonly property var modelData: libraryState.tabs[chip.index]
                    objectName: "chip" + chip.index
                    width: chipButton.width + 8
                    height: chips.height
                    PlainTapButton {
                        id: chipButton
                        anchors.verticalCenter: parent.verticalCenter
                        width: chipText.implicitWidth + 28
                        height: 28
                        focusRadius: 15
                        // The chosen chip: Tab enters the row here.
                        checked: chip.modelData.isSelected === true
                        onTapped: libraryState.onTabChanged(chip.modelData.index, "")
                        Rectangle {
                            width: chipButton.width
                            height: 28
                            radius: 15
                            color: Theme.primaryContainer
                            Text {
                                id: chipText
                                anchors.centerIn: parent
                                text: chip.modelData.showName
                                font.pixelSize: 14
                                color: chip.modelData.isSelected ? Theme.primary : (Theme.dark ? "#FFFFFF" : "#515151")
                            }
                        }
                    }
                }
            }
        }

        RefreshList {
            id: refreshList
            objectName: "refreshList"
            viewName: "caseList"
            width: body.width
            height: body.height - body.topPadding - search.height - chips.height
            spacing: 8
            model: libraryState.cases
            headerText: libraryState.headerText
            headerLine: libraryState.lastUpdatedText
            headerShown: libraryState.headerState !== CaseLibraryPageState.Idle
            headerHeld: libraryState.headerHeld
            footerText: libraryState.footerText
            footerHeld: libraryState.footerHeld
            empty: libraryState.empty
            emptyText: "暂无数据～"
            onOvershoot: (distance) => libraryState.onOvershoot(distance)
            onReleased: libraryState.onPullReleased()
            onEndReached: libraryState.onLoad()
            rowOfKey: key => libraryState.cases.rowOfCase(Number(key))
            // In delete mode the keys act on a row's tick, unless moved to its tile.
            property bool tileColumn: false
            // The list is one Tab stop: Up and Down move the marked row, Space
            // and Enter do what a click on its marked part does; in delete
            // mode Left and Right move the mark between the tile and its tick.
            delegate: Item {
                id: row
                required property int index
                required property var lines
                required property var caseId
                required property bool ticked
                objectName: "caseRow" + row.index
                width: refreshList.rowWidth
                height: tile.implicitHeight
                // A page the row opened gives the focus back to the row of
                // its case, wherever the list has moved it meanwhile.
                FocusSuccession.key: String(row.caseId)

                readonly property bool keyed: row.ListView.isCurrentItem && refreshList.view.activeFocus
                                              && refreshList.keyed
                readonly property bool tickKeyed: libraryState.deleteMode && !refreshList.tileColumn

                function activate(): void {
                    if (row.tickKeyed)
                        libraryState.setTicked(row.caseId, !row.ticked);
                    else
                        libraryState.onTapCase(row.index);
                }
                Keys.onSpacePressed: row.activate()
                Keys.onReturnPressed: row.activate()
                Keys.onEnterPressed: row.activate()
                Keys.onLeftPressed: (event) => {
                    event.accepted = libraryState.deleteMode;
                    refreshList.tileColumn = true;
                }
                Keys.onRightPressed: (event) => {
                    event.accepted = libraryState.deleteMode;
                    refreshList.tileColumn = false;
                }

                CaseTile {
                    id: tile
                    objectName: "caseTile" + row.index
                    width: libraryState.deleteMode ? row.width - tick.width - 15 : row.width
                    lines: row.lines
                    marked: row.keyed && !row.tickKeyed
                    onTapped: {
                        if (libraryState.deleteMode)
                            refreshList.tileColumn = true;
                        refreshList.focusRow(row.index);
                        libraryState.onTapCase(row.index);
                    }
                }
                TickBox {
                    id: tick
                    objectName: "tick" + row.index
                    visible: libraryState.deleteMode
                    anchors.right: parent.right
                    anchors.rightMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    // The list holds the keys: a click gives it the focus
                    // on this row's tick, unmarked.
                    focusPolicy: Qt.NoFocus
                    checked: row.ticked
                    onPressed: {
                        refreshList.tileColumn = false;
                        refreshList.focusRow(row.index);
                    }
                    onToggled: libraryState.setTicked(row.caseId, tick.checked)
                    FocusMark {
                        shown: row.keyed && row.tickKeyed
                        radius: 4
                    }
                }
            }
        }
    }

    QQC2.Popup {
        id: deleteDialog
        objectName: "deleteDialog"
        modal: true
        dim: true
        QQC2.Overlay.modal: DialogBarrier {}
        parent: QQC2.Overlay.overlay
        anchors.centerIn: parent
        width: 270
        padding: 0
        // Not while it grows in: input then was meant for the list (ModalScope).
        closePolicy: deleteScope.held ? QQC2.Popup.NoAutoClose : QQC2.Popup.CloseOnEscape
        visible: libraryState.deleteDialogOpen
        // The keys go to the question, not to the list beneath.
        focus: true
        onClosed: libraryState.closeDeleteDialog()

        background: Rectangle {
            radius: 14
            color: Theme.dark ? "#2C2C2E" : "#F2F2F2"
        }
        // The keys open on 取消, the safe answer to a question that deletes;
        // Tab goes between its two buttons, Escape is 取消, and the focus goes
        // back to 确定删除 when it closes.
        contentItem: ModalScope {
            id: deleteScope
            popup: deleteDialog
            initialFocus: deleteButtons.cancelButton
            implicitWidth: deleteColumn.implicitWidth
            implicitHeight: deleteColumn.implicitHeight

            Column {
                id: deleteColumn
                width: parent.width
                Text {
                    width: parent.width
                    topPadding: 18
                    horizontalAlignment: Text.AlignHCenter
                    text: "提示"
                    font.pixelSize: 17
                    font.bold: true
                    color: Theme.onSurface
                }
                Text {
                    width: parent.width
                    topPadding: 10
                    bottomPadding: 18
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "确定删除所选案例吗？"
                    font.pixelSize: 13
                    color: Theme.onSurface
                }
                DialogButtons {
                    id: deleteButtons
                    width: parent.width
                    cancelColour: Theme.primary
                    acceptText: "确定删除"
                    // The red in a tone the dark card shows readably.
                    acceptColour: Theme.mark("#F44336", Theme.dark)
                    acceptName: "dialogConfirm"
                    onCancelled: libraryState.closeDeleteDialog()
                    onAccepted: libraryState.deleteSelected()
                }
            }
        }
    }
}
