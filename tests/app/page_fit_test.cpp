// Every page fits every window the application can have: at 1280 × 768 on a
// screen at 100 % and, run again at QT_SCALE_FACTOR 1.5, in the window a
// 1600 × 1000 screen leaves (about 1064 × 650), in both themes. On each page
// no two shown controls lie over each other, and each lies inside the
// window or inside a view that scrolls to it by the wheel and shows a
// scroll bar; and every shown text is whole: not cut by the surface or view
// around it, not covered by a cell or control drawn after it, not elided
// without another place that shows it whole (TextFit.h); and no scroll bar
// takes a press that is not shown, or stands over a control. Pages: the home
// shell's entries (account, the three rail charts, the case library, the
// calendar, the six input pages of the module tabs), the six chart pages
// pushed and in place, the settings, account and case pages of their routes.
#include "Deadline.h"
#include "ChartModules.h"
#include "ServedApp.h"
#include "OffscreenScreen.h"
#include "QmlWarnings.h"
#include "TextFit.h"

#include "app/Startup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

using namespace ovantu;
using ovantu::testing::findItemByName;
using ovantu::testing::kModules;
using ovantu::testing::Module;
using ovantu::testsupport::deadline;

namespace {

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// An item a press acts on: a button, a text field or editor, a mouse area
// that takes a button or an item with an enabled tap handler (the press
// guards of sheets aside).
bool takesInput(QQuickItem* item)
{
    if (!item->isEnabled())
        return false;
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return true;
    if (item->inherits("QQuickMouseArea"))
        return item->isEnabled() && item->property("acceptedButtons").toInt() != Qt::NoButton;
    for (QObject* c : item->children()) {
        if (c->inherits("QQuickTapHandler") && c->property("enabled").toBool() && c->objectName() != u"pressGuard")
            return true;
    }
    return false;
}

// A view's vertical scroll bar is shown: a bar of the view (or of the scroll
// view around it) along its right edge that stays shown while the rows are
// taller than the view, so a user sees before any turn of the wheel that
// more lies below (the style's own bar shows only while the view moves).
bool barShown(QQuickItem* view)
{
    const QRectF box = sceneRect(view);
    for (QQuickItem* holder : {view, view->parentItem()}) {
        if (!holder)
            continue;
        for (QQuickItem* c : holder->childItems()) {
            if (!c->inherits("QQuickScrollBar") || c->property("orientation").toInt() != Qt::Vertical)
                continue;
            const QRectF bar = sceneRect(c);
            if (c->isVisible() && c->opacity() > 0.5 && c->property("size").toReal() < 1
                && c->property("policy").toInt() == 2 /* ScrollBar.AlwaysOn */
                && std::abs(bar.right() - box.right()) <= 2 && bar.height() >= box.height() / 2)
                return true;
        }
    }
    return false;
}

// `root` and every item beneath it in the visual tree (a Repeater's
// delegates have no object parent).
QList<QQuickItem*> itemsUnder(QQuickItem* root)
{
    QList<QQuickItem*> all{root};
    for (qsizetype i = 0; i < all.size(); ++i)
        all += all[i]->childItems();
    return all;
}

QString nameOf(const QQuickItem* item)
{
    QString name = item->objectName();
    if (name.isEmpty()) {
        const QString text = item->property("text").toString();
        name = QString::fromLatin1(item->metaObject()->className()).section(u'_', 0, 0);
        if (!text.isEmpty())
            name += QStringLiteral(" “%1”").arg(text.left(10));
    }
    const QRectF r = sceneRect(item);
    return QStringLiteral("%1 at %2,%3 %4×%5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What does not fit on `page` in `window`: controls over each other, and
// controls out of the window that no scrolling view brings into it.
QStringList fitProblems(QQuickWindow* window, QQuickItem* page)
{
    struct Shown {
        QQuickItem* item;
        QRectF visible; // the part not cut by a clipping ancestor
    };
    QList<Shown> controls;
    QStringList problems;
    const QRectF windowBox(QPointF(0, 0), QSizeF(window->size()));
    const qreal pageArea = page->width() * page->height();
    std::function<void(QQuickItem*, QRectF)> walk = [&](QQuickItem* item, QRectF clip) {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        const QRectF box = sceneRect(item);
        if (takesInput(item) && box.width() * box.height() < pageArea / 3) {
            const QRectF visible = box.intersected(clip);
            if (!visible.isEmpty())
                controls.append({item, visible});
            // Out of the window or cut off: a view must scroll to it.
            if (!clip.adjusted(-1, -1, 1, 1).contains(box)) {
                bool reached = false;
                for (QQuickItem* up = item->parentItem(); up && !reached; up = up->parentItem()) {
                    if (!up->inherits("QQuickFlickable"))
                        continue;
                    const QRectF view = sceneRect(up);
                    const bool vertical = up->property("contentHeight").toReal() > up->height() + 1;
                    const bool across = box.left() >= view.left() - 1 && box.right() <= view.right() + 1;
                    reached = vertical && across && barShown(up) && windowBox.adjusted(-1, -1, 1, 1).contains(view);
                }
                if (!reached)
                    problems << QStringLiteral("%1 lies outside the window (%2×%3) and no view scrolls to it")
                                    .arg(nameOf(item))
                                    .arg(window->width())
                                    .arg(window->height());
            }
            return; // what lies inside a control is a part of it
        }
        if (item->clip() || item->inherits("QQuickFlickable"))
            clip = clip.intersected(box);
        for (QQuickItem* child : item->childItems())
            walk(child, clip);
    };
    walk(page, windowBox);
    // One control inside another's box by design: at the row's right end,
    // where the row leaves room for it (a row's radio or tick), or in the
    // same composite (a field's own tap area around its editor).
    const auto composite = [](const Shown& outer, const Shown& inner) {
        if (!outer.visible.adjusted(-1, -1, 1, 1).contains(inner.visible))
            return false;
        if (outer.visible.right() - inner.visible.right() <= 24
            && std::abs(outer.visible.center().y() - inner.visible.center().y()) <= 2)
            return true;
        for (QQuickItem* up = inner.item->parentItem(); up; up = up->parentItem()) {
            if (up == outer.item->parentItem())
                return true;
        }
        return false;
    };
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QRectF both = controls[i].visible.intersected(controls[j].visible);
            if (composite(controls[i], controls[j]) || composite(controls[j], controls[i]))
                continue;
            if (both.width() > 1 && both.height() > 1)
                problems << QStringLiteral("%1 lies over %2").arg(nameOf(controls[i].item), nameOf(controls[j].item));
        }
    }
    return problems;
}

// What the page's scroll bars take from its controls: a bar that is there
// but not shown (the style's, unpainted until its view moves, or one with
// nothing to scroll) takes the presses along its edge; one that stands must
// lie beside what it scrolls, over no control (a multi-line field's own bar
// stands in the room its lines leave it).
QStringList barProblems(QQuickItem* page)
{
    QStringList problems;
    const QList<QQuickItem*> all = itemsUnder(page);
    const qreal pageArea = page->width() * page->height();
    for (QQuickItem* bar : all) {
        if (!bar->inherits("QQuickScrollBar") || !bar->isVisible())
            continue;
        if (bar->property("size").toReal() >= 1 || bar->property("policy").toInt() != 2 /* ScrollBar.AlwaysOn */) {
            problems << QStringLiteral("%1 is there unseen and takes the presses along its edge").arg(nameOf(bar));
            continue;
        }
        const QRectF box = sceneRect(bar);
        for (QQuickItem* control : all) {
            if (!control->isVisible() || control->opacity() <= 0.01 || !takesInput(control) || control->isAncestorOf(bar)
                || control->width() * control->height() >= pageArea / 3)
                continue;
            if (control->inherits("QQuickTextEdit") && bar->parentItem() && bar->parentItem()->isAncestorOf(control)
                && control->property("rightPadding").toReal() >= bar->width())
                continue;
            // Only what the bar's own view shows lies beneath it.
            QRectF shown = sceneRect(control);
            for (QQuickItem* up = control->parentItem(); up; up = up->parentItem()) {
                if (up->clip() || up->inherits("QQuickFlickable"))
                    shown = shown.intersected(sceneRect(up));
            }
            const QRectF both = shown.intersected(box);
            if (both.width() > 0.5 && both.height() > 0.5)
                problems << QStringLiteral("%1 stands over %2").arg(nameOf(bar), nameOf(control));
        }
    }
    return problems;
}

} // namespace

