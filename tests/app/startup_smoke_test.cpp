/*
 * Runs the application inside a single test slot: a timer queued before the event loop copies the
 * window's state into locals and closes it, and the checks follow once the loop has returned.
 */
#include "QmlWarnings.h"
#include "app/Startup.h"
#include "frame/WindowPlacement.h"

#include "OffscreenScreen.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Starts the real application offscreen and checks the main window once it is up.
class StartupSmokeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void windowHasFixedSizeAndMinimum()
    {
        // QGuiApplication keeps references to these, so they must outlive it.
        int argc = 1;
        char name[] = "ovantu";
        char* argv[] = {name, nullptr};
        QStandardPaths::setTestModeEnabled(true);
        // A full-HD screen holds the designed window whole.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Must precede QGuiApplication, whose constructor loads the platform plugin.
        QVERIFY(ovantu::testing::useOffscreenScreen(dir, QSize(1920, 1080)));
        QGuiApplication app(argc, argv);
        QSize size, minimum;
        bool visible = false;
        QTimer::singleShot(300, &app, [&] {
            for (QWindow* w : QGuiApplication::topLevelWindows()) {
                if (auto* q = qobject_cast<QQuickWindow*>(w)) {
                    size = q->size();
                    minimum = q->minimumSize();
                    visible = q->isVisible();
                    // By Qt's default, closing the last visible window ends the event loop.
                    q->close();
                }
            }
        });
        const int rc = ovantu::runApplication(app);
        QCOMPARE(rc, 0);
        // Still false if the timer met no QQuickWindow.
        QVERIFY(visible);
        QCOMPARE(size, ovantu::kMainWindowSize);
        QCOMPARE(minimum, ovantu::kMainWindowSize);
    }
};

// No application object from the macro: the slot builds its own, and Qt allows one at a time.
QTEST_APPLESS_MAIN(StartupSmokeTest)
#include "startup_smoke_test.moc"
