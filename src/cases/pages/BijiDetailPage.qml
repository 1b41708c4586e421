pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Cases
import Ovantu.Controls

// Route "/biji_detail/biji_detail": one note as a title and a content, stored
// with 保存.
QQC2.Page {
    id: root
    objectName: "bijiDetailPage"

    property var routeArguments: ({})
    readonly property alias pageState: noteState

    // A note is for typing: the page opens with the caret in 标题; ← stays
    // the stop before it.
    FocusSuccession.entry: titleField.input

    // What is typed while the stored note loads waits for it, and goes on
    // at the end of its 标题. The wait holds no pointer: ← and Escape leave.
    ChangeHold {
        active: noteState.loading
        waits: true
    }
    Keys.onEscapePressed: (event) => {
        event.accepted = noteState.loading;
        if (noteState.loading)
            Navigator.pop();
    }

    background: Rectangle {
        color: Theme.pageBackground
    }

    header: Rectangle {
        height: 48
        color: Theme.pageBackground
        BackArrowButton {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            size: 48
            ink: Theme.onSurface
            onTapped: Navigator.pop()
        }
        PlainTapButton {
            objectName: "saveButton"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 56
            height: 36
            enabled: noteState.canSave
            onTapped: noteState.saveNote()
            Text {
                text: "保存"
                font.pixelSize: 16
                color: noteState.canSave ? Theme.primary : Theme.greyText
            }
        }
    }

    BijiDetailPageState {
        id: noteState
    }

    Component.onCompleted: noteState.initState(root.routeArguments ? root.routeArguments : ({}))

    QQC2.ScrollView {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        contentWidth: availableWidth

        Column {
            width: parent.width
            spacing: 20
            topPadding: 20
            bottomPadding: 20

            NoteField {
                id: titleField
                objectName: "titleField"
                width: parent.width
                label: "标题"
                maximumLines: 6
                text: noteState.title
                onEdited: (value) => noteState.title = value
            }
            NoteField {
                objectName: "contentField"
                width: parent.width
                label: "内容"
                maximumLines: 50
                minimumHeight: 50
                text: noteState.content
                onEdited: (value) => noteState.content = value
            }
        }
    }

    LoadingSign {
        objectName: "noteLoading"
        anchors.centerIn: parent
        loading: noteState.loading
    }
}
