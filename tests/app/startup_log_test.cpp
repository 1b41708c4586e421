#include "QmlWarnings.h"
#include "VisualTree.h"

#include "app/Startup.h"
#include "frame/Navigator.h"
#include "frame/PreferenceStore.h"
#include "service/CredentialCipher.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

// A short run of the real application offscreen, as a returning user: the
// home shell, every rail entry and module tab, the Qi Men palace sheet, then
// a module-order change, which ends the application. Its log must hold no
// warning of the QML engine or of a QML file between start and quit.
namespace {

QStringList& logLines()
{
    static QStringList lines;
    return lines;
}

QtMessageHandler& previousHandler()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}

// Keeps every line and hands it on: the test's own QML-warning check, then Qt
// Test's log, see it as well.
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        const QString file = QString::fromUtf8(context.file ? context.file : "");
        const QString category = QString::fromUtf8(context.category ? context.category : "");
        logLines().append(category + QStringLiteral(" | ") + (file.isEmpty() ? message : file + QStringLiteral(": ") + message));
    }
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, message);
}

} // namespace

class StartupLogTest : public QObject {
    Q_OBJECT

    QQuickWindow* m_window = nullptr;
    QStringList m_steps;

    QQuickItem* find(const char* name) const
    {
        return m_window ? ovantu::testing::findItemByName(m_window->contentItem(), QString::fromLatin1(name)) : nullptr;
    }

    // Runs the steps one after the other, 150 ms apart, once the home shell is up.
    void run(QList<std::function<void()>> steps)
    {
        if (!find("homePage")) {
            QTimer::singleShot(50, [this, steps] { run(steps); });
            return;
        }
        if (steps.isEmpty())
            return;
        const auto step = steps.takeFirst();
        step();
        QTimer::singleShot(150, [this, steps] { run(steps); });
    }

private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void runLogsNoQmlWarning()
    {
        int argc = 1;
        char name[] = "ovantu";
        char* argv[] = {name, nullptr};
        QStandardPaths::setTestModeEnabled(true);
        QGuiApplication app(argc, argv);
        app.setApplicationName(QStringLiteral("Ovantu"));
        app.setOrganizationName(QStringLiteral("Ovantu"));
        QFile::remove(ovantu::PreferenceStore::defaultFilePath());
        QVERIFY(ovantu::PreferenceStore::instance().init());
        ovantu::PreferenceStore::instance().setString(QStringLiteral("token"),
                                                      ovantu::encryptCredential(QStringLiteral("token")));
        qputenv("OVANTU_API_BASE_URL", "http://127.0.0.1:9");

        QList<std::function<void()>> steps;
        auto rail = [this] { return find("homePage")->property("pageState").value<QObject*>(); };
        for (int entry : {1, 2, 3, 4, 5, 6}) {
            steps.append([=] { QMetaObject::invokeMethod(rail(), "onTabTap", Q_ARG(int, entry)); });
        }
        for (int tab = 0; tab < 8; ++tab) {
            steps.append([=, this] {
                if (QQuickItem* bar = find("moduleTabBar"))
                    bar->setProperty("currentIndex", tab);
            });
        }
        steps.append([=, this] {
            QMetaObject::invokeMethod(rail(), "onTabTap", Q_ARG(int, 3));
            QQuickItem* qiMen = find("entryPage3")->property("item").value<QQuickItem*>();
            QVERIFY(qiMen);
            QVERIFY(QMetaObject::invokeMethod(qiMen, "openPalaceSheet", Q_ARG(bool, true),
                                              Q_ARG(QVariant, QVariantMap{})));
        });
        steps.append([=, this] {
            QMetaObject::invokeMethod(rail(), "onTabTap", Q_ARG(int, 0));
            ovantu::sharedController<ovantu::Navigator>()->pushNamed(QStringLiteral("/settings/navigate"));
        });
        steps.append([this] {
            // A module moved and one hidden: the home shell beneath keeps its tabs.
            QQuickItem* page = find("moduleSettingsPage");
            QVERIFY(page);
            QObject* state = page->property("pageState").value<QObject*>();
            QVERIFY(QMetaObject::invokeMethod(state, "onReorder", Q_ARG(int, 1), Q_ARG(int, 4)));
            QVERIFY(QMetaObject::invokeMethod(state, "onReorder", Q_ARG(int, 5), Q_ARG(int, 0)));
            bool hidden = false;
            QVERIFY(QMetaObject::invokeMethod(state, "onSwitch", Q_RETURN_ARG(bool, hidden),
                                              Q_ARG(QString, QStringLiteral("六爻")), Q_ARG(bool, false)));
            QVERIFY(hidden);
        });
        steps.append([this] {
            QQuickItem* page = find("moduleSettingsPage");
            QVERIFY(page);
            // 完成 confirmed: the application ends 300 ms later.
            QObject* state = page->property("pageState").value<QObject*>();
            QVERIFY(QMetaObject::invokeMethod(state, "confirmRestart"));
            m_steps.append(QStringLiteral("restart"));
        });
        QTimer::singleShot(0, [&] {
            for (QWindow* w : QGuiApplication::topLevelWindows())
                m_window = m_window ? m_window : qobject_cast<QQuickWindow*>(w);
            run(steps);
        });
        // Ends the run should a step fail to.
        QTimer::singleShot(20'000, &app, [] { QCoreApplication::exit(3); });

        previousHandler() = qInstallMessageHandler(collect);
        const int rc = ovantu::runApplication(app);
        qInstallMessageHandler(std::exchange(previousHandler(), nullptr));
        QFile::remove(ovantu::PreferenceStore::defaultFilePath());

        QCOMPARE(rc, 0);
        QCOMPARE(m_steps, QStringList{QStringLiteral("restart")});
        QStringList qmlWarnings;
        for (const QString& line : logLines()) {
            // Any warning of the QML engine or of a QML or JavaScript file.
            if (line.startsWith(QLatin1String("qml")) || line.startsWith(QLatin1String("js"))
                || line.contains(QLatin1String(".qml")) || line.contains(QLatin1String(".js:"))
                || line.contains(QLatin1String("QQmlComponent")) || line.contains(QLatin1String("Cannot create delegate"))
                || line.contains(QLatin1String("during incubation")))
                qmlWarnings.append(line);
        }
        QVERIFY2(qmlWarnings.isEmpty(), qPrintable(qmlWarnings.join(QLatin1Char('\n'))));
    }

    // What a page writes for the developer goes to the debug log (DebugLog.print),
    // which start-up silences; console.log would print to the terminal.
    void qmlSourcesWriteNoConsoleLog()
    {
        const QString sources = QDir(qEnvironmentVariable("OVANTU_TEST_DATA")).filePath(QStringLiteral("../src"));
        QVERIFY(QDir(sources).exists());
        QStringList found;
        QDirIterator it(sources, {QStringLiteral("*.qml"), QStringLiteral("*.js")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const QList<QByteArray> lines = file.readAll().split('\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines[i].contains("console.log") || lines[i].contains("console.debug")
                    || lines[i].contains("console.info"))
                    found << QStringLiteral("%1:%2").arg(file.fileName()).arg(i + 1);
            }
        }
        QVERIFY(files > 50);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_APPLESS_MAIN(StartupLogTest)
#include "startup_log_test.moc"
