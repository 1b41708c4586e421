#pragma once
// A warning the application's QML prints is a fault, and so is one Qt prints
// about the application's objects and items (a connection to an object that
// is gone or out of its window, an item that cannot be stacked or laid out):
// call failOnQmlWarnings() from a GUI test's initTestCase() and init(), so
// the test that printed one fails naming it. A test that provokes such a
// warning on purpose says so by name with QTest::ignoreMessage before the
// step.
//
// Qt Test's own failOnWarning holds only while initTestCase(), init() and the
// test function run; a page torn down in cleanup() or cleanupTestCase() prints
// its errors after that. So the call also puts a message handler in front of
// Qt Test's: a matching warning printed on the main thread while any part of
// the test object runs is registered with failOnWarning just before Qt Test
// sees it. Qt Test looks at its ignore list first, so a warning named with
// QTest::ignoreMessage still passes.

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QThread>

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
        // Any message the QML of the application prints with its place
        // (-1 where the file itself could not be read).
        QStringLiteral("qrc:/qt/qml/Ovantu/[^ ]*:-?\\d+"),
        // What Qt says under the name of its classes about the objects and
        // items it is given: QObject::connect or disconnect refusing an
        // object, QMetaObject::invokeMethod finding no method, an item that
        // cannot stack, a component's object left out of the scene.
        QStringLiteral("^(QObject|QMetaObject|QQuick[A-Za-z]*|QQml[A-Za-z]*)(::[A-Za-z]+)?: "),
        QStringLiteral("^Qt Quick Layouts: "),
        // Left out: what the offscreen platform says of itself ("This plugin
        // does not support propagateSizeHints()", "… openUrl()" for a link
        // pressed in a test) and of the machine (QStandardPaths, fonts): no
        // item of the application is at fault there.
    };
    return patterns;
}

// The logging categories in which Qt warns about the application's objects
// and items: a connection made or broken (the nullptr that a pointer
// handler of an item taken out of its window hands to disconnect), and
// Qt Quick's and Qt QML's own categories.
inline bool isItemCategory(const char* category)
{
    if (!category)
        return false;
    const QLatin1StringView name(category);
    return name == QLatin1StringView("qt.core.qobject.connect") || name.startsWith(QLatin1StringView("qt.quick."))
        || name.startsWith(QLatin1StringView("qt.qml."));
}

// Whether `message` is one of the QML warnings that fail a test.
inline bool isQmlWarning(const QString& message)
{
    static const QRegularExpression any(qmlWarningPatterns().join(QLatin1Char('|')));
    return any.match(message).hasMatch();
}

namespace qmlwarningsdetail {

inline QtMessageHandler& previousHandler()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}

inline void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (type == QtWarningMsg && QTest::currentTestFunction() && app && QThread::currentThread() == app->thread()
        && (isQmlWarning(message) || isItemCategory(context.category))) {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(message))));
    }
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, message);
}

} // namespace qmlwarningsdetail

inline void failOnQmlWarnings()
{
    for (const QString& pattern : qmlWarningPatterns())
        QTest::failOnWarning(QRegularExpression(pattern));
    // Once per run of the test object: Qt Test puts its own handler back when
    // the run ends.
    const QtMessageHandler current = qInstallMessageHandler(&qmlwarningsdetail::handle);
    if (current != &qmlwarningsdetail::handle)
        qmlwarningsdetail::previousHandler() = current;
}

} // namespace ovantu::testsupport