class PageFitTest : public QObject {
    Q_OBJECT

    ServedApp served;
    std::unique_ptr<AppFixture>& app = served.app;
    QStringList problems;

    // The application started afresh in a theme and a service mode, in the
    // window start-up gives it on this screen.
    void startApp(bool dark, bool inPlace)
    {
        served.start(dark, inPlace, {}, [](QQuickWindow& window) { prepareMainWindow(window); });
        if (QTest::currentTestFailed())
            return;
        const QSize expected = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? QSize(1064, 650) : QSize(1280, 768);
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(app->window->width() - expected.width()) <= 8
                         && std::abs(app->window->height() - expected.height()) <= 20,
                     qPrintable(QStringLiteral("%1×%2").arg(app->window->width()).arg(app->window->height())), deadline());
    }

    void look(QQuickItem* page, const QString& what)
    {
        QVERIFY2(page, qPrintable(what));
        QVERIFY(app->settle());
        for (const QString& problem :
             fitProblems(app->window, page) + barProblems(page) + testsupport::textFitProblems(page)) {
            problems << what + QStringLiteral(": ") + problem;
            // The failure message keeps only its start; the log has them all.
            qInfo().noquote() << problems.last();
        }
        const QString theme = QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-');
        QVERIFY(app->saveScreenshot(QStringLiteral("shots-fit/%1-%2-%3.png")
                                        .arg(QString(what).replace(u' ', u'-').replace(u'/', u'_'), theme)
                                        .arg(app->window->width())));
    }

