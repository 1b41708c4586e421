pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Layouts
import Ovantu.App
import Ovantu.Account
import Ovantu.Controls

// Route "/init": the consent gate. An empty white page; the dialog above it
// asks once for the acceptance of the agreement and the privacy policy.
QQC2.Page {
    id: root
    objectName: "splashPage"

    property var routeArguments: ({})
    readonly property alias consentDialog: dialog

    background: Rectangle {
        color: "#FFFFFF"
    }

    ConsentState {
        id: consent
    }

    // After the first build, on a later turn of the event loop.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            if (consent.consentGiven())
                consent.agree();
            else
                dialog.open();
        }
    }

    ConfirmDialog {
        id: dialog
        objectName: "consentDialog"
        title: "服务协议 和 隐私政策"
        cancelText: "不同意"
        acceptText: "同意"
        width: 360
        onCancelled: {
            dialog.close();
            consent.disagree();
        }
        onAccepted: {
            dialog.close();
            consent.agree();
        }

        Text {
            objectName: "consentText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            font.pixelSize: 14
            color: Theme.inverseSurface
            linkColor: Theme.primary
            text: "使用本产品之前，请您务必审慎阅读、充分理解“服务协议”和“隐私政策”各条款。您可阅读"
                  + "<a href=\"agreementUrl\">《服务协议》</a>与<a href=\"privacyUrl\">《隐私政策》</a>"
                  + "了解详细信息。如果你同意，请点击下面按钮开始接受我们的服务。"
            onLinkActivated: link => consent.openLink(link === "agreementUrl" ? "《服务协议》" : "《隐私政策》", link)

            HoverHandler {
                cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }

    // The back key is refused while the dialog is open.
    Keys.onBackPressed: event => {
        consent.refuseBack();
        event.accepted = true;
    }
}
