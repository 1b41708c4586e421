// The focus mark and the composites by keyboard, in the application's window:
// every field, switch and button that Tab reaches draws the one mark whole
// (four sides, none cut by a clipping card or a sheet's edge), with round
// ends where the control has them; a group of choices is one stop that the
// arrows walk; a grid keeps the cell whose sheet just closed and never stops
// on an empty one; a caption whose tap does nothing is no stop; a menu sheet
// is walked by Up and Down. The marks are photographed in both themes.

#include "ChartApp.h"
#include "ChartPages.h"
#include "Deadline.h"
#include "FocusWalk.h"
#include "KeyCasting.h"
#include "RowOpening.h"
#include "QmlWarnings.h"

#include "calendar/DateTime.h"
#include "frame/SettingsController.h"

#include <QDateTime>
#include <QImage>
#include <QTimeZone>
#include <QQuickItem>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace ovantu;
using ovantu::testing::findItemByName;
using ovantu::testsupport::describeItem;
using ovantu::testsupport::shownFocusMark;
using ovantu::testsupport::deadline;

namespace {

const int kDeadlineMs = deadline();

QRectF sceneRectOf(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool isNamedOrInside(const QQuickItem* item, const QString& name)
{
    for (const QQuickItem* i = item; i; i = i->parentItem()) {
        if (i->objectName() == name)
            return true;
    }
    return false;
}

// The visible item named `name` at or below `item`.
QQuickItem* visibleNamed(QQuickItem* item, const QString& name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = visibleNamed(child, name))
            return found;
    }
    return nullptr;
}

// Presses Tab (or Shift+Tab) until the focused item is `wanted`'s, at most
// `limit` times; true when it got there.
bool tabUntil(QQuickWindow* window, const std::function<bool(QQuickItem*)>& wanted, int limit = 60)
{
    for (int i = 0; i < limit; ++i) {
        QQuickItem* before = window->activeFocusItem();
        QTest::keyClick(window, Qt::Key_Tab);
        (void)QTest::qWaitFor([&] { return window->activeFocusItem() != before; }, deadline());
        if (window->activeFocusItem() && wanted(window->activeFocusItem()))
            return true;
    }
    return false;
}

bool tabToNamed(QQuickWindow* window, const QString& name, int limit = 60)
{
    return tabUntil(window, [&](QQuickItem* f) { return isNamedOrInside(f, name); }, limit);
}

// What is wrong with the mark as drawn: a side of the ring that does not
// change the window's pixels (cut by a clip, or outside the window), and
// with `roundEnds` a corner that is drawn where round ends leave it empty.
QString markFaults(QQuickWindow* window, QQuickItem* mark, bool roundEnds)
{
    if (!mark)
        return QStringLiteral("no focus mark is shown");
    const QImage with = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    const qreal opacity = mark->opacity();
    mark->setOpacity(0);
    const QImage without = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    mark->setOpacity(opacity);
    const QRect r = sceneRectOf(mark).toAlignedRect();
    const auto changed = [&](int x, int y) {
        return with.rect().contains(x, y) && with.pixel(x, y) != without.pixel(x, y);
    };
    // Whether the band `depth` pixels deep from a side changed at `along`.
    const auto bandChanged = [&](char side, int along) {
        for (int d = 0; d < 3; ++d) {
            const int x = side == 'l' ? r.left() + d : side == 'r' ? r.right() - d : along;
            const int y = side == 't' ? r.top() + d : side == 'b' ? r.bottom() - d : along;
            if (changed(x, y))
                return true;
        }
        return false;
    };
    QStringList faults;
    const struct {
        char side;
        const char* name;
        int from, to;
    } sides[] = {{'t', "top", r.left(), r.right()},
                 {'b', "bottom", r.left(), r.right()},
                 {'l', "left", r.top(), r.bottom()},
                 {'r', "right", r.top(), r.bottom()}};
    // The ring's own corner radius: a side is straight between its corners
    // (a pill's ends only at their middle).
    const int bend = int(std::ceil(std::max(0.0, mark->property("radius").toDouble() + mark->property("spread").toDouble())));
    for (const auto& s : sides) {
        const int middle = (s.from + s.to) / 2;
        const int from = std::min(middle - 1, s.from + bend + 1);
        const int to = std::max(middle + 1, s.to - bend - 1);
        int drawn = 0, probes = 0;
        for (int a = from; a <= to; ++a, ++probes)
            drawn += bandChanged(s.side, a) ? 1 : 0;
        if (probes == 0 || drawn * 10 < probes * 9)
            faults << QStringLiteral("%1 side drawn at %2 of %3 places").arg(QLatin1String(s.name)).arg(drawn).arg(probes);
    }
    if (roundEnds) {
        // A ring round the ends of a pill leaves its bounding box's corners.
        const QPoint corners[] = {r.topLeft(), r.topRight() - QPoint(3, 0), r.bottomLeft() - QPoint(0, 3),
                                  r.bottomRight() - QPoint(3, 3)};
        for (const QPoint& c : corners) {
            for (int dx = 0; dx < 4; ++dx) {
                for (int dy = 0; dy < 4; ++dy) {
                    if (changed(c.x() + dx, c.y() + dy)) {
                        faults << QStringLiteral("square corner near (%1, %2)").arg(c.x()).arg(c.y());
                        dx = dy = 4;
                    }
                }
            }
        }
    }
    if (!faults.isEmpty())
        faults.prepend(QStringLiteral("mark %1 at %2,%3 %4x%5:")
                           .arg(describeItem(mark))
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height()));
    return faults.join(u' ');
}

