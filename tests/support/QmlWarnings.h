#pragma once
// A warning the application's QML prints is a fault: call
// failOnQmlWarnings() from a GUI test's initTestCase() and init() (Qt Test's
// failOnWarning holds for the test function it is called in), so the test
// that printed one fails naming it. A test that provokes such a warning on
// purpose says so by name with QTest::ignoreMessage before the step.

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace ovantu::testsupport {

inline const QStringList& qmlWarningPatterns()
{
    static const QStringList patterns = {
        QStringLiteral("TypeError"),
        QStringLiteral("ReferenceError"),
        QStringLiteral("Cannot read property"),
        QStringLiteral("Unable to assign"),
        QStringLiteral("Binding loop detected"),
        QStringLiteral("Cannot instantiate"),
        QStringLiteral("Passing incompatible arguments"),
        // Any message the QML of the application prints with its place.
        QStringLiteral("qrc:/qt/qml/Ovantu/[^ ]*:\\d+"),
    };
    return patterns;
}

inline void failOnQmlWarnings()
{
    for (const QString& pattern : qmlWarningPatterns())
        QTest::failOnWarning(QRegularExpression(pattern));
}

} // namespace ovantu::testsupport
