// The shared call that makes a QML warning a failure, run as a test program
// of its own for each place a warning can come from: a warning printed in
// initTestCase(), in a test function, in cleanup() or in cleanupTestCase()
// fails the run and names the warning, and so do Qt's own warnings about
// the application's objects (a disconnect handed a nullptr, a method that
// is not there); one named with QTest::ignoreMessage, and a warning of the
// test's own, pass.

#include "QmlWarnings.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

namespace {

constexpr auto kPhaseVariable = "OVANTU_QML_WARNING_PHASE";

// An object whose QML prints a ReferenceError with its place when it is
// built or (with `onDestruction`) when it goes.
std::unique_ptr<QObject> faultyObject(QQmlEngine& engine, bool onDestruction)
{
    QQmlComponent component(&engine);
    component.setData(onDestruction ? "import QtQml\nQtObject { Component.onDestruction: missingName.call() }\n"
                                    : "import QtQml\nQtObject { Component.onCompleted: missingName.call() }\n",
                      QUrl(QStringLiteral("qrc:/qt/qml/Ovantu/Probe/Faulty.qml")));
    return std::unique_ptr<QObject>(component.create());
}

} // namespace

// The program run for one phase: it prints the warning where the phase says.
class WarningProbe : public QObject {
    Q_OBJECT

    QString m_phase = qEnvironmentVariable(kPhaseVariable);
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_object;

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        if (m_phase == u"initTestCase")
            m_object = faultyObject(m_engine, false);
    }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void run()
    {
        if (m_phase == u"function")
            m_object = faultyObject(m_engine, false);
        if (m_phase == u"cleanup" || m_phase == u"cleanupTestCase")
            m_object = faultyObject(m_engine, true);
        if (m_phase == u"ignored") {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ReferenceError: missingName")));
            m_object = faultyObject(m_engine, false);
        }
        if (m_phase == u"connect") {
            const QObject* none = nullptr;
            QObject::disconnect(none, nullptr, this, nullptr);
        }
        if (m_phase == u"invoke")
            QMetaObject::invokeMethod(this, "noSuchMethod");
        if (m_phase == u"other")
            qWarning("a warning of the test's own");
    }
    void cleanup()
    {
        if (m_phase == u"cleanup")
            m_object.reset();
    }
    void cleanupTestCase() { m_object.reset(); }
};

class QmlWarningsTest : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QString output;
    };

    static Run runPhase(const QString& phase)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kPhaseVariable), phase);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(), {});
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAll())};
    }

private slots:
    void warningFailsTheRun_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("warning");
        const QString faulty = QStringLiteral("qrc:/qt/qml/Ovantu/Probe/Faulty.qml:2: ReferenceError: missingName");
        QTest::newRow("initTestCase") << "initTestCase" << "initTestCase()" << faulty;
        QTest::newRow("test function") << "function" << "run()" << faulty;
        QTest::newRow("cleanup") << "cleanup" << "run()" << faulty;
        QTest::newRow("cleanupTestCase") << "cleanupTestCase" << "cleanupTestCase()" << faulty;
        QTest::newRow("Qt's, in its connect category")
            << "connect" << "run()" << "QObject::disconnect: Unexpected nullptr parameter";
        QTest::newRow("Qt's, under its class's name")
            << "invoke" << "run()" << "QMetaObject::invokeMethod: No such method WarningProbe::noSuchMethod()";
    }
    void warningFailsTheRun()
    {
        QFETCH(QString, phase);
        QFETCH(QString, failing);
        QFETCH(QString, warning);
        const Run run = runPhase(phase);
        QVERIFY2(run.exitCode > 0, qPrintable(run.output));
        const QString line = QStringLiteral("FAIL!  : WarningProbe::") + failing;
        QVERIFY2(run.output.contains(line), qPrintable(run.output));
        QVERIFY2(run.output.contains(warning), qPrintable(run.output));
    }

    void namedOrForeignWarningPasses_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::newRow("named with ignoreMessage") << "ignored";
        QTest::newRow("not the QML's") << "other";
    }
    void namedOrForeignWarningPasses()
    {
        QFETCH(QString, phase);
        const Run run = runPhase(phase);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("Totals: 3 passed, 0 failed")), qPrintable(run.output));
    }
};

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kPhaseVariable)) {
        WarningProbe probe;
        return QTest::qExec(&probe, argc, argv);
    }
    QmlWarningsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qml_warnings_test.moc"
