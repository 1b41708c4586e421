// The main window on a screen that cannot hold its designed 1280 × 768: at a
// scale factor of 1.5 on a 1600 × 1000 screen (1066 × 666 logical pixels) the
// window as start-up places it lies inside the screen, and the controls of
// the pages lie inside the window.
#include "Deadline.h"
#include "AppFixture.h"
#include "Settle.h"
#include "QmlWarnings.h"

#include "OffscreenScreen.h"

#include "app/AppRoot.h"
#include "app/Startup.h"
#include "frame/AppTheme.h"
#include "frame/Navigator.h"
#include "frame/WindowPlacement.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

using namespace ovantu;
using ovantu::testing::findItemByName;
using ovantu::testsupport::deadline;

namespace {

// The item's rectangle in the window.
QRectF sceneRect(QQuickItem* item)
{
    // mapRectToScene applies the positions and scales of the item's ancestors, so the result can
    // be compared with the window's own width and height.
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// The slots share one window, and Qt Test runs them in the order they are declared. That order
// matters: the footer test needs the login page shown at start-up, the library test then opens
// /home, and the rail test looks for its entries there without waiting.
class WindowFitTest : public QObject {
    Q_OBJECT
    // The test's own folder, for its screenshots too.
    QString m_folder;
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Owned by the engine, so it is valid only from the load until cleanupTestCase resets the
    // engine.
    QQuickWindow* m_window = nullptr;

    // Inside the window and, on the screen, inside its work area.
    bool inside(QQuickItem* item) const
    {
        const QRectF r = sceneRect(item);
        // The corner is rounded to whole pixels for mapToGlobal, so the screen check can differ
        // from the window check by up to half a pixel.
        const QRectF onScreen(m_window->mapToGlobal(r.topLeft().toPoint()), r.size());
        return item->isVisible() && r.width() > 0 && r.left() >= 0 && r.top() >= 0
               && r.right() <= m_window->width() && r.bottom() <= m_window->height()
               && QRectF(m_window->screen()->availableGeometry()).contains(onScreen);
    }

    QString shot(const QString& name) const { return QDir(m_folder).filePath(name); }

public:
    explicit WindowFitTest(const QString& folder) : m_folder(folder) {}

private slots:
    // Qt Test calls init before each test function but not before initTestCase, which therefore
    // makes the same call itself to cover the loading.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        m_store = std::make_unique<TestStore>();
        // The Controls style has to be chosen before QML that imports Qt Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        const AppRootStart start = prepareAppRoot();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties reach only root objects created afterwards, so they are set before
        // load.
        m_engine->setInitialProperties({{QStringLiteral("initialRoute"), start.initialRoute}});
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Ovantu/App/qml/Main.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        // A transition value of 1 keeps page changes short for the waits below; a window without
        // this child is used as it is.
        if (QObject* root = m_window->findChild<QObject*>(QStringLiteral("appRoot")))
            root->setProperty("transitionMs", 1);
        prepareMainWindow(*m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        // The engine goes first and takes the window with it, then the controllers, then the
        // store, so objects created later are gone before those they may rely on.
        m_engine.reset();
        ControllerRegistry::instance().clear();
        m_store.reset();
    }

    void windowLiesInsideTheScreen()
    {
        QScreen* screen = m_window->screen();
        QVERIFY(screen);
        // Shows that the scale factor set in main took effect; at another ratio the checks below
        // would say nothing about this screen.
        QCOMPARE(screen->devicePixelRatio(), 1.5);
        // With no frame margins frameGeometry would equal the bare window, and the title bar would
        // go unchecked.
        QVERIFY(!m_window->frameMargins().isNull());
        const QRect available = screen->availableGeometry();
        QVERIFY2(available.contains(m_window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3×%4 in %5×%6")
                                .arg(m_window->frameGeometry().x())
                                .arg(m_window->frameGeometry().y())
                                .arg(m_window->frameGeometry().width())
                                .arg(m_window->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
        // In device pixels too: the screen's logical 1066.7 × 666.7 are
        // reported rounded up.
        const QRect frame = m_window->frameGeometry();
        // A right edge at 1066 gives 1599 and passes, while 1067 gives 1600.5 and fails, although
        // a screen rounded up to 1067 would contain it. The sum is used because QRect::right() is
        // one less than x + width.
        QVERIFY((frame.x() + frame.width()) * 1.5 <= 1600);
        QVERIFY((frame.y() + frame.height()) * 1.5 <= 1000);
        // The minimum is the same fitted size: the window can grow, never
        // shrink below it.
        QCOMPARE(m_window->minimumSize(), m_window->size());
        QVERIFY(m_window->width() < kMainWindowSize.width());
    }

    void loginFooterLiesInsideTheWindow()
    {
        QQuickItem* footer = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((footer = findItemByName(m_window->contentItem(), QStringLiteral("footer"))),
                                 deadline());
        QTRY_VERIFY2_WITH_TIMEOUT(inside(footer), qPrintable(QStringLiteral("footer bottom %1 of %2")
                                                    .arg(sceneRect(footer).bottom())
                                                    .arg(m_window->height())), deadline());
        QQuickItem* login = findItemByName(m_window->contentItem(), QStringLiteral("loginButton"));
        QVERIFY(login && inside(login));
        QVERIFY(ovantu::testsupport::waitSettled(m_window));
        QVERIFY(m_window->grabWindow().save(shot(QStringLiteral("window-fit-login.png"))));
    }

    void libraryActionsLieInsideTheWindow()
    {
        sharedController<Navigator>()->start(QStringLiteral("/home"));
        QQuickItem* entry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((entry = findItemByName(m_window->contentItem(), QStringLiteral("railEntry4"))),
                                 deadline());
        // The entry must be at rest before the click, or its position may have changed by the time
        // the click lands.
        QVERIFY(ovantu::testsupport::waitSettled(m_window));
        click(entry);
        for (const char* name : {"newNoteAction", "exportAction", "deleteModeAction"}) {
            QQuickItem* action = nullptr;
            QTRY_VERIFY2_WITH_TIMEOUT((action = findItemByName(m_window->contentItem(), QLatin1String(name))) && action->isVisible(),
                         name, deadline());
            QVERIFY2(inside(action), qPrintable(QStringLiteral("%1 at %2..%3 of %4")
                                                    .arg(QLatin1String(name))
                                                    .arg(sceneRect(action).left())
                                                    .arg(sceneRect(action).right())
                                                    .arg(m_window->width())));
        }
        QVERIFY(ovantu::testsupport::waitSettled(m_window));
        QVERIFY(m_window->grabWindow().save(shot(QStringLiteral("window-fit-library.png"))));
        sharedController<AppTheme>()->setDark(true);
        QVERIFY(ovantu::testsupport::waitSettled(m_window));
        QVERIFY(m_window->grabWindow().save(shot(QStringLiteral("window-fit-library-dark.png"))));
        // The theme controller is shared, so the light theme is put back for the rail test that
        // follows.
        sharedController<AppTheme>()->setDark(false);
    }

    // The rail's chart pages keep their 立即起卦 / 立即起课 and 重置 in the window.
    void railChartButtonsLieInsideTheWindow()
    {
        for (int entry : {1, 2}) {
            QQuickItem* rail = findItemByName(m_window->contentItem(), QStringLiteral("railEntry%1").arg(entry));
            QVERIFY(rail);
            click(rail);
            QQuickItem* page = nullptr;
            // The entry page is a holder whose item property may be filled later; the wait ends
            // only when both exist.
            QTRY_VERIFY_WITH_TIMEOUT((page = findItemByName(m_window->contentItem(), QStringLiteral("entryPage%1").arg(entry)))
                        && page->property("item").value<QQuickItem*>(), deadline());
            // From here the search is limited to the loaded page, since both pages have buttons of
            // the same names and a search from the window could find the other one's.
            page = page->property("item").value<QQuickItem*>();
            for (const char* name : {"castButton", "resetButton"}) {
                QQuickItem* button = nullptr;
                QTRY_VERIFY2_WITH_TIMEOUT((button = findItemByName(page, QLatin1String(name))) && button->isVisible(), name,
                                          deadline());
                QVERIFY2(inside(button), qPrintable(QStringLiteral("%1 of entry %2 at %3,%4")
                                                        .arg(QLatin1String(name))
                                                        .arg(entry)
                                                        .arg(sceneRect(button).right())
                                                        .arg(sceneRect(button).bottom())));
            }
            QVERIFY(ovantu::testsupport::waitSettled(m_window));
            QVERIFY(m_window->grabWindow().save(shot(QStringLiteral("window-fit-rail%1.png").arg(entry))));
        }
    }
};

// The screen and the scale factor are set before QGuiApplication is constructed, because Qt reads
// them while it starts.
int main(int argc, char* argv[])
{
    // A 1600 × 1000 screen at 150 %, as a laptop at that scale shows it,
    // with window frames.
    QTemporaryDir dir;
    if (!dir.isValid() || !ovantu::testing::useOffscreenScreen(dir, QSize(1600, 1000), true))
        return 1;
    qputenv("QT_SCALE_FACTOR", "1.5");
    // Standard paths then point to test locations instead of the user's own data and settings.
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    WindowFitTest test(dir.path());
    return QTest::qExec(&test, argc, argv);
}

#include "window_fit_test.moc"
