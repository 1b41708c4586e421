pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Cases
import Ovantu.Controls

// Route "/export/export": the three case exports into the Downloads folder.
HeaderPage {
    id: root
    objectName: "caseExportPage"

    property var routeArguments: ({})
    readonly property alias pageState: exportState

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
        Text {
            anchors.centerIn: parent
            text: "案例导出"
            font.pixelSize: 16
            color: Theme.onSurface
        }
    }

    CaseExportPageState {
        id: exportState
    }

    Column {
        anchors.centerIn: parent
        spacing: 24

        Repeater {
            model: [
                { text: "六爻案例导出", dataType: 1 },
                { text: "六壬案例导出", dataType: 2 },
                { text: "奇门案例导出", dataType: 4 }
            ]
            delegate: PlainTapButton {
                id: exportButton
                required property var modelData
                objectName: "export" + modelData.dataType
                anchors.horizontalCenter: parent.horizontalCenter
                width: 260
                height: 52
                focusRadius: 26
                onTapped: exportState.exportCases(exportButton.modelData.dataType)
                Rectangle {
                    width: exportButton.width
                    height: exportButton.height
                    radius: 26
                    color: Theme.primary
                    Text {
                        anchors.centerIn: parent
                        text: exportButton.modelData.text
                        font.pixelSize: 20
                        color: Theme.onPrimary
                    }
                }
            }
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "导出的数据文件保存在您的下载目录中"
            font.pixelSize: 14
            color: Theme.mark("#E53935", Theme.dark)
        }
    }
}
