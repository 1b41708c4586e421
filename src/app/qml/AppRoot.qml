pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// The root of the pages: the screen adapter fed with the window size, the page
// stack the navigator drives (new pages slide in from the right), and the
// hosts of the loading overlay, the toasts and the login-required dialog.
Item {
    id: root

    property string initialRoute: "/login/login"
    // Length of the page slide; tests shorten it.
    property int transitionMs: 250
    readonly property alias stack: pageStack

    Binding {
        target: Adapt
        property: "screenSize"
        value: Qt.size(root.width, root.height)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    function pageProperties(path: string, page: url, args: var): var {
        const props = { routeArguments: args };
        if (page.toString().endsWith("/RoutePlaceholderPage.qml"))
            props.routePath = path;
        return props;
    }

    QQC2.StackView {
        id: pageStack
        objectName: "pageStack"
        anchors.fill: parent

        pushEnter: Transition {
            XAnimator { from: pageStack.width; to: 0; duration: root.transitionMs; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            XAnimator { from: 0; to: -pageStack.width * 0.3; duration: root.transitionMs; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            XAnimator { from: -pageStack.width * 0.3; to: 0; duration: root.transitionMs; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            XAnimator { from: 0; to: pageStack.width; duration: root.transitionMs; easing.type: Easing.OutCubic }
        }
        replaceEnter: Transition {
            XAnimator { from: pageStack.width; to: 0; duration: root.transitionMs; easing.type: Easing.OutCubic }
        }
        replaceExit: Transition {
            XAnimator { from: 0; to: -pageStack.width * 0.3; duration: root.transitionMs; easing.type: Easing.OutCubic }
        }
    }

    FocusKeeper {}

    // A page pushed, replaced or popped by a press: the rest of a
    // double-click acts on nothing (the second press of a double-click on
    // 排盘 would land on the chart's 复制, the second on a back arrow on the
    // page beneath). While a page slides, both pages stand on screen and the
    // keys still go to the page beneath: no press reaches either, and keys
    // typed meanwhile wait for the page that stands once it is over.
    DoubleClickGuard { id: pageChange }
    ChangeHold {
        active: pageStack.busy
    }

    // The page to show for `path`: `page`, or the placeholder when that page
    // fails to build (logged), so the stack never lacks the page the
    // navigator holds.
    function buildablePage(path: string, page: url): url {
        const component = Qt.createComponent(page);
        if (component.status === Component.Ready)
            return page;
        console.warn("page of " + path + " failed to build, showing the placeholder: " + component.errorString());
        return Qt.resolvedUrl("qrc:/qt/qml/Ovantu/Controls/RoutePlaceholderPage.qml");
    }

    // Shows the page of `path` by `operation`: "start" (alone), "push" or "replace".
    function show(operation: string, path: string, page: url, args: var): void {
        pageChange.arm();
        const target = root.buildablePage(path, page);
        const props = root.pageProperties(path, target, args);
        if (operation === "start") {
            pageStack.FocusSuccession.started();
            pageStack.clear(QQC2.StackView.Immediate);
            pageStack.push(target, props, QQC2.StackView.Immediate);
            // The keys go to the new page's entry, also at launch and when a
            // session ends: keys typed meanwhile wait for it.
            pageStack.FocusSuccession.enter(pageStack.currentItem);
        } else if (operation === "replace") {
            pageStack.replace(target, props);
            pageStack.FocusSuccession.enter(pageStack.currentItem);
        } else {
            // What opened the page gets the focus back when it closes.
            pageStack.FocusSuccession.pushing();
            pageStack.push(target, props);
            pageStack.FocusSuccession.pushed(pageStack.currentItem);
        }
    }

    Connections {
        target: Navigator
        function onStartRequested(path: string, page: url, args: var): void {
            root.show("start", path, page, args);
        }
        function onPushRequested(path: string, page: url, args: var): void {
            root.show("push", path, page, args);
        }
        function onReplaceRequested(path: string, page: url, args: var): void {
            root.show("replace", path, page, args);
        }
        function onPopRequested(): void {
            pageChange.arm();
            pageStack.pop();
            pageStack.FocusSuccession.popped(pageStack.currentItem);
        }
    }

    LoadingHost {}
    // A call out behind the overlay: keys typed meanwhile reach the page
    // once it is answered, but for Enter and Space, which would send it
    // again.
    ChangeHold {
        active: Loading.visible
        waits: true
    }
    LoginRequiredDialog {}
    ToastHost {}

    Component.onCompleted: Navigator.start(root.initialRoute)
}
