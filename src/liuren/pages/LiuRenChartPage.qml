pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.Kit as Kit
import Ovantu.LiuRen

// The Liu Ren chart page: the parameter band (embedded page before its first
// 立即起课), and the result area with the header rows, the plate, the lesson
// type, the question and notes fields and the 保存 / 复制 buttons.
QQC2.Page {
    id: root
    property var routeArguments: ({})
    readonly property alias chartState: pageState
    // Save seam: the case library connects here and reads state.chartRecordMap().
    signal saveRequested()

    LiuRenChartPageState {
        id: pageState
    }

    Component.onCompleted: pageState.initState(root.routeArguments ? root.routeArguments : ({}))

    component ParamRow: Rectangle {
        id: paramRow
        required property string label
        required property string value
        signal tapped()
        Layout.fillWidth: true
        implicitHeight: 40
        color: "transparent"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            QQC2.Label { text: paramRow.label; font.pixelSize: 15; Layout.preferredWidth: 60 }
            QQC2.Label { text: paramRow.value; font.pixelSize: 15; Layout.fillWidth: true }
            QQC2.Label { text: "›"; font.pixelSize: 18; color: "#999999" }
        }
        MouseArea { anchors.fill: parent; onClicked: paramRow.tapped() }
    }

    QQC2.ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            // ---- parameter band ----
            Rectangle {
                id: band
                visible: !pageState.isNavigated
                Layout.fillWidth: true
                Layout.margins: 10
                implicitHeight: bandColumn.implicitHeight + 16
                radius: 8
                color: "#ffffff"
                border.color: "#e0e0e0"
                readonly property bool active: !pageState.resultShown

                ColumnLayout {
                    id: bandColumn
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 0
                    enabled: band.active

                    ParamRow {
                        label: "地区"
                        value: pageState.regionText
                        onTapped: pageState.confirmRegion([])
                    }
                    ParamRow {
                        label: "时间"
                        value: pageState.chartDateText
                        onTapped: {
                            pageState.onDateRowTapped();
                            dateSheet.openAt(pageState.chartDate, pageState.datePickerMode);
                        }
                    }
                    ParamRow {
                        label: "干支"
                        value: pageState.dryText
                        onTapped: {
                            pageState.onPillarsRowTapped();
                            pillarSheet.openOn(Kit.WheelPickerController.FourPillar, pageState.dry);
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        QQC2.Label { text: "涉害"; font.pixelSize: 15; Layout.preferredWidth: 60 }
                        QQC2.RadioButton {
                            text: "涉害法"
                            checked: pageState.shehai === 1
                            onToggled: pageState.onShehaiChanged(1)
                        }
                        QQC2.RadioButton {
                            text: "孟仲法"
                            checked: pageState.shehai === 2
                            onToggled: pageState.onShehaiChanged(2)
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        QQC2.Label { text: "活时"; font.pixelSize: 15; Layout.preferredWidth: 60 }
                        QQC2.TextField {
                            Layout.fillWidth: true
                            placeholderText: "请输入数字"
                            maximumLength: 5
                            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,5}/ }
                            text: pageState.numberText
                            onTextEdited: pageState.numberText = text
                            onActiveFocusChanged: pageState.onNumberFocusChanged(activeFocus)
                        }
                    }
                    ParamRow {
                        label: "月将"
                        value: pageState.monthWillText
                        onTapped: monthWillSheet.openOn(Kit.WheelPickerController.Branch, [pageState.monthWillPickerIdx])
                    }
                    ParamRow {
                        label: "卦主一"
                        value: pageState.guaZhu1Text
                        onTapped: benMing1Sheet.openOn(Kit.WheelPickerController.BenMing,
                                                       [pageState.guaZhu1Gender, pageState.guaZhu1Choice])
                    }
                    ParamRow {
                        label: "卦主二"
                        value: pageState.guaZhu2Text
                        onTapped: benMing2Sheet.openOn(Kit.WheelPickerController.BenMing,
                                                       [pageState.guaZhu2Gender, pageState.guaZhu2Choice])
                    }
                }
                // Veil over a band that takes no taps while the result shows.
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    visible: !band.active
                    color: "#60808080"
                    MouseArea { anchors.fill: parent }
                }
            }

            RowLayout {
                visible: !pageState.isNavigated
                Layout.alignment: Qt.AlignHCenter
                spacing: 20
                QQC2.Button { text: "立即起课"; onClicked: pageState.onCastNow() }
                QQC2.Button { text: "重置"; onClicked: pageState.onReset() }
            }

            QQC2.Label {
                visible: !pageState.isNavigated && !pageState.resultShown
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 30
                text: "请选择参数后，点击立即排盘"
                color: "#999999"
            }

            // ---- result area ----
            ColumnLayout {
                visible: pageState.isNavigated || pageState.resultShown
                Layout.fillWidth: true
                Layout.margins: 10
                spacing: 6

                QQC2.Label {
                    text: pageState.castType === 2 ? pageState.dryText : pageState.chartDateText
                    font.pixelSize: 15
                }
                QQC2.Label {
                    text: "旬空" + (pageState.pillarInfo[10] ?? "") + " 旬首" + (pageState.pillarInfo[18] ?? "")
                          + " 月将" + pageState.monthWillText + " " + pageState.castTypeText
                    font.pixelSize: 15
                }
                QQC2.Label {
                    visible: pageState.nianMing1Texts[0] !== ""
                    text: "年命一:" + pageState.nianMing1Texts[0] + " 本命:" + pageState.nianMing1Texts[1]
                          + " 行年:" + pageState.nianMing1Texts[2]
                }
                QQC2.Label {
                    visible: pageState.nianMing2Texts[0] !== ""
                    text: "年命二:" + pageState.nianMing2Texts[0] + " 本命:" + pageState.nianMing2Texts[1]
                          + " 行年:" + pageState.nianMing2Texts[2]
                }
                LiuRenChartView {
                    Layout.alignment: Qt.AlignHCenter
                    lines: pageState.plateLines
                    // Nineteen cells on the widest row; never wider than the page.
                    cellSize: Math.min(26, (scroll.availableWidth - 40) / 19)
                }
                QQC2.Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "点击查看直指"
                    color: "#C23B22"
                    MouseArea {
                        anchors.fill: parent
                        onClicked: lessonSheet.openOn(pageState.siKe)
                    }
                }
                QQC2.Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: "课体:" + pageState.lessonTypeText
                }
                QQC2.TextArea {
                    Layout.fillWidth: true
                    placeholderText: "所问之事"
                    text: pageState.questionText
                    onTextChanged: pageState.questionText = text
                }
                QQC2.TextArea {
                    Layout.fillWidth: true
                    placeholderText: "背景,断语,反馈"
                    text: pageState.notesText
                    onTextChanged: pageState.notesText = text
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 20
                    QQC2.Button { text: "保存"; onClicked: root.saveRequested() }
                    QQC2.Button { text: "复制"; onClicked: pageState.copyLiuRenText() }
                }
            }
        }
    }

    LiuRenLessonSheet {
        id: lessonSheet
        objectName: "lessonSheet"
        parent: QQC2.Overlay.overlay
        // Nothing of the page keeps the focus once the sheet is gone.
        onClosed: root.forceActiveFocus()
    }
    Kit.DateTimePickerSheet {
        id: dateSheet
        onConfirmed: (epochMilliseconds, mode) => pageState.confirmDate(epochMilliseconds, mode)
    }
    Kit.WheelPickerSheet {
        id: pillarSheet
        onAccepted: values => pageState.confirmPillars(values[0], values[1], values[2], values[3], values[4])
    }
    Kit.WheelPickerSheet {
        id: monthWillSheet
        onAccepted: values => pageState.confirmMonthWill(values[0])
    }
    Kit.WheelPickerSheet {
        id: benMing1Sheet
        onAccepted: values => pageState.confirmGuaZhu(1, values[0], values[1])
    }
    Kit.WheelPickerSheet {
        id: benMing2Sheet
        onAccepted: values => pageState.confirmGuaZhu(2, values[0], values[1])
    }
}