private slots:
    void initTestCase()
    {
        testsupport::failOnQmlWarnings();
        QVERIFY(served.serve());
    }
    void init()
    {
        testsupport::failOnQmlWarnings();
        problems.clear();
    }
    void cleanup() { app.reset(); }

    void pagesFitTheWindow_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The home shell's entries, each as the rail shows it.
    void shellPagesFit_data() { pagesFitTheWindow_data(); }
    void shellPagesFit()
    {
        QFETCH(bool, dark);
        startApp(dark, false);
        if (QTest::currentTestFailed())
            return;
        const QStringList names{"account", "rail 六爻", "rail 六壬", "rail 奇门", "case library", "calendar"};
        for (int entry = 0; entry < names.size(); ++entry)
            look(app->railPage(entry), names[entry]);
        // The rail's 六爻 and 奇门 pages cast in place, under no tab bar: the
        // six-line table beside the notes, with its changed hexagram (the
        // top line marked 动 first), and the board.
        const struct {
            int entry;
            const char* first; // pressed before the cast, or null
            const char* chart;
        } casts[] = {{1, "movingButton", "changedRows"}, {3, nullptr, "palaceGrid"}};
        for (const auto& c : casts) {
            QQuickItem* page = app->railPage(c.entry);
            QQuickItem* cast = findItemByName(page, QStringLiteral("castButton"));
            QQuickItem* chart = findItemByName(page, QString::fromLatin1(c.chart));
            QVERIFY(cast && chart);
            if (c.first) {
                QQuickItem* first = findItemByName(page, QString::fromLatin1(c.first));
                QVERIFY(first);
                click(first);
            }
            click(cast);
            QTRY_VERIFY(chart->isVisible());
            look(page, names[c.entry] + QStringLiteral(" cast"));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The calendar, on the rail and in its module tab: every line of the
    // day card lies in the window or in the page's view under its standing
    // bar (the module tab's page is looked at whole; the rail's is in
    // shellPagesFit). A click on a day, then Tab: where the view scrolls
    // (at 150 %) Tab reaches it, to scroll by the keys; where it does not
    // (1280 × 768), Tab goes on to the next control.
    void calendarFitsAndTabGoesOn()
    {
        startApp(false, false);
        if (QTest::currentTestFailed())
            return;
        for (bool inTab : {false, true}) {
            const QString what = inTab ? QStringLiteral("module 日历") : QStringLiteral("rail 日历");
            QQuickItem* page = nullptr;
            if (inTab)
                app->openModuleTab(QStringLiteral("日历"), QStringLiteral("dayGrid"), page);
            else
                page = app->railPage(5);
            QVERIFY2(page, qPrintable(what));
            QVERIFY(app->settle());
            if (inTab)
                look(page, what);
            QQuickItem* card = findItemByName(page, QStringLiteral("dayCard"));
            QQuickItem* grid = findItemByName(page, QStringLiteral("dayGrid"));
            QVERIFY(card && grid);
            QQuickItem* view = card;
            while (view && !view->inherits("QQuickFlickable"))
                view = view->parentItem();
            QVERIFY2(view, "the day card lies in no view");
            // A click on a day: the grid takes the focus, the card shows
            // that day.
            click(grid);
            QTRY_VERIFY_WITH_TIMEOUT(grid->hasActiveFocus(), deadline());
            QVERIFY(app->settle());
            const bool scrolls = view->property("contentHeight").toReal() > view->height() + 0.5;
            const QRectF windowBox(QPointF(0, 0), QSizeF(app->window->size()));
            int seen = 0;
            for (QQuickItem* line : itemsUnder(card)) {
                if (!line->inherits("QQuickText") || !line->isVisible() || line->property("text").toString().isEmpty())
                    continue;
                ++seen;
                const QRectF box = sceneRect(line);
                QVERIFY2(windowBox.adjusted(-1, -1, 1, 1).contains(box) || barShown(view),
                         qPrintable(QStringLiteral("%1: “%2” at %3,%4 lies beyond the window (%5×%6) with no bar shown")
                                        .arg(what, line->property("text").toString().left(12))
                                        .arg(box.x()).arg(box.bottom())
                                        .arg(app->window->width()).arg(app->window->height())));
            }
            QVERIFY(seen >= 6);
            QCOMPARE(barShown(view), scrolls);
            if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
                QVERIFY2(!scrolls, qPrintable(what + QStringLiteral(" scrolls at 1280 × 768")));
            QQuickItem* wheel = nullptr;
            for (QQuickItem* item : itemsUnder(page)) {
                if (item->inherits("QQuickMouseArea") && item->property("flickable").isValid())
                    wheel = item;
            }
            QVERIFY(wheel);
            QTest::keyClick(app->window, Qt::Key_Tab);
            QQuickItem* next = app->window->activeFocusItem();
            QVERIFY(next && next != grid && !grid->isAncestorOf(next));
            if (scrolls)
                QVERIFY2(next == wheel, qPrintable(what + QStringLiteral(": Tab after a day went past the view that scrolls")));
            else
                QVERIFY2(next != wheel, qPrintable(what + QStringLiteral(": Tab after a day stopped on a view with nothing to scroll")));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // 退出登录 stands 24 below the account page's rows and 40 above its
    // bottom where the rows leave room; where they leave less, both gaps
    // shrink evenly, each the same share of its way down to 12 (no scroll
    // bar); with less than 12 and 12 it stands 12 under the rows and 12 above
    // the end of the rows' view, where the wheel brings it. At 1280 × 768
    // the page has room. There a click on it asks whether to log out.
    void logoutStandsBelowTheAccountRows_data() { pagesFitTheWindow_data(); }
    void logoutStandsBelowTheAccountRows()
    {
        QFETCH(bool, dark);
        startApp(dark, false);
        if (QTest::currentTestFailed())
            return;
        QQuickItem* page = app->railPage(0);
        QVERIFY(page);
        QVERIFY(app->settle());
        QQuickItem* logout = findItemByName(page, QStringLiteral("logoutButton"));
        QQuickItem* last = findItemByName(page, QStringLiteral("aboutRow"));
        QVERIFY(logout && last);
        QQuickItem* scroller = nullptr;
        for (QQuickItem* up = logout->parentItem(); up && !scroller; up = up->parentItem())
            scroller = up->inherits("QQuickFlickable") ? up : nullptr;
        QVERIFY2(scroller, "退出登录 lies in no view");
        const QRectF box = sceneRect(scroller);
        QVERIFY2(sceneRect(logout).top() >= sceneRect(last).bottom(), "退出登录 lies over the rows");
        // The room the rows leave for the two gaps, and the share of the 24
        // and 40 given up: 0 with room for both, 1 at 12 and 12.
        const qreal spare = box.bottom() - sceneRect(last).bottom() - logout->height();
        const qreal shrink = std::clamp((64 - spare) / 40, 0.0, 1.0);
        const qreal above = sceneRect(logout).top() - sceneRect(last).bottom();
        QVERIFY2(std::abs(above - (24 - 12 * shrink)) <= 1,
                 qPrintable(QStringLiteral("%1 above 退出登录 with %2 to spare").arg(above).arg(spare)));
        const bool scrolls = spare < 24;
        QCOMPARE(barShown(scroller), scrolls);
        if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QVERIFY2(!scrolls, qPrintable(QStringLiteral("the account page scrolls at %1×%2")
                                              .arg(app->window->width())
                                              .arg(app->window->height())));
        if (!scrolls) {
            const qreal below = box.bottom() - sceneRect(logout).bottom();
            QVERIFY2(std::abs(below - (40 - 28 * shrink)) <= 1,
                     qPrintable(QStringLiteral("%1 below 退出登录 with %2 to spare").arg(below).arg(spare)));
        } else {
            const QPointF at = box.center();
            for (int turn = 0; turn < 20 && !scroller->property("atYEnd").toBool(); ++turn) {
                QWheelEvent wheel(at, app->window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                // Notches 100 ms apart, as a hand turns them.
                wheel.setTimestamp(ulong(1000 + 100 * turn));
                QGuiApplication::sendEvent(app->window, &wheel);
                // The view glides on after a turn.
                QTRY_VERIFY_WITH_TIMEOUT(!scroller->property("moving").toBool(), deadline());
            }
            QTRY_VERIFY_WITH_TIMEOUT(scroller->property("atYEnd").toBool(), deadline());
            QTRY_VERIFY_WITH_TIMEOUT(sceneRect(logout).bottom() <= app->window->height(), deadline());
            QCOMPARE(qRound(box.bottom() - sceneRect(logout).bottom()), 12);
            QVERIFY(app->saveScreenshot(QStringLiteral("shots-fit/account-scrolled-%1-%2.png")
                                            .arg(dark ? "dark" : "light")
                                            .arg(app->window->width())));
        }
        QObject* dialog = page->property("logoutDialog").value<QObject*>();
        QVERIFY(dialog);
        click(logout);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        QTest::keyClick(app->window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
    }

    // The input pages and the chart pages they cast, pushed and in place.
    void chartPagesFit_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("inPlace");
        for (bool inPlace : {false, true}) {
            QTest::addRow("light %s", inPlace ? "in place" : "pushed") << false << inPlace;
            QTest::addRow("dark %s", inPlace ? "in place" : "pushed") << true << inPlace;
        }
    }
    void chartPagesFit()
    {
        QFETCH(bool, dark);
        QFETCH(bool, inPlace);
        startApp(dark, inPlace);
        if (QTest::currentTestFailed())
            return;
        for (const Module& m : kModules) {
            QQuickItem* tab = nullptr;
            app->openModuleTab(QString::fromUtf8(m.tab), QString::fromUtf8(m.panelName), tab);
            look(tab, QStringLiteral("input page %1").arg(QString::fromUtf8(m.tab)));
            QQuickItem* page = testing::castChartPage(*app, m, tab, inPlace);
            if (QTest::currentTestFailed())
                return;
            // In place the tab holds the chart page and its 重新/排盘 button.
            look(inPlace ? tab : page, QStringLiteral("chart page %1").arg(QString::fromUtf8(m.tab)));
            // The Qi Men header card, where the duty line wraps, as a picture of its own.
            if (QQuickItem* duty = findItemByName(inPlace ? tab : page, QStringLiteral("dutyLine"))) {
                QQuickItem* card = duty;
                while (card && !card->inherits("QQuickFlickable"))
                    card = card->parentItem();
                QVERIFY(card && card->parentItem());
                const qreal ratio = app->window->effectiveDevicePixelRatio();
                const QRect box = QRectF(sceneRect(card->parentItem()).topLeft() * ratio,
                                         sceneRect(card->parentItem()).size() * ratio).toAlignedRect();
                QVERIFY(app->window->grabWindow().copy(box).save(testsupport::shotFile(
                    QStringLiteral("shots-fit/qimen-header-%1-%2.png")
                        .arg(QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'))
                        .arg(app->window->width()))));
            }
            if (!inPlace) {
                QQuickItem* back = findItemByName(page, QStringLiteral("chartBackButton"));
                QVERIFY(back);
                click(back);
                QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 1, deadline());
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The pages of the settings, the account and the cases, by their routes.
    void routePagesFit_data() { pagesFitTheWindow_data(); }
    void routePagesFit()
    {
        QFETCH(bool, dark);
        startApp(dark, false);
        if (QTest::currentTestFailed())
            return;
        for (const char* path : {"/settings/navigate", "/settings/function", "/settings/meihuacolor",
                                 "/settings/servicemode", "/about/about", "/account/about", "/resetpwd/resetpwd",
                                 "/avatar/avatar", "/destroy/destroy", "/biji_detail/biji_detail", "/export/export"}) {
            app->navigator()->pushNamed(QString::fromLatin1(path));
            QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 2, deadline());
            look(app->topPage(), QString::fromLatin1(path));
            app->navigator()->pop();
            QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 1, deadline());
        }
        // The login page, logged out.
        sharedController<UserSessionController>()->saveToken(QString());
        app->navigator()->pushNamed(QStringLiteral("/login/login"));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 2, deadline());
        look(app->topPage(), QStringLiteral("/login/login"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

int main(int argc, char* argv[])
{
    return ovantu::testing::runOnScaledScreen<PageFitTest>(argc, argv);
}

#include "page_fit_test.moc"
