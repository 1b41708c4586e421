// A page that a push covers comes back as it was left: scrolled to its end,
// covered by a pushed page and uncovered by that page's back arrow, each of
// its views stands where it stood and the same controls are in view at the
// same places. Pages: 账号 (the home shell's entry, covered by 关于, as a
// user opens it), the case library, every pushed chart page and the pages of
// the settings, the account and the cases, each covered by another page.
// Run at 100 % and, again, at 150 % in the window a 1600 × 1000 screen
// leaves, where most of them scroll.
#include "ChartModules.h"
#include "Deadline.h"
#include "OffscreenScreen.h"
#include "QmlWarnings.h"
#include "ServedApp.h"

#include "app/Startup.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>

using namespace ovantu;
using ovantu::testing::findItemByName;
using ovantu::testing::itemsUnder;
using ovantu::testing::sceneRectOf;
using ovantu::testing::kModules;
using ovantu::testing::Module;
using ovantu::testsupport::deadline;

namespace {

bool shown(QQuickItem* item)
{
    return item->isVisible() && item->opacity() > 0.01;
}

// An item a press acts on: a button, a text field or editor, or an item
// with an enabled tap handler.
bool takesInput(QQuickItem* item)
{
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return true;
    for (QObject* c : item->children()) {
        if (c->inherits("QQuickTapHandler") && c->property("enabled").toBool())
            return true;
    }
    return false;
}

QString typeOf(const QQuickItem* item)
{
    return QString::fromLatin1(item->metaObject()->className()).section(u'_', 0, 0);
}

// What a user sees of `page`: where each of its views stands, and each
// control in the window with its place.
QStringList viewOf(QQuickWindow* window, QQuickItem* page)
{
    QStringList seen;
    const QRectF windowBox(QPointF(0, 0), QSizeF(window->size()));
    for (QQuickItem* item : itemsUnder(page)) {
        if (!shown(item))
            continue;
        if (item->inherits("QQuickFlickable"))
            seen << QStringLiteral("%1 %2 of %3 at y %4 (x %5)")
                        .arg(typeOf(item), item->objectName())
                        .arg(item->property("contentHeight").toReal())
                        .arg(item->property("contentY").toReal())
                        .arg(item->property("contentX").toReal());
        else if (takesInput(item) && windowBox.intersects(sceneRectOf(item)))
            seen << QStringLiteral("%1 %2 at %3,%4 %5×%6")
                        .arg(typeOf(item), item->objectName())
                        .arg(sceneRectOf(item).x())
                        .arg(sceneRectOf(item).y())
                        .arg(item->width())
                        .arg(item->height());
    }
    return seen;
}

// Scrolls every view of `page` that scrolls down to its end by the wheel,
// notch by notch, as a hand turns it. The number of views that scrolled.
int scrollToEnd(QQuickWindow* window, QQuickItem* page)
{
    int scrolled = 0;
    ulong time = 1000;
    for (QQuickItem* view : itemsUnder(page)) {
        if (!view->inherits("QQuickFlickable") || !shown(view)
            || view->property("contentHeight").toReal() <= view->height() + 1)
            continue;
        const QPointF at = sceneRectOf(view).center();
        if (!QRectF(QPointF(0, 0), QSizeF(window->size())).contains(at))
            continue;
        for (int turn = 0; turn < 40 && !view->property("atYEnd").toBool(); ++turn) {
            QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            wheel.setTimestamp(time += 100);
            QGuiApplication::sendEvent(window, &wheel);
            if (!QTest::qWaitFor([&] { return !view->property("moving").toBool(); }, deadline()))
                return -1;
        }
        if (view->property("atYEnd").toBool())
            ++scrolled;
    }
    return scrolled;
}

// The lowest text field or editor of `page` wholly in the window, if any:
// where a user who scrolled to the end types.
QQuickItem* lowestField(QQuickWindow* window, QQuickItem* page)
{
    const QRectF windowBox(QPointF(0, 0), QSizeF(window->size()));
    QQuickItem* lowest = nullptr;
    for (QQuickItem* item : itemsUnder(page)) {
        if ((item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) && shown(item) && item->isEnabled()
            && !item->property("readOnly").toBool() && windowBox.contains(sceneRectOf(item))
            && (!lowest || sceneRectOf(item).y() > sceneRectOf(lowest).y()))
            lowest = item;
    }
    return lowest;
}

// The back arrow of `page` (a chart page's is its app bar's).
QQuickItem* backArrow(QQuickItem* page)
{
    for (QQuickItem* item : itemsUnder(page)) {
        if ((typeOf(item) == u"BackArrowButton" || item->objectName() == u"chartBackButton") && shown(item))
            return item;
    }
    return nullptr;
}

} // namespace

class CoveredPageTest : public QObject {
    Q_OBJECT

    ServedApp served;
    std::unique_ptr<AppFixture>& app = served.app;
    int scrolledPages = 0;

    void startApp()
    {
        served.start(false, false, {}, [](QQuickWindow& window) { prepareMainWindow(window); });
    }

