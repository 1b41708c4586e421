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

} // namespace ovantu::testing