// Where the pages are shown: pushed on the stack, or in a module tab.
enum class Place { ModuleInput, ModuleInPlace, Pushed, Route };

} // namespace

class FocusMarksTest : public QObject {
    Q_OBJECT

    ChartApp chartApp;
    std::unique_ptr<AppFixture>& app = chartApp.app;

    void startApp(bool dark) { QVERIFY(chartApp.start(dark)); }

    // The module's input page in its tab, or the chart cast from it in place
    // (comparison mode).
    QQuickItem* showModule(const QString& tab, const QString& panelName, bool inPlace)
    {
        sharedController<SettingsController>()->setServiceModeVal(1);
        QQuickItem* page = nullptr;
        app->openModuleTab(tab, panelName, page);
        if (!page || !inPlace)
            return page;
        QQuickItem* cast = nullptr;
        if (!QTest::qWaitFor([&] { return (cast = visibleNamed(page, QStringLiteral("castButton"))) != nullptr; },
                             kDeadlineMs))
            return nullptr;
        click(cast);
        QQuickItem* chart = nullptr;
        (void)QTest::qWaitFor([&] { return (chart = visibleNamed(page, QStringLiteral("chartPage"))) != nullptr; },
                              kDeadlineMs);
        return app->settle() ? chart : nullptr;
    }

    QQuickItem* push(const QString& route)
    {
        if (!app->navigator()->pushNamed(route, {{"isNavigated", true}, {"id", 0}, {"index", 0}}))
            return nullptr;
        return app->settle() ? app->topPage() : nullptr;
    }

    // A click where no control is, so the next Tab starts at the rail.
    void clickEmpty(QPoint at = QPoint(1270, 200))
    {
        QTest::mouseClick(app->window, Qt::LeftButton, {}, testsupport::emptySpotAt(app->window, at));
    }

    QQuickItem* shownMark() const
    {
        QQuickItem* mark = nullptr;
        (void)QTest::qWaitFor([&] { return (mark = shownFocusMark(app->window)) != nullptr; }, deadline());
        return mark;
    }

