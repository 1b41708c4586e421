#include "app/Startup.h"
#include "frame/WindowPlacement.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

// Starts the real application offscreen and checks the main window once it is up.
class StartupSmokeTest : public QObject {
    Q_OBJECT
private slots:
    void windowHasFixedSizeAndMinimum()
    {
        int argc = 1;
        char name[] = "ovantu";
        char* argv[] = {name, nullptr};
        QStandardPaths::setTestModeEnabled(true);
        QGuiApplication app(argc, argv);
        QSize size, minimum;
        bool visible = false;
        QTimer::singleShot(300, &app, [&] {
            for (QWindow* w : QGuiApplication::topLevelWindows()) {
                if (auto* q = qobject_cast<QQuickWindow*>(w)) {
                    size = q->size();
                    minimum = q->minimumSize();
                    visible = q->isVisible();
                    q->close();
                }
            }
        });
        const int rc = ovantu::runApplication(app);
        QCOMPARE(rc, 0);
        QVERIFY(visible);
        QCOMPARE(size, ovantu::kMainWindowSize);
        QCOMPARE(minimum, ovantu::kMainWindowSize);
    }
};

QTEST_APPLESS_MAIN(StartupSmokeTest)
#include "startup_smoke_test.moc"
