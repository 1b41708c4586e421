#pragma once

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace ovantu::testing {

// A window of `width` × `height` on the theme's page background holding
// `body`, built by `engine` with the Controls module and `module` imported;
// shown and exposed. Null (with the component's errors logged) when the QML
// does not build.
inline std::unique_ptr<QQuickWindow> showQmlWindow(QQmlEngine* engine, const QString& module, const QString& body,
                                                   int width, int height)
{
    QQmlComponent component(engine);
    component.setData(QStringLiteral("import QtQuick\nimport Ovantu.Controls\nimport %1\n"
                                     "Window { width: %2; height: %3; visible: true; color: Theme.pageBackground\n%4\n}")
                          .arg(module)
                          .arg(width)
                          .arg(height)
                          .arg(body)
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    if (!root)
        qWarning() << component.errorString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (window) {
        root.release();
        (void)QTest::qWaitForWindowExposed(window);
    }
    return std::unique_ptr<QQuickWindow>(window);
}

// A 1280 × 768 application window whose page stack (object name "stack")
// follows the navigator as the root page's does: `initialItem`, a QML object
// of `module`, first, then the navigator started at `startRoute`. Shown and
// exposed; null (with the component's errors logged) when it does not build.
inline std::unique_ptr<QQuickWindow> showNavigatorWindow(QQmlEngine* engine, const QString& module,
                                                         const QString& initialItem, const QString& startRoute)
{
    QQmlComponent component(engine);
    component.setData(QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
import Ovantu.Controls
import %1
ApplicationWindow {
    width: 1280; height: 768; visible: true
    StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        initialItem: %2
    }
    Connections {
        target: Navigator
        function onPushRequested(path, page, args) { stack.push(page, { routeArguments: args }, StackView.Immediate) }
        function onReplaceRequested(path, page, args) { stack.replace(page, { routeArguments: args }, StackView.Immediate) }
        function onPopRequested() { stack.pop(StackView.Immediate) }
    }
    Component.onCompleted: Navigator.start("%3")
}
)")
                          .arg(module, initialItem, startRoute)
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    if (!root)
        qWarning().noquote() << component.errorString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (window) {
        root.release();
        (void)QTest::qWaitForWindowExposed(window);
    }
    return std::unique_ptr<QQuickWindow>(window);
}

} // namespace ovantu::testing