    // The cell `index` of a grid, where it stands: the shallowest item of
    // that index (a cell's own rows may be numbered too).
    static QQuickItem* cellOf(QQuickItem* grid, int index)
    {
        QList<QQuickItem*> level = grid->childItems();
        while (!level.isEmpty()) {
            QList<QQuickItem*> next;
            for (QQuickItem* item : std::as_const(level)) {
                if (!item->isVisible())
                    continue;
                if (item->property("index").isValid() && item->property("index").toInt() == index)
                    return item;
                next << item->childItems();
            }
            level = next;
        }
        return nullptr;
    }
    void shoot(const QString& name, bool dark)
    {
        QVERIFY(app->saveScreenshot(QStringLiteral("shots-marks/%1-%2.png").arg(name, dark ? "dark" : "light")));
    }

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QVERIFY(chartApp.serve());
    }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void cleanup() { chartApp.stop(); }

    // Each stop draws the one mark whole, on the control's own box.
    void markIsWhole_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("dark");
        const char* stops[] = {"梅花 数字一", "梅花 加时辰", "六壬 活时", "奇门 占问", "奇门 断语", "八字 流日",
                               "八字 排盘", "登录", "日期 确定", "地区 确定"};
        for (const bool dark : {false, true}) {
            for (const char* s : stops)
                QTest::newRow(qPrintable(QString::fromUtf8(s) + (dark ? " dark" : " light")))
                    << QString::fromUtf8(s) << dark;
        }
    }
    void markIsWhole()
    {
        QFETCH(QString, stop);
        QFETCH(bool, dark);
        startApp(dark);
        QQuickWindow* window = app->window;
        QString target;
        bool roundEnds = false;
        if (stop.startsWith(u"梅花")) {
            QQuickItem* page = showModule(QStringLiteral("梅花"), QStringLiteral("inputPage"), false);
            QVERIFY(page);
            click(visibleNamed(page, QStringLiteral("segment2")));
            QVERIFY(app->settle());
            target = stop.endsWith(u"加时辰") ? QStringLiteral("addHourSwitch") : QStringLiteral("numberField1");
        } else if (stop == u"六壬 活时") {
            // The rail's 六壬 page before a cast, where the field takes input.
            click(findItemByName(window->contentItem(), QStringLiteral("railEntry2")));
            QVERIFY(app->settle());
            target = QStringLiteral("numberField");
        } else if (stop.startsWith(u"奇门")) {
            QVERIFY(push(QStringLiteral("/qimen/detail")));
            target = stop.endsWith(u"占问") ? QStringLiteral("questionField") : QStringLiteral("judgementField");
        } else if (stop == u"八字 流日") {
            QVERIFY(push(QStringLiteral("/bazi/detail")));
            // The days show once a month is picked, by the keys.
            clickEmpty(QPoint(4, 760));
            QVERIFY(tabToNamed(window, QStringLiteral("keys_liuyue")));
            QTest::keyClick(window, Qt::Key_Return);
            QQuickItem* days = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((days = findItemByName(window->contentItem(), QStringLiteral("liuRiRow")))
                                         && days->isVisible(),
                                     kDeadlineMs);
            QVERIFY(app->settle());
            target = QStringLiteral("keys_liuri");
        } else if (stop == u"登录") {
            app->navigator()->start(QStringLiteral("/login/login"));
            QVERIFY(app->settle());
            target = QStringLiteral("loginButton");
            roundEnds = true;
        } else {
            QQuickItem* page = showModule(QStringLiteral("八字"), QStringLiteral("inputForm"), false);
            QVERIFY(page);
            if (stop == u"八字 排盘") {
                target = QStringLiteral("castButton");
                roundEnds = true;
            } else {
                // Opened by a key, the sheet shows the mark on 确定 at once
                // (opened by a click, the focus is there unmarked).
                const QString line = stop.startsWith(u"日期") ? QStringLiteral("timeLine") : QStringLiteral("trueSolarLine");
                QVERIFY2(tabToNamed(window, line), qPrintable(line + " was never reached by Tab"));
                QTest::keyClick(window, Qt::Key_Return);
                QVERIFY(app->settle());
                target = QStringLiteral("rightButton");
            }
        }
        if (!isNamedOrInside(window->activeFocusItem(), target)) {
            if (target != u"rightButton")
                clickEmpty(target == u"loginButton" ? QPoint(4, 4) : QPoint(1270, 200));
            QVERIFY2(tabToNamed(window, target), qPrintable(target + " was never reached by Tab"));
        }
        QVERIFY(app->settle());
        QQuickItem* mark = shownMark();
        QVERIFY2(mark, qPrintable(describeItem(window->activeFocusItem()) + " shows no mark"));
        const QString faults = markFaults(window, mark, roundEnds);
        shoot(stop, dark);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // The 加时辰 switch flips by Space where Tab brought the mark.
    void switchFlipsBySpace()
    {
        startApp(false);
        QQuickItem* page = showModule(QStringLiteral("梅花"), QStringLiteral("inputPage"), false);
        QVERIFY(page);
        click(visibleNamed(page, QStringLiteral("segment2")));
        QVERIFY(app->settle());
        clickEmpty();
        QVERIFY(tabToNamed(app->window, QStringLiteral("addHourSwitch")));
        QQuickItem* sw = app->window->activeFocusItem();
        const bool before = sw->property("checked").toBool();
        QTest::keyClick(app->window, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(sw->property("checked").toBool(), !before, kDeadlineMs);
        QVERIFY(shownMark());
    }

    // The date caption of the Jin Kou, Mei Hua and BaZi charts does nothing
    // on a tap and is no stop (BaZi's section header takes its more button
    // as a stop, not its caption).
    void captionIsAStopOnlyWhereItActs_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("stop");
        QTest::newRow("金口") << QStringLiteral("/jinkou/detail") << false;
        QTest::newRow("梅花") << QStringLiteral("/meihua/detail") << false;
        QTest::newRow("八字") << QStringLiteral("/bazi/detail") << false;
    }
    void captionIsAStopOnlyWhereItActs()
    {
        QFETCH(QString, route);
        QFETCH(bool, stop);
        startApp(false);
        QQuickItem* page = push(route);
        QVERIFY(page);
        QQuickItem* caption = findItemByName(findItemByName(page, QStringLiteral("dateHeader")),
                                             QStringLiteral("headerText"));
        QVERIFY(caption && caption->isVisible());
        clickEmpty(QPoint(4, 760));
        // Round the whole page once: the first stop comes back.
        QQuickItem* first = nullptr;
        bool reached = false;
        for (int i = 0; i < 80; ++i) {
            QQuickItem* before = app->window->activeFocusItem();
            QTest::keyClick(app->window, Qt::Key_Tab);
            (void)QTest::qWaitFor([&] { return app->window->activeFocusItem() != before; }, deadline());
            QQuickItem* now = app->window->activeFocusItem();
            reached = reached || now == caption;
            if (!first)
                first = now;
            else if (now == first)
                break;
        }
        QCOMPARE(reached, stop);
    }

    // 公历 and 农历 of the date picker: one stop, entered at the chosen one;
    // the arrows move, Space chooses, Tab leaves for 确定.
    void calendarKindIsOneGroup()
    {
        startApp(false);
        QQuickItem* page = showModule(QStringLiteral("八字"), QStringLiteral("inputForm"), false);
        QVERIFY(page);
        click(visibleNamed(page, QStringLiteral("timeLine")));
        QVERIFY(app->settle());
        QQuickWindow* window = app->window;
        QQuickItem* solar = visibleNamed(window->contentItem(), QStringLiteral("modeSwitch"));
        QVERIFY(solar);
        QQuickItem* gregorian = findItemByName(solar, QStringLiteral("segment0"));
        QQuickItem* lunar = findItemByName(solar, QStringLiteral("segment1"));
        QVERIFY(gregorian && lunar);
        QVERIFY(gregorian->property("checked").toBool());
        QVERIFY(tabUntil(window, [&](QQuickItem* f) { return f == gregorian || f == lunar; }, 10));
        QCOMPARE(window->activeFocusItem(), gregorian);
        QTest::keyClick(window, Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(window->activeFocusItem(), lunar, kDeadlineMs);
        QVERIFY(gregorian->property("checked").toBool());
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(lunar->property("checked").toBool(), kDeadlineMs);
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(window->activeFocusItem() != lunar, kDeadlineMs);
        QVERIFY2(window->activeFocusItem() != gregorian, "Tab went on to the other half of the choice");
        QVERIFY(shownMark());
        // Back by Shift+Tab: entered at the chosen half.
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(window->activeFocusItem(), lunar, kDeadlineMs);
    }

    // The two radios of one choice on `page`, named `firstName` and
    // `secondName`, walked by keys from a click on empty space: Tab enters
    // the pair at the chosen one; an arrow moves to the other without
    // choosing, Space chooses it; Tab leaves the pair as one stop and
    // Shift+Tab comes back to the radio now chosen, which `chosen` returns.
    void walkPair(QQuickItem* page, const QString& firstName, const QString& secondName, QQuickItem*& chosen)
    {
        QQuickItem* first = visibleNamed(page, firstName);
        QQuickItem* second = visibleNamed(page, secondName);
        QVERIFY2(first && second, qPrintable(QStringLiteral("no radios named %1 and %2 are shown").arg(firstName, secondName)));
        clickEmpty();
        QQuickWindow* window = app->window;
        const auto inPair = [&](QQuickItem* f) { return f == first || f == second; };
        QVERIFY(tabUntil(window, inPair));
        QQuickItem* entered = window->activeFocusItem();
        QVERIFY2(entered->property("checked").toBool(), "Tab entered the pair at the radio not chosen");
        QVERIFY(shownMark());
        QQuickItem* other = entered == first ? second : first;
        QTest::keyClick(window, entered == first ? Qt::Key_Down : Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(window->activeFocusItem(), other, kDeadlineMs);
        QVERIFY2(entered->property("checked").toBool(), "an arrow chose");
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(other->property("checked").toBool(), kDeadlineMs);
        QVERIFY(!entered->property("checked").toBool());
        QVERIFY(shownMark());
        // Tab leaves the pair as one stop, from either radio.
        QTest::keyClick(window, other == first ? Qt::Key_Down : Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(window->activeFocusItem(), entered, kDeadlineMs);
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(window->activeFocusItem() != entered, kDeadlineMs);
        QVERIFY2(!inPair(window->activeFocusItem()), "Tab went on to the other radio of the pair");
        QVERIFY(shownMark());
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(window->activeFocusItem(), other, kDeadlineMs);
        chosen = other;
    }

    // The 时间 and 真时 radios of every input form: one stop after both rows,
    // walked as a pair; Enter chooses too, but in the BaZi form, which Enter
    // on a radio sends.
    void momentRadiosAreOneGroup_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("dark");
        for (const bool dark : {false, true}) {
            for (const auto& m : kChartModules)
                QTest::newRow(qPrintable(QString::fromUtf8(m.tab) + (dark ? " dark" : " light")))
                    << QString::fromUtf8(m.tab) << QString::fromUtf8(m.panel) << dark;
        }
    }
    void momentRadiosAreOneGroup()
    {
        QFETCH(QString, tab);
        QFETCH(QString, panel);
        QFETCH(bool, dark);
        startApp(dark);
        QQuickItem* page = showModule(tab, panel, false);
        QVERIFY(page);
        QQuickItem* chosen = nullptr;
        walkPair(page, QStringLiteral("timeRadio"), QStringLiteral("trueSolarRadio"), chosen);
        if (!chosen)
            return;
        QQuickItem* clock = visibleNamed(page, QStringLiteral("timeRadio"));
        QQuickItem* solar = visibleNamed(page, QStringLiteral("trueSolarRadio"));
        shoot(tab + QStringLiteral(" 时间"), dark);
        QQuickWindow* window = app->window;
        QQuickItem* other = chosen == clock ? solar : clock;
        if (tab == u"八字") {
            // Enter sends the form (here the chart shows in place), the choice kept.
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(visibleNamed(page, QStringLiteral("chartPage")), kDeadlineMs);
            QVERIFY(chosen->property("checked").toBool());
            return;
        }
        QTest::keyClick(window, other == clock ? Qt::Key_Up : Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(window->activeFocusItem(), other, kDeadlineMs);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(other->property("checked").toBool(), kDeadlineMs);
        QVERIFY(!chosen->property("checked").toBool());
        QVERIFY(!visibleNamed(page, QStringLiteral("chartPage")));
    }

    // The two methods of the Mei Hua 时分 and 三数 modes: one stop, walked as
    // a pair.
    void methodRadiosAreOneGroup_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::newRow("时分") << QStringLiteral("segment1");
        QTest::newRow("三数") << QStringLiteral("segment3");
    }
    void methodRadiosAreOneGroup()
    {
        QFETCH(QString, segment);
        startApp(false);
        QQuickItem* page = showModule(QStringLiteral("梅花"), QStringLiteral("inputPage"), false);
        QVERIFY(page);
        click(visibleNamed(page, segment));
        QVERIFY(app->settle());
        QQuickItem* chosen = nullptr;
        walkPair(page, QStringLiteral("methodRadio0"), QStringLiteral("methodRadio1"), chosen);
    }

    // The Qi Men palaces: Escape from a palace's sheet gives the cursor back
    // to that palace, and the empty centre of a rotating plate is no stop.
    void palaceGridKeepsItsCell()
    {
        startApp(false);
        QQuickItem* page = push(QStringLiteral("/qimen/detail"));
        QVERIFY(page);
        QQuickItem* grid = findItemByName(page, QStringLiteral("palaceGrid"));
        QVERIFY(grid);
        QObject* state = page->property("state").value<QObject*>();
        QVERIFY(state);
        QQuickWindow* window = app->window;
        clickEmpty(QPoint(4, 760));
        QVERIFY(tabToNamed(window, QStringLiteral("palaceGrid")));
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("markedIndex").toInt(), 0, kDeadlineMs);
        // 巽四 → 震三 (Down), then Right across the centre.
        QTest::keyClick(window, Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("markedIndex").toInt(), 3, kDeadlineMs);
        QTest::keyClick(window, Qt::Key_Right);
        const int across = state->property("isFp").toBool() ? 4 : 5;
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("markedIndex").toInt(), across, kDeadlineMs);
        QTest::keyClick(window, Qt::Key_Down);
        const int chosen = across + 3;
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("markedIndex").toInt(), chosen, kDeadlineMs);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!grid->hasActiveFocus(), kDeadlineMs);
        QVERIFY(app->settle());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(grid->hasActiveFocus(), kDeadlineMs);
        QVERIFY(app->settle());
        QCOMPARE(grid->property("markedIndex").toInt(), chosen);
        QVERIFY(shownMark());
    }

    // A click on a cell of a grid leaves it unmarked; the first arrow then
    // marks the cell the cursor moves to (its ring drawn), and Enter acts on
    // that cell: a BaZi chart's 大运, the calendar's days, the 奇门 board.
    void clickThenArrowMarksTheCell_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("八字 大运") << QStringLiteral("bazi");
        QTest::newRow("日历") << QStringLiteral("calendar");
        QTest::newRow("奇门 board") << QStringLiteral("qimen");
    }
    void clickThenArrowMarksTheCell()
    {
        QFETCH(QString, where);
        startApp(false);
        QQuickWindow* window = app->window;
        QQuickItem* grid = nullptr;
        QQuickItem* page = nullptr;
        if (where == u"bazi") {
            page = chartpages::showChart(*app, QStringLiteral("八字"), QStringLiteral("inputForm"), chartpages::Shown::Pushed);
            grid = page ? findItemByName(page, QStringLiteral("keys_dayun")) : nullptr;
        } else if (where == u"calendar") {
            page = app->railPage(5);
            grid = page ? findItemByName(page, QStringLiteral("dayGrid")) : nullptr;
        } else {
            page = push(QStringLiteral("/qimen/detail"));
            grid = page ? findItemByName(page, QStringLiteral("palaceGrid")) : nullptr;
        }
        QVERIFY(grid);
        QVERIFY(app->settle());
        // A cell of the month shown (the calendar's first row may hold the
        // month before's grey days).
        const int first = where == u"calendar" ? 10 : 1;
        QQuickItem* cell = cellOf(grid, first);
        QVERIFY(cell);
        click(cell);
        QVERIFY(app->settle());
        // The board's palace opens its sheet: closed again by Escape.
        if (where == u"qimen") {
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(grid->hasActiveFocus(), kDeadlineMs);
            QVERIFY(app->settle());
        }
        QTRY_VERIFY_WITH_TIMEOUT(grid->hasActiveFocus(), kDeadlineMs);
        QCOMPARE(grid->property("cursor").toInt(), first);
        QCOMPARE(grid->property("markedIndex").toInt(), -1);
        QVERIFY(!shownFocusMark(window));
        QTest::keyClick(window, Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(grid->property("cursor").toInt() > first, kDeadlineMs);
        const int next = grid->property("cursor").toInt();
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("markedIndex").toInt(), next, kDeadlineMs);
        QVERIFY(app->settle());
        QQuickItem* mark = shownMark();
        QVERIFY(mark && cellOf(grid, next)->isAncestorOf(mark));
        const QString faults = markFaults(window, mark, false);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(app->settle());
        if (where == u"qimen") {
            auto* sheet = page->findChild<QObject*>(QStringLiteral("qimenPalaceSheet"));
            QVERIFY(sheet);
            QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), kDeadlineMs);
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(grid->hasActiveFocus(), kDeadlineMs);
            QCOMPARE(grid->property("cursor").toInt(), next);
        } else if (where == u"calendar") {
            QTRY_VERIFY_WITH_TIMEOUT(cellOf(grid, next)->property("modelData").toMap().value(QStringLiteral("selected")).toBool(),
                                     kDeadlineMs);
        } else {
            // The period chosen is the one Enter took.
            QTRY_COMPARE_WITH_TIMEOUT(grid->property("startIndex").toInt(), next, kDeadlineMs);
        }
    }

    // A sheet that only shows, opened by a click on its palace: its view
    // unmarked, the first Down marks it. A date sheet opened by Enter and
    // closed by a click on its 确定: the row it gave the focus back to is
    // unmarked.
    void sheetsAfterAClickThenAKey()
    {
        startApp(false);
        QQuickWindow* window = app->window;
        // The rail's 奇门: 时间 by Enter, 确定 by a click.
        QVERIFY(app->railPage(3));
        QQuickItem* time = ovantu::testsupport::locate(window, {.within = QStringLiteral("entryPage3"), .text = QStringLiteral("时间")});
        while (time && !time->activeFocusOnTab())
            time = time->parentItem();
        QVERIFY(time);
        QVERIFY(ovantu::testing::tabUntil(window, ovantu::testing::focusOn(time), 120));
        QTest::keyClick(window, Qt::Key_Return);
        QObject* dates = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(!ovantu::testsupport::openPopups(window).isEmpty()
                                     && (dates = ovantu::testsupport::openPopups(window).constFirst())->property("opened").toBool(),
                                 kDeadlineMs);
        QVERIFY(app->settle());
        QQuickItem* confirm = nullptr;
        for (QQuickItem* i : dates->findChildren<QQuickItem*>()) {
            if (i->isVisible() && i->property("text").toString() == u"确定")
                confirm = i;
        }
        QVERIFY(confirm);
        click(confirm);
        QTRY_VERIFY_WITH_TIMEOUT(!dates->property("visible").toBool(), kDeadlineMs);
        QVERIFY(app->settle());
        QTRY_VERIFY_WITH_TIMEOUT(time->hasActiveFocus(), kDeadlineMs);
        QVERIFY2(!shownFocusMark(window), qPrintable(describeItem(shownFocusMark(window))));

        QQuickItem* page = push(QStringLiteral("/qimen/detail"));
        QVERIFY(page);
        QQuickItem* grid = findItemByName(page, QStringLiteral("palaceGrid"));
        auto* sheet = page->findChild<QObject*>(QStringLiteral("qimenPalaceSheet"));
        QVERIFY(grid && sheet);
        click(cellOf(grid, 8));
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), kDeadlineMs);
        QVERIFY(app->settle());
        QVERIFY(!shownFocusMark(window));
        QTest::keyClick(window, Qt::Key_Down);
        QQuickItem* mark = shownMark();
        QQuickItem* inside = sheet->property("contentItem").value<QQuickItem*>();
        QVERIFY2(mark && inside && inside->parentItem() && inside->parentItem()->isAncestorOf(mark),
                 "Down in the palace sheet shows no mark inside it");
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), kDeadlineMs);
        QVERIFY(app->settle());
    }

    // Each chart's ⋯ sheet, pushed and in place, is walked by Up and Down row
    // by row and round, the two-hour steps' row included: Up and Down leave
    // that row from any of its three buttons, Left and Right move within it.
    void menuSheetWalksByArrows_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<QStringList>("rows");
        const QStringList jinKou{"menuCalendar", "menuCopy", "menuShare", "menuSingle"};
        const QStringList meiHua{"menuCalendar", "menuShare", "menuLiuYao", "menuCeGui"};
        const QStringList baZi{"calendarEntry", "shareEntry"};
        for (const bool pushed : {false, true}) {
            const char* where = pushed ? " pushed" : " in place";
            QTest::newRow(qPrintable(QStringLiteral("八字") + where))
                << "八字" << "inputForm" << "/bazi/detail" << (pushed ? "appBarMore" : "headerButton") << pushed << baZi;
            QTest::newRow(qPrintable(QStringLiteral("梅花") + where))
                << "梅花" << "inputPage" << "/meihua/detail" << (pushed ? "appBarMore" : "headerButton") << pushed
                << meiHua;
            QTest::newRow(qPrintable(QStringLiteral("金口") + where))
                << "金口" << "inputPage" << "/jinkou/detail" << (pushed ? "appBarMenu" : "headerButton") << pushed
                << jinKou;
        }
    }
    void menuSheetWalksByArrows()
    {
        QFETCH(QString, tab);
        QFETCH(QString, panel);
        QFETCH(QString, route);
        QFETCH(QString, opener);
        QFETCH(bool, pushed);
        QFETCH(QStringList, rows);
        startApp(false);
        QQuickItem* chart = nullptr;
        if (pushed) {
            sharedController<SettingsController>()->setServiceModeVal(0);
            QQuickItem* page = nullptr;
            app->openModuleTab(tab, panel, page);
            QVERIFY(page);
            QQuickItem* cast = visibleNamed(page, QStringLiteral("castButton"));
            QVERIFY(cast);
            QQuickItem* home = app->topPage();
            click(cast);
            QVERIFY(QTest::qWaitFor([&] { return app->settle() && app->topPage() != home; }, kDeadlineMs));
            chart = app->topPage();
        } else {
            chart = showModule(tab, panel, true);
        }
        QVERIFY(chart);
        QQuickItem* button = visibleNamed(chart, opener);
        QVERIFY(button);
        click(button);
        QVERIFY(app->settle());
        QQuickWindow* window = app->window;
        QQuickItem* popup = ovantu::testsupport::openPopupItem(window);
        QVERIFY(popup);
        const auto inSheet = [&](const QString& name) { return visibleNamed(popup, name); };
        QQuickItem* earlier = inSheet(QStringLiteral("castEarlier"));
        QQuickItem* restore = inSheet(QStringLiteral("castRestore"));
        QQuickItem* later = inSheet(QStringLiteral("castLater"));
        QVERIFY2(earlier && restore && later, "the sheet shows no two-hour steps");
        const QList<QQuickItem*> steps{earlier, restore, later};
        QList<QQuickItem*> entries;
        for (const QString& name : rows) {
            entries << inSheet(name);
            QVERIFY2(entries.constLast(), qPrintable(name));
        }
        const auto key = [&](Qt::Key k, const std::function<bool(QQuickItem*)>& landed, const QString& what) {
            QTest::keyClick(window, k);
            QVERIFY2(QTest::qWaitFor([&] { return window->activeFocusItem() && landed(window->activeFocusItem()); },
                                     kDeadlineMs),
                     qPrintable(what + QStringLiteral(": on ") + describeItem(window->activeFocusItem())));
            QVERIFY(shownMark());
        };
        const auto onSteps = [&](QQuickItem* f) { return steps.contains(f); };
        // Into the steps' row by Tab (which visits each of its buttons).
        QVERIFY(tabUntil(window, [&](QQuickItem* f) { return f == restore; }, 10));
        key(Qt::Key_Left, [&](QQuickItem* f) { return f == earlier; }, QStringLiteral("Left from 恢复"));
        key(Qt::Key_Right, [&](QQuickItem* f) { return f == restore; }, QStringLiteral("Right from ←"));
        key(Qt::Key_Right, [&](QQuickItem* f) { return f == later; }, QStringLiteral("Right from 恢复"));
        key(Qt::Key_Left, [&](QQuickItem* f) { return f == restore; }, QStringLiteral("Left from →"));
        // Down from the middle of the row: the rows in order, then round.
        for (QQuickItem* entry : std::as_const(entries)) {
            key(Qt::Key_Down, [&](QQuickItem* f) { return f == entry; },
                QStringLiteral("Down to ") + describeItem(entry));
        }
        key(Qt::Key_Down, onSteps, QStringLiteral("Down from the last row"));
        // Up from the row: the last row, and back up to the first, then the row.
        key(Qt::Key_Up, [&](QQuickItem* f) { return f == entries.constLast(); }, QStringLiteral("Up from the steps"));
        for (qsizetype i = entries.size() - 2; i >= 0; --i) {
            key(Qt::Key_Up, [&](QQuickItem* f) { return f == entries.at(i); },
                QStringLiteral("Up to ") + describeItem(entries.at(i)));
        }
        key(Qt::Key_Up, onSteps, QStringLiteral("Up from the first row"));
        // From either end of the steps' row, Down leaves it too.
        for (QQuickItem* step : {later, earlier}) {
            for (int i = 0; i < 3 && window->activeFocusItem() != step; ++i) {
                QQuickItem* before = window->activeFocusItem();
                QTest::keyClick(window, step == later ? Qt::Key_Right : Qt::Key_Left);
                (void)QTest::qWaitFor([&] { return window->activeFocusItem() != before; }, kDeadlineMs);
            }
            QCOMPARE(window->activeFocusItem(), step);
            key(Qt::Key_Down, [&](QQuickItem* f) { return f == entries.constFirst(); },
                QStringLiteral("Down from ") + describeItem(step));
            key(Qt::Key_Up, onSteps, QStringLiteral("Up back into the steps"));
        }
        QVERIFY(popup->isVisible());
    }

    // The Jin Kou board after a cast at night (the chosen palace low on the
    // board): Tab brings the marked palace wholly into view, and so does each
    // arrow that moves the mark.
    void boardCellComesWholeIntoView_data()
    {
        QTest::addColumn<int>("hour");
        for (const int hour : {21, 23, 1, 3})
            QTest::newRow(qPrintable(QStringLiteral("%1:00").arg(hour))) << hour;
    }
    void boardCellComesWholeIntoView()
    {
        QFETCH(int, hour);
        startApp(false);
        const qint64 ms = calendar::epochMillisecondsOfChinaDateTime({2024, 7, 10, hour, 0, 0, 0});
        QVariantMap options{{"sc", 0}, {"dry", QVariantList()}, {"dateStr", ms}, {"monthWillIdx", 6},
                            {"helpmanMode", 3}, {"helpmanType", 1}, {"shehai", 1}, {"guazhu1", QVariantList{1, 6, 6}},
                            {"guazhu2", QVariantList()}, {"isSelectedNm1", true}, {"isSelectedNm2", false},
                            {"dfIndex", 0}};
        const QVariantMap cast{{"dateTime", QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(8 * 3600))},
                               {"canShu", options}, {"flag", 1}, {"type", 1}};
        QVERIFY(app->navigator()->pushNamed(QStringLiteral("/jinkou/detail"),
                                            {{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", cast}}));
        QVERIFY(app->settle());
        QQuickItem* board = findItemByName(app->topPage(), QStringLiteral("palaceKeys"));
        QVERIFY(board);
        QQuickWindow* window = app->window;
        clickEmpty(QPoint(4, 760));
        QVERIFY(tabToNamed(window, QStringLiteral("palaceKeys")));
        QVERIFY(app->settle());
        QString faults = markFaults(window, shownMark(), false);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}) {
            const int before = board->property("markedIndex").toInt();
            QTest::keyClick(window, key);
            QVERIFY(app->settle());
            if (board->property("markedIndex").toInt() == before)
                continue;
            faults = markFaults(window, shownMark(), false);
            QVERIFY2(faults.isEmpty(), qPrintable(faults));
        }
    }

    // A question or judgement field reached by Tab comes into view with its
    // whole box and mark.
    void fieldComesWholeIntoView_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("field");
        QTest::newRow("六爻 所问") << QStringLiteral("/liuyao/detail") << QStringLiteral("questionField");
        QTest::newRow("六壬 所问") << QStringLiteral("/liuren/detail") << QStringLiteral("questionField");
        QTest::newRow("金口 所问") << QStringLiteral("/jinkou/detail") << QStringLiteral("questionField");
        QTest::newRow("八字 所问") << QStringLiteral("/bazi/detail") << QStringLiteral("questionField");
        QTest::newRow("梅花 所问") << QStringLiteral("/meihua/detail") << QStringLiteral("questionField");
    }
    void fieldComesWholeIntoView()
    {
        QFETCH(QString, route);
        QFETCH(QString, field);
        startApp(false);
        QQuickItem* page = push(route);
        QVERIFY(page);
        QQuickItem* box = findItemByName(page, field);
        QVERIFY(box);
        clickEmpty(QPoint(4, 760));
        QVERIFY(tabUntil(app->window, [&](QQuickItem* f) { return box->isAncestorOf(f); }));
        QVERIFY(app->settle());
        const QString faults = markFaults(app->window, shownMark(), false);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
};

QTEST_MAIN(FocusMarksTest)
#include "focus_marks_test.moc"