    // `page` scrolled to its end, covered by what `cover` pushes and shown
    // again by the back arrow of that page: it is as it was.
    void comesBackAsLeft(QQuickItem* page, const QString& what, const std::function<void()>& cover)
    {
        QVERIFY2(page, qPrintable(what));
        QVERIFY(app->settle());
        const int scrolled = scrollToEnd(app->window, page);
        QVERIFY2(scrolled >= 0, qPrintable(what + QStringLiteral(": a view went on moving")));
        scrolledPages += scrolled > 0 ? 1 : 0;
        QVERIFY(app->settle());
        // The focus is where the user was, in view: the way back gives it
        // back there (else to the page's first stop, which the view would
        // bring into sight).
        if (QQuickItem* field = lowestField(app->window, page)) {
            click(field);
            QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), deadline());
            QVERIFY(app->settle());
        }
        const QStringList before = viewOf(app->window, page);
        const int depth = app->navigator()->depth();
        QVERIFY(app->saveScreenshot(QStringLiteral("shots-covered/%1-left-%2.png")
                                        .arg(QString(what).replace(u'/', u'_'))
                                        .arg(app->window->width())));
        cover();
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), depth + 1, deadline());
        QVERIFY(app->settle());
        QQuickItem* back = backArrow(app->topPage());
        QVERIFY2(back, qPrintable(what + QStringLiteral(": the covering page has no back arrow")));
        click(back);
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), depth, deadline());
        QVERIFY(app->settle());
        QVERIFY(app->saveScreenshot(QStringLiteral("shots-covered/%1-back-%2.png")
                                        .arg(QString(what).replace(u'/', u'_'))
                                        .arg(app->window->width())));
        const QStringList after = viewOf(app->window, page);
        QStringList lost;
        for (const QString& line : before) {
            if (!after.contains(line))
                lost << QStringLiteral("- ") + line;
        }
        for (const QString& line : after) {
            if (!before.contains(line))
                lost << QStringLiteral("+ ") + line;
        }
        QVERIFY2(lost.isEmpty(), qPrintable(what + QStringLiteral(" came back otherwise:\n") + lost.join(u'\n')));
    }

    static void pushAbout() { sharedController<Navigator>()->pushNamed(QStringLiteral("/about/about")); }

private slots:
    void initTestCase()
    {
        testsupport::failOnQmlWarnings();
        QVERIFY(served.serve());
    }
    void init()
    {
        testsupport::failOnQmlWarnings();
        scrolledPages = 0;
    }
    void cleanup() { app.reset(); }

    // 账号, covered by 关于 opened from its own row.
    void accountComesBackAsLeft()
    {
        startApp();
        QQuickItem* page = app->railPage(0);
        comesBackAsLeft(page, QStringLiteral("account"), [&] {
            QQuickItem* about = findItemByName(page, QStringLiteral("aboutRow"));
            QVERIFY(about);
            click(about);
        });
    }

    // The library, covered by a pushed page.
    void libraryComesBackAsLeft()
    {
        startApp();
        comesBackAsLeft(app->railPage(4), QStringLiteral("library"), pushAbout);
    }

    // Each chart page as a cast pushes it, covered by a pushed page.
    void chartPagesComeBackAsLeft()
    {
        startApp();
        for (const Module& m : kModules) {
            QQuickItem* tab = nullptr;
            app->openModuleTab(QString::fromUtf8(m.tab), QString::fromUtf8(m.panelName), tab);
            QQuickItem* page = testing::castChartPage(*app, m, tab, false);
            comesBackAsLeft(page, QStringLiteral("chart %1").arg(QString::fromUtf8(m.tab)), pushAbout);
            if (QTest::currentTestFailed())
                return;
            click(backArrow(page));
            QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 1, deadline());
        }
    }

    // The pages of their own routes, each covered by another.
    void routePagesComeBackAsLeft()
    {
        startApp();
        for (const char* path : {"/settings/function", "/settings/navigate", "/settings/meihuacolor",
                                 "/settings/servicemode", "/about/about", "/resetpwd/resetpwd", "/avatar/avatar",
                                 "/destroy/destroy", "/biji_detail/biji_detail", "/export/export"}) {
            const QString route = QString::fromLatin1(path);
            app->navigator()->pushNamed(route);
            QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 2, deadline());
            comesBackAsLeft(app->topPage(), route, [&] {
                app->navigator()->pushNamed(route == u"/about/about" ? QStringLiteral("/settings/function")
                                                                     : QStringLiteral("/about/about"));
            });
            if (QTest::currentTestFailed())
                return;
            app->navigator()->pop();
            QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 1, deadline());
        }
        // At 150 % 功能设置 scrolls, so the way back has a place to lose.
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QVERIFY2(scrolledPages >= 1, "no route page scrolls at 150 %");
    }
};

int main(int argc, char* argv[])
{
    return ovantu::testing::runOnScaledScreen<CoveredPageTest>(argc, argv);
}

#include "covered_page_test.moc"
