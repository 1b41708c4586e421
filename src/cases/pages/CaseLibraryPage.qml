pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Cases
import Ovantu.Controls

// The 案例 entry of the home shell: the user's saved cases and notes with
// chips by system, a search, pull-down refresh and pull-up paging, delete
// mode and the export. Everything it decides is in its page state.
QQC2.Page {
    id: root
    objectName: "caseLibraryPage"

    property var routeArguments: ({})
    readonly property alias pageState: libraryState
    readonly property alias list: caseList

    background: Rectangle {
        color: Theme.pageBackground
    }

    CaseLibraryPageState {
        id: libraryState
        onScrollToTopRequested: scrollToTop.restart()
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
            AppBarAction {
                objectName: "deleteModeAction"
                visible: !libraryState.deleteMode
                caption: "删除案例"
                colour: "#9E9E9E"
                onTapped: libraryState.enterDeleteMode()
            }
            AppBarAction {
                objectName: "confirmDeleteAction"
                visible: libraryState.deleteMode
                caption: "确定删除"
                colour: "#F44336"
                onTapped: libraryState.showDeleteDialog()
            }
            AppBarAction {
                objectName: "cancelDeleteAction"
                visible: libraryState.deleteMode
                caption: "取消删除"
                colour: "#4CAF50"
                onTapped: libraryState.cancelDelete()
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
            }
            text: libraryState.searchText
            onTextEdited: libraryState.searchText = search.text
            onAccepted: libraryState.onSearch(search.text)
        }

        ListView {
            id: chips
            objectName: "chipRow"
            x: 12
            width: body.width - 24
            height: 40
            orientation: ListView.Horizontal
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: libraryState.tabs
            delegate: Item {
                id: chip
                required property var modelData
                required property int index
                objectName: "chip" + chip.index
                width: chipButton.width + 8
                height: chips.height
                PlainTapButton {
                    id: chipButton
                    anchors.verticalCenter: parent.verticalCenter
                    width: chipText.implicitWidth + 28
                    height: 28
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

        Item {
            id: listArea
            width: body.width
            height: body.height - body.topPadding - search.height - chips.height
            clip: true

            ListView {
                id: caseList
                objectName: "caseList"
                anchors.fill: parent
                spacing: 8
                topMargin: libraryState.headerHeld ? 48 : 0
                bottomMargin: libraryState.footerHeld ? 48 : 0
                boundsBehavior: Flickable.DragAndOvershootBounds
                model: libraryState.cases
                onVerticalOvershootChanged: {
                    if (caseList.dragging)
                        libraryState.onOvershoot(caseList.verticalOvershoot);
                }
                onDraggingChanged: {
                    if (!caseList.dragging)
                        libraryState.onPullReleased();
                }
                delegate: Item {
                    id: row
                    required property int index
                    required property var lines
                    required property var caseId
                    required property bool ticked
                    objectName: "caseRow" + row.index
                    width: caseList.width
                    height: tile.implicitHeight

                    CaseTile {
                        id: tile
                        objectName: "caseTile" + row.index
                        width: libraryState.deleteMode ? row.width - tick.width - 15 : row.width
                        lines: row.lines
                        onTapped: libraryState.onTapCase(row.index)
                    }
                    QQC2.CheckBox {
                        id: tick
                        objectName: "tick" + row.index
                        visible: libraryState.deleteMode
                        anchors.right: parent.right
                        anchors.rightMargin: 15
                        anchors.verticalCenter: parent.verticalCenter
                        checked: row.ticked
                        onToggled: libraryState.setTicked(row.caseId, tick.checked)
                    }
                }

                NumberAnimation {
                    id: scrollToTop
                    target: caseList
                    property: "contentY"
                    to: caseList.originY - caseList.topMargin
                    duration: 200
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1, 1]
                }
            }

            Text {
                objectName: "emptyText"
                anchors.centerIn: parent
                visible: libraryState.empty
                text: "暂无数据～"
                font.pixelSize: 14
                color: Theme.greyText
            }

            // The pull-down indicator stands just above the list's first row.
            Column {
                objectName: "refreshHeader"
                width: listArea.width
                height: 48
                y: caseList.originY - caseList.contentY - 48
                visible: libraryState.headerState !== CaseLibraryPageState.Idle
                topPadding: 6
                spacing: 2
                Text {
                    objectName: "headerText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: libraryState.headerText
                    font.pixelSize: 14
                    color: Theme.greyText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: libraryState.lastUpdatedText
                    font.pixelSize: 12
                    color: Theme.greyText
                }
            }

            // The pull-up indicator stands just below the list's last row.
            Item {
                objectName: "loadFooter"
                width: listArea.width
                height: 48
                y: caseList.originY + caseList.contentHeight - caseList.contentY
                visible: libraryState.footerText !== ""
                Text {
                    objectName: "footerText"
                    anchors.centerIn: parent
                    text: libraryState.footerText
                    font.pixelSize: 14
                    color: Theme.greyText
                }
            }
        }
    }

    QQC2.Popup {
        id: deleteDialog
        objectName: "deleteDialog"
        modal: true
        dim: true
        QQC2.Overlay.modal: Rectangle {
            color: "#66000000"
        }
        parent: QQC2.Overlay.overlay
        anchors.centerIn: parent
        width: 270
        padding: 0
        closePolicy: QQC2.Popup.CloseOnEscape
        visible: libraryState.deleteDialogOpen
        onClosed: libraryState.closeDeleteDialog()

        background: Rectangle {
            radius: 14
            color: Theme.dark ? "#2C2C2E" : "#F2F2F2"
        }
        contentItem: Column {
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
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.dark ? "#48484A" : "#D1D1D6"
            }
            Row {
                width: parent.width
                height: 44
                PlainTapButton {
                    objectName: "dialogCancel"
                    width: parent.width / 2
                    height: parent.height
                    onTapped: libraryState.closeDeleteDialog()
                    Text {
                        text: "取消"
                        font.pixelSize: 17
                        color: Theme.primary
                    }
                }
                PlainTapButton {
                    objectName: "dialogConfirm"
                    width: parent.width / 2
                    height: parent.height
                    onTapped: libraryState.deleteSelected()
                    Text {
                        text: "确定删除"
                        font.pixelSize: 17
                        color: "#F44336"
                    }
                }
            }
        }
    }
}
