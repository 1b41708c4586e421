// A click gives the control it uses the keyboard focus, unmarked, as Qt Quick
// Controls' own buttons take it: on every page of the application — the
// module tabs' input pages (each mode that holds controls of its own) in the
// regular and the comparison mode, every chart pushed and in place, the
// rail's own chart pages before and after a cast, the rail and the module
// tab bar, the account and settings pages, the calendar, the case library,
// the note editor and the export page — each control that acts on a click
// is clicked through the window, and what it opened is closed as a user
// closes it (Escape for a sheet, a dialog or a menu, the back arrow for a
// page). Then the focus is on the clicked control without a mark (on the
// control that took its place, where its own action hid or disabled it),
// Tab takes it to the next stop with the mark, and Shift+Tab back to the
// clicked control, marked. A link's address and an exit are recorded
// instead of leaving the application.
//
// And where the keyboard goes on from: a click on empty space between two
// stops, then Tab, goes to the stop below the click, Shift+Tab to the one
// above; a cast in place on the rail's chart pages, by a click or by Enter,
// leaves the focus on the page's first stop and the keys that follow save
// nothing; a page opened from a row of the case library gives the focus
// back to that row, in view; a chart pushed by Enter on a BaZi radio, which
// the form's Shortcut takes, gives it back to that radio.

#include "AppFixture.h"
#include "ChartPages.h"
#include "Deadline.h"
#include "FakeService.h"
#include "Faults.h"
#include "FocusWalk.h"
#include "LeavingRecorders.h"
#include "OpenerTables.h"
#include "QmlWarnings.h"
#include "ServedByFake.h"
#include "Situations.h"
#include "RowOpening.h"

#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "frame/SettingsController.h"
#include "service/UserSessionController.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QStandardPaths>
#include <QWheelEvent>

#include <functional>
#include <optional>

using namespace ovantu;
using namespace ovantu::testsupport;
using chartpages::Shown;
using chartpages::visibleNamed;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using Json = nlohmann::ordered_json;

namespace {

QRectF sceneRectOf(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The item lies wholly in the window and in every clipping box around it.
bool wholeInView(const QQuickItem* item)
{
    const QRectF r = sceneRectOf(item);
    if (!item->window() || !QRectF(QPointF(0, 0), item->window()->size()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
        return false;
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (p->clip() && !sceneRectOf(p).adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
            return false;
    }
    return true;
}

bool shownIn(const QQuickItem* item, const QQuickWindow* window)
{
    if (!item || item->window() != window || !item->isEnabled())
        return false;
    for (const QQuickItem* i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    }
    return true;
}

// Whether the focus that `focused` holds is the focus of the control
// `target`: the control itself or an item inside it, or the row or grid the
// control belongs to (a tile's row of a list, a cell of a grid, the dot
// of a labelled radio), reached from it before any other stop.
bool holdsControl(const QQuickItem* focused, const QQuickItem* target)
{
    if (!focused || !target)
        return false;
    if (focused == target || target->isAncestorOf(focused))
        return true;
    const QQuickItem* root = target->window() ? target->window()->contentItem() : nullptr;
    for (const QQuickItem* i = target->parentItem(); i && i != root; i = i->parentItem()) {
        if (i == focused)
            return true;
        if (i->activeFocusOnTab())
            return false;
    }
    return false;
}

// The one shown mark belongs to the stop that holds `focused`: it lies
// inside the stop, or rings it (a field's box around its text).
bool markedAt(QQuickWindow* window, QQuickItem* focused)
{
    QQuickItem* mark = shownFocusMark(window);
    if (!mark || !focused)
        return false;
    QQuickItem* stop = focusStopOf(focused);
    return focused->isAncestorOf(mark) || (stop && stop->isAncestorOf(mark))
           || sceneRectOf(mark).contains(sceneRectOf(focused).center());
}

// The case library's answer: `count` cases of the data type `kind` (0 a
// note), the newest first, each question naming its place.
Json casesOf(int kind, int count, const std::string& question)
{
    Json cases = Json::array();
    for (int i = 0; i < count; ++i) {
        Json record = Json::parse(R"({"pageNo":1,"pageSize":10,"userId":1,"duanYu":"断语","viewInfo":null,
            "caseInfo":{"time":1700000000000},"isFlag":1})");
        record["caseId"] = 500 + i;
        record["dataType"] = kind;
        record["wenShi"] = question + std::to_string(i + 1);
        record["createdTm"] = 1700000000000LL - i * 60000LL;
        record["updatedTm"] = 1700000000000LL - i * 60000LL;
        if (kind == 0)
            record["caseInfo"] = Json{{"title", "笔记标题" + std::to_string(i + 1)}, {"content", "笔记内容"}};
        cases.push_back(record);
    }
    return cases;
}

} // namespace

class ClickFocusTest : public QObject {
    Q_OBJECT

    FakeService service;
    UrlRecorder urls;
    ExitRecorder exits;
    std::unique_ptr<AppFixture> app;

    void startApp(int serviceMode, bool dark = false)
    {
        app = std::make_unique<AppFixture>();
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), serviceMode);
        PreferenceStore::instance().setInt(QStringLiteral("theme"), dark ? 0 : 1);
        sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
        setTokenDecipher([](const QString& text) { return std::optional<QString>(text); });
        QVERIFY(app->start());
        app->navigator()->start(QStringLiteral("/home"));
        QVERIFY(app->settle());
    }

    QQuickItem* focused() const { return app->window->activeFocusItem(); }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(app->window, k, modifiers); }

    // Tab (or Shift+Tab) once the window is at rest, and the window at rest
    // again with the focus moved; `from`, when given, is where the key found
    // the focus.
    bool step(bool forward, QPointer<QQuickItem>* from = nullptr)
    {
        if (!app->settle())
            return false;
        QQuickItem* before = focused();
        if (from)
            *from = before;
        key(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        (void)QTest::qWaitFor([&] { return focused() != before; }, deadline());
        return app->settle();
    }

    // Tab until the focus is on `target`; false after `most` presses.
    bool tabTo(QQuickItem* target, int most)
    {
        for (int i = 0; i < most && target; ++i) {
            if (holdsControl(focused(), target))
                return true;
            if (!step(true))
                return false;
        }
        return holdsControl(focused(), target);
    }

    // A click on `item`'s centre once the window is at rest.
    void clickOn(QQuickItem* item)
    {
        QVERIFY(item);
        QVERIFY(app->settle());
        QVERIFY(scrollIntoView(item));
        click(item);
        QVERIFY(app->settle());
    }

    // `control` pressed by keys (Tab, or Shift+Tab, at most `most` times
    // to it, then Enter) or by a click.
    void press(QQuickItem* control, bool byKeys, bool forward, int most)
    {
        if (!byKeys) {
            clickOn(control);
            return;
        }
        for (int i = 0; i < most && !holdsControl(focused(), control); ++i)
            QVERIFY(step(forward));
        QVERIFY(holdsControl(focused(), control));
        key(Qt::Key_Return);
    }

    // ---- every control of a page, clicked ----

    // A page and how it is reached: `reach` brings it up and gives the item
    // its own controls lie in; `skip` names controls left out (and items
    // whose inside is left out); `last` names controls clicked after the
    // others, since their action takes the page's controls away (a cast in
    // place, 重新排盘).
    struct Situation {
        QString name;
        int serviceMode = 0;
        std::function<QQuickItem*(ClickFocusTest&)> reach;
        QStringList skip = {};
        QStringList last = {};
        // What the service holds before the application starts.
        std::function<void(FakeService&)> serve = {};
        // Areas that take a press and do nothing with it (a click there is
        // a click on empty space); the controls inside them are clicked.
        QStringList passive = {};
    };
    Situations<Situation> situations;
    // Where each group of situations ends in `situations`.
    qsizetype inputEnd = 0;
    qsizetype pushedEnd = 0;
    qsizetype inPlaceEnd = 0;
    qsizetype railEnd = 0;

    void addSituations();

    // The controls of `area` a click uses, in the order they are clicked.
    QList<QPointer<QQuickItem>> controlsIn(QQuickItem* area, const Situation& s) const
    {
        QStringList skip = s.skip;
        // Veils and drag handles take presses but are no controls; a back
        // arrow leaves the page.
        skip << QStringLiteral("bandVeil") << QStringLiteral("lockVeil") << QStringLiteral("qimenVeil")
             << QStringLiteral("dragHandle") << QStringLiteral("backButton") << QStringLiteral("chartBackButton");
        QList<QPointer<QQuickItem>> first;
        QList<QPointer<QQuickItem>> after;
        for (QQuickItem* t : clickTargets(app->window, skip)) {
            if (!area->isAncestorOf(t) || isEditableText(t) || s.passive.contains(t->objectName()))
                continue;
            (s.last.contains(t->objectName()) ? after : first) << t;
        }
        return first + after;
    }

    // The row's situation reached, and every control of its page clicked.
    void everyControlKeepsTheFocus()
    {
        QFETCH(QString, situation);
        const Situation& s = situations.named(situation);
        if (s.serve)
            s.serve(service);
        startApp(s.serviceMode);
        QPointer<QQuickItem> area = s.reach(*this);
        QVERIFY2(area, "the page did not show");
        QVERIFY(app->settle());
        const QList<QPointer<QQuickItem>> controls = controlsIn(area, s);
        QVERIFY(!controls.isEmpty());
        QStringList faults;
        int clicked = 0;
        for (const QPointer<QQuickItem>& control : controls) {
            if (!area || !area->isVisible()) {
                area = s.reach(*this);
                QVERIFY2(area, "the page did not show again");
                QVERIFY(app->settle());
            }
            if (!shownIn(control, app->window) || !scrollIntoView(control) || !app->settle())
                continue;
            bool field = false;
            const QString fault = clickAndCheck(control, field);
            // A field's margin that gives the field the focus: a field.
            if (!field)
                ++clicked;
            if (!fault.isEmpty())
                faults << describeItem(control) + QStringLiteral(": ") + fault;
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(clicked > 0);
        // One line each: a failure's message is cut short.
        reportFaults(faults);
    }

    // Clicks `control`, closes what it opened, and checks where the focus is
    // and what Tab and Shift+Tab do from there; empty when all is right.
    // `field` tells a click area that gave a text field the focus (the
    // field's margin), which is left there.
    QString clickAndCheck(QQuickItem* control, bool& field)
    {
        const RowContext context = openerContext(*app);
        const QList<QObject*> popupsBefore = openPopups(app->window);
        const int depth = app->navigator()->depth();
        QPointer<QQuickItem> guard(control);
        QPointer<QQuickItem> page = app->topPage();
        QTest::mouseClick(app->window, Qt::LeftButton, {}, sceneRectOf(control).center().toPoint());
        if (!app->settle())
            return QStringLiteral("the window did not come to rest");
        // What the click opened, closed again.
        for (QObject* popup : openPopups(app->window)) {
            if (popupsBefore.contains(popup))
                continue;
            if (const QString fault = closeOpened(context, popup, Closing::Escape); !fault.isEmpty())
                return fault;
        }
        if (app->navigator()->depth() > depth) {
            if (const QString fault = closeOpened(context, app->topPage(), Closing::Back); !fault.isEmpty())
                return fault;
        }
        if (!app->settle())
            return QStringLiteral("the window did not come to rest");
        if (app->topPage() != page)
            return QStringLiteral("the page beneath did not come back");
        // On the control, or on what took its place when its action hid or
        // disabled it.
        const bool stays = shownIn(guard, app->window);
        QQuickItem* holder = focused();
        field = isEditableText(holder) && holder != guard.data();
        if (field)
            return {};
        if (stays && !holdsControl(holder, guard))
            return QStringLiteral("after the click the focus is on %1").arg(describeItem(holder));
        if (const QString fault = focusFault(app->window); !fault.isEmpty())
            return QStringLiteral("after the click: ") + fault;
        if (QQuickItem* mark = shownFocusMark(app->window))
            return QStringLiteral("after the click a focus mark shows on %1 (the focus on %2)")
                .arg(describeItem(mark->parentItem()), describeItem(holder));
        // A control disabled for the time of its own action (保存 while it
        // saves) lent the focus to the next one, and gets it back once the
        // action ends, which may be only now: Tab goes on from where it
        // finds the focus.
        QPointer<QQuickItem> tabbedFrom;
        if (!step(true, &tabbedFrom))
            return QStringLiteral("Tab: the window did not come to rest");
        QPointer<QQuickItem> holderStop = focusStopOf(tabbedFrom);
        QQuickItem* next = focused();
        if (!next || focusStopOf(next) == holderStop.data())
            return QStringLiteral("Tab left the focus on %1").arg(describeItem(next));
        if (!markedAt(app->window, next))
            return QStringLiteral("after Tab no mark shows on %1").arg(describeItem(next));
        if (!step(false))
            return QStringLiteral("Shift+Tab: the window did not come to rest");
        QQuickItem* back = focused();
        // A group of radios is entered at its checked one: a radio whose
        // choice was taken back (a dialog's 取消) is not.
        const auto checkedInGroup = [&] {
            QQuickItem* group = focusStopOf(back);
            return guard && group && group->property("focusComposite").toBool() && group == focusStopOf(guard)
                   && back->property("checked").toBool() && !guard->property("checked").toBool();
        };
        const bool backOn = stays ? holdsControl(back, guard) || checkedInGroup() : focusStopOf(back) == holderStop.data();
        if (!backOn)
            return QStringLiteral("Tab went to %1, Shift+Tab to %2").arg(describeItem(next), describeItem(back));
        if (!markedAt(app->window, back))
            return QStringLiteral("after Shift+Tab no mark shows on %1").arg(describeItem(back));
        return {};
    }

    // ---- reaching the pages ----

    // The module tab's input page in the current service mode, and the
    // visible item named `segment` clicked on it (a mode of its own).
    static QQuickItem* inputPage(ClickFocusTest& t, const QString& tab, const QString& panel, const QString& mode)
    {
        QQuickItem* page = visibleNamed(t.app->topPage(), QStringLiteral("moduleTab_") + tab);
        if (!page || !visibleNamed(page, panel))
            t.app->openModuleTab(tab, panel, page);
        if (!page)
            return nullptr;
        if (!mode.isEmpty()) {
            QQuickItem* segment = locate(t.app->window, {.within = page->objectName(), .text = mode});
            while (segment && !segment->inherits("QQuickAbstractButton"))
                segment = segment->parentItem();
            if (!segment)
                return nullptr;
            t.clickOn(segment);
        }
        return page;
    }

    static QQuickItem* chartShown(ClickFocusTest& t, const QString& tab, const QString& panel, Shown shown)
    {
        return chartpages::showChartArea(*t.app, tab, panel, shown);
    }

    // A page of the home shell by its rail entry, then the rows of
    // `through` clicked in turn (each opening the next page).
    static QQuickItem* shellPage(ClickFocusTest& t, int entry, const QStringList& through = {})
    {
        for (int i = 0; i < 4 && t.app->navigator()->depth() > 1; ++i) {
            t.app->navigator()->pop();
            if (!t.app->settle())
                return nullptr;
        }
        if (!t.app->railPage(entry) || !t.app->settle())
            return nullptr;
        QQuickItem* page = visibleNamed(t.app->topPage(), QStringLiteral("entryPage%1").arg(entry));
        for (const QString& name : through) {
            QQuickItem* row = nullptr;
            if (!QTest::qWaitFor([&] { return (row = locate(t.app->window, {.name = name})); }, deadline()))
                return nullptr;
            t.clickOn(row);
            if (QTest::currentTestFailed())
                return nullptr;
            page = t.app->topPage();
        }
        return page;
    }

    // ---- the library ----

    // The library on the chip `chip`, its first page of `cases` answered.
    QQuickItem* libraryOn(const QString& chip, const Json& cases)
    {
        service.setDefaultReply(kCaseList, caseListReply(cases));
        QQuickItem* library = app->railPage(4);
        if (!library || !app->settle())
            return nullptr;
        QQuickItem* chipText = locate(app->window, {.within = QStringLiteral("chipRow"), .text = chip});
        QQuickItem* button = chipText;
        while (button && !button->inherits("QQuickAbstractButton"))
            button = button->parentItem();
        if (!button)
            return nullptr;
        const int asked = service.requestsTo(kCaseList);
        click(button);
        QQuickItem* list = findItemByName(library, QStringLiteral("caseList"));
        if (!list || !QTest::qWaitFor([&] { return service.requestsTo(kCaseList) > asked && app->settle()
                                                   && list->property("count").toInt() >= 20; }, deadline()))
            return nullptr;
        return library;
    }

    QQuickItem* rowOf(QQuickItem* library, int index) const
    {
        return visibleNamed(library, QStringLiteral("caseRow%1").arg(index));
    }

    // The row lies whole inside the list's view.
    static bool wholeInList(QQuickItem* list, QQuickItem* row)
    {
        if (!row)
            return false;
        const QRectF r = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
        return r.top() >= -0.5 && r.bottom() <= list->height() + 0.5;
    }

private slots:
    void initTestCase()
    {
        failOnQmlWarnings();
        QVERIFY(servedBy(service));
        for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")})
            QDesktopServices::setUrlHandler(scheme, &urls, "handle");
        QStandardPaths::setTestModeEnabled(true);
        addSituations();
    }
    void cleanupTestCase()
    {
        for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    void init() { failOnQmlWarnings(); }
    void cleanup()
    {
        app.reset();
        setTokenDecipher({});
        service.setDefaultReply(kCaseList, caseListReply(Json::array()));
    }

    void inputPageControlsKeepTheFocus_data() { situations.addRows(0, inputEnd); }
    void inputPageControlsKeepTheFocus() { everyControlKeepsTheFocus(); }
    void pushedChartControlsKeepTheFocus_data() { situations.addRows(inputEnd, pushedEnd); }
    void pushedChartControlsKeepTheFocus() { everyControlKeepsTheFocus(); }
    void inPlaceChartControlsKeepTheFocus_data() { situations.addRows(pushedEnd, inPlaceEnd); }
    void inPlaceChartControlsKeepTheFocus() { everyControlKeepsTheFocus(); }
    void railControlsKeepTheFocus_data() { situations.addRows(inPlaceEnd, railEnd); }
    void railControlsKeepTheFocus() { everyControlKeepsTheFocus(); }
    void shellControlsKeepTheFocus_data() { situations.addRows(railEnd, situations.size()); }
    void shellControlsKeepTheFocus() { everyControlKeepsTheFocus(); }

    // A click on empty space between two stops that follow each other, one
    // above the other, then Tab: the lower one, marked; the same click, then
    // Shift+Tab: the upper one. On five pages, the first few such pairs.
    void emptySpaceThenTab_data()
    {
        QTest::addColumn<QString>("page");
        for (const char* page : {"六壬 input", "八字 input", "rail 奇门", "account", "function settings"})
            QTest::newRow(page) << QString::fromUtf8(page);
    }
    void emptySpaceThenTab()
    {
        QFETCH(QString, page);
        startApp(0);
        QQuickItem* area = nullptr;
        if (page == u"六壬 input")
            area = inputPage(*this, QStringLiteral("六壬"), QStringLiteral("inputPage"), {});
        else if (page == u"八字 input")
            area = inputPage(*this, QStringLiteral("八字"), QStringLiteral("inputForm"), {});
        else if (page == u"rail 奇门")
            area = shellPage(*this, 3);
        else if (page == u"account")
            area = shellPage(*this, 0);
        else
            area = shellPage(*this, 0, {QStringLiteral("functionSettingsRow")});
        QVERIFY(area);
        QVERIFY(app->settle());
        // The page's stops in Tab order, from its first.
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(4, app->window->height() - 4));
        QList<QPointer<QQuickItem>> stops;
        for (int i = 0; i < 120; ++i) {
            QVERIFY(step(true));
            QQuickItem* stop = focusStopOf(focused());
            if (!stop || (!stops.isEmpty() && stop == stops.constFirst()))
                break;
            if (area->isAncestorOf(stop) && !stops.contains(stop))
                stops << stop;
        }
        const QList<QQuickItem*> targets = clickTargets(app->window);
        const auto onControl = [&](QPointF at) {
            for (QQuickItem* t : targets) {
                if (sceneRectOf(t).adjusted(-2, -2, 2, 2).contains(at))
                    return true;
            }
            for (const auto& s : std::as_const(stops)) {
                if (s && sceneRectOf(s).adjusted(-2, -2, 2, 2).contains(at))
                    return true;
            }
            return false;
        };
        // The middle of the empty space between the two, where it is in
        // the window now (a Tab may have scrolled the page).
        const auto gapBetween = [&](QQuickItem* upper, QQuickItem* lower) -> std::optional<QPointF> {
            const QRectF a = sceneRectOf(upper);
            const QRectF b = sceneRectOf(lower);
            const qreal left = std::max(a.left(), b.left());
            const qreal right = std::min(a.right(), b.right());
            if (b.top() - a.bottom() < 6 || right - left < 4 || !wholeInView(upper) || !wholeInView(lower))
                return std::nullopt;
            const QPointF at((left + right) / 2, (a.bottom() + b.top()) / 2);
            if (onControl(at) || !QRectF(QPointF(0, 0), app->window->size()).adjusted(2, 2, -2, -2).contains(at))
                return std::nullopt;
            return at;
        };
        int pairs = 0;
        for (qsizetype i = 0; i + 1 < stops.size() && pairs < 3; ++i) {
            QQuickItem* upper = stops.at(i);
            QQuickItem* lower = stops.at(i + 1);
            if (!upper || !lower || !gapBetween(upper, lower))
                continue;
            ++pairs;
            const QString what = describeItem(upper) + QStringLiteral(" / ") + describeItem(lower);
            QTest::mouseClick(app->window, Qt::LeftButton, {}, gapBetween(upper, lower)->toPoint());
            QVERIFY(app->settle());
            QVERIFY2(!shownFocusMark(app->window), qPrintable(what + QStringLiteral(": a mark after the click")));
            QVERIFY(step(true));
            QVERIFY2(focusStopOf(focused()) == lower,
                     qPrintable(what + QStringLiteral(": Tab went to ") + describeItem(focused())));
            QVERIFY2(markedAt(app->window, focused()), qPrintable(what));
            const std::optional<QPointF> again = gapBetween(upper, lower);
            QVERIFY2(again, qPrintable(what + QStringLiteral(": the space between went out of sight")));
            QTest::mouseClick(app->window, Qt::LeftButton, {}, again->toPoint());
            QVERIFY(app->settle());
            QVERIFY(step(false));
            QVERIFY2(focusStopOf(focused()) == upper,
                     qPrintable(what + QStringLiteral(": Shift+Tab went to ") + describeItem(focused())));
            QVERIFY2(markedAt(app->window, focused()), qPrintable(what));
        }
        QVERIFY2(pairs > 0, "no two stops with empty space between them");
    }

    // The rail's 六爻, 六壬 and 奇门 pages: 立即起卦 / 立即起课 / 立即排盘 by a
    // click and by Enter. The chart shows and the focus is on the page's
    // first stop (奇门, 六爻: 重置, the cast button being disabled), marked
    // after Enter; Tab goes on inside the page, marked; the keys a user goes
    // on with open no link and save nothing.
    void railCastFocusesThePage_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("byKey");
        for (const auto& r : chartpages::kRailCharts) {
            for (const bool byKey : {false, true}) {
                QTest::newRow(qPrintable(QString::fromUtf8(r.name) + (byKey ? " by Enter" : " by a click")))
                    << r.entry << byKey;
            }
        }
    }
    void railCastFocusesThePage()
    {
        QFETCH(int, entry);
        QFETCH(bool, byKey);
        startApp(0);
        QQuickItem* cast = chartpages::showRailChart(*app, entry, false);
        QVERIFY(cast);
        QQuickItem* page = visibleNamed(app->topPage(), QStringLiteral("entryPage%1").arg(entry));
        QVERIFY(page);
        QQuickItem* reset = visibleNamed(page, QStringLiteral("resetButton"));
        QVERIFY(reset);
        if (byKey) {
            QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(110, 50));
            QVERIFY(tabTo(cast, 30));
            key(Qt::Key_Return);
        } else {
            click(cast);
        }
        const auto saves = [this] {
            return service.requestsTo(QStringLiteral("/tessorCase/insertTessorCase"))
                   + service.requestsTo(QStringLiteral("/tessorCase/updateTessorCase"));
        };
        const int savedBefore = saves();
        // Cast: 六壬's button stays enabled, its lesson shows.
        QTRY_VERIFY_WITH_TIMEOUT(app->settle()
                                     && (entry == 2 ? visibleNamed(page, QStringLiteral("lessonLink")) != nullptr
                                                    : !cast->isEnabled()),
                                 deadline());
        QTRY_VERIFY2_WITH_TIMEOUT(app->settle() && focused() && page->isAncestorOf(focused()) && focused()->isEnabled(),
                                  qPrintable(QStringLiteral("on ") + describeItem(focused())), deadline());
        QQuickItem* first = focused();
        QVERIFY2(focusFault(app->window).isEmpty(), qPrintable(focusFault(app->window)));
        QCOMPARE(shownFocusMark(app->window) != nullptr, byKey);
        if (entry == 3)
            QCOMPARE(focusStopOf(first), reset);
        // The page's first stop: Shift+Tab leaves the page.
        QVERIFY(step(false));
        QVERIFY2(!page->isAncestorOf(focused()), qPrintable(describeItem(focused())));
        QVERIFY(step(true));
        QCOMPARE(focusStopOf(focused()), focusStopOf(first));
        QVERIFY(step(true));
        QVERIFY2(page->isAncestorOf(focused()), qPrintable(describeItem(focused())));
        int marks = 0;
        shownFocusMark(app->window, &marks);
        QVERIFY2(markedAt(app->window, focused()),
                 qPrintable(describeItem(focused()) + QStringLiteral(", marks shown: %1").arg(marks)));
        // The keys a user goes on with.
        const qsizetype opened = urls.urls.size();
        for (const auto& [k, shift] : {std::pair{Qt::Key_Backtab, true}, std::pair{Qt::Key_Return, false},
                                       std::pair{Qt::Key_Backtab, true}, std::pair{Qt::Key_Return, false}}) {
            key(k, shift ? Qt::ShiftModifier : Qt::NoModifier);
            QVERIFY(app->settle());
        }
        QCOMPARE(urls.urls.size(), opened);
        QCOMPARE(saves(), savedBefore);
    }

    // The library on the 梅花 and 笔记 chips, 25 cases each, pushed mode: the
    // 9th row reached by Down, Enter opens its page; the page closed by
    // Enter on its back arrow gives the focus back to that row, marked, whole
    // in view; closed by a click on the arrow, unmarked. Pictured in both
    // themes.
    void libraryBackFindsItsRow_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("backByKey");
        QTest::addColumn<bool>("dark");
        for (const auto& [chip, kind] : {std::pair{"梅花", 3}, std::pair{"笔记", 0}}) {
            for (const bool byKey : {true, false}) {
                for (const bool dark : {false, true}) {
                    QTest::newRow(qPrintable(QString::fromUtf8(chip) + (byKey ? " back by Enter" : " back by a click")
                                             + (dark ? " dark" : " light")))
                        << QString::fromUtf8(chip) << kind << byKey << dark;
                }
            }
        }
    }
    void libraryBackFindsItsRow()
    {
        QFETCH(QString, chip);
        QFETCH(int, kind);
        QFETCH(bool, backByKey);
        QFETCH(bool, dark);
        startApp(0, dark);
        answerStoredCase(service, kind);
        QQuickItem* library = libraryOn(chip, casesOf(kind, 25, kind == 0 ? "笔记问事" : "梅花问事"));
        QVERIFY(library);
        QQuickItem* list = findItemByName(library, QStringLiteral("caseList"));
        QVERIFY(list);
        // From a click on the library's header to the list, then Down ×8.
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(300, 24));
        QVERIFY(tabTo(list, 12));
        for (int i = 0; i < 8; ++i)
            key(Qt::Key_Down);
        QPointer<QQuickItem> row;
        QTRY_VERIFY_WITH_TIMEOUT((row = rowOf(library, 8)) && (row->isAncestorOf(focused()) || row == focused()),
                                 deadline());
        QVERIFY(app->settle());
        QQuickItem* home = app->topPage();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(app->settle() && app->topPage() != home, deadline());
        QQuickItem* back = visibleNamed(app->topPage(), QStringLiteral("chartBackButton"));
        if (!back)
            back = visibleNamed(app->topPage(), QStringLiteral("backButton"));
        QVERIFY(back);
        if (backByKey) {
            QVERIFY(tabTo(back, 40));
            key(Qt::Key_Return);
        } else {
            click(back);
        }
        QTRY_VERIFY_WITH_TIMEOUT(app->topPage() == home, deadline());
        QVERIFY(app->settle());
        QTRY_VERIFY2_WITH_TIMEOUT((row = rowOf(library, 8)) && (row == focused() || row->isAncestorOf(focused())),
                                  qPrintable(QStringLiteral("on ") + describeItem(focused())), deadline());
        QVERIFY(app->settle());
        QVERIFY(wholeInList(list, row));
        QCOMPARE(shownFocusMark(app->window) != nullptr, backByKey);
        if (backByKey)
            QVERIFY(row->isAncestorOf(shownFocusMark(app->window)));
        QVERIFY(app->saveScreenshot(QStringLiteral("click-focus-library-back-%1-%2-%3.png")
                                        .arg(kind, 0, 10)
                                        .arg(backByKey ? "enter" : "click", dark ? "dark" : "light")));
        // Up goes on from that row.
        key(Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(library, 7) && (rowOf(library, 7)->isAncestorOf(focused())
                                                       || rowOf(library, 7) == focused()), deadline());
    }

    // A click on a row of the library makes it the current row, unmarked; a
    // click on the back arrow of the page it opened gives the focus back to
    // it, unmarked; Down then marks the row below.
    void libraryRowClickIsTheCurrentRow()
    {
        startApp(0);
        answerStoredCase(service, 3);
        QQuickItem* library = libraryOn(QStringLiteral("梅花"), casesOf(3, 25, "梅花问事"));
        QVERIFY(library);
        QQuickItem* tile = visibleNamed(library, QStringLiteral("caseTile3"));
        QVERIFY(tile);
        QQuickItem* home = app->topPage();
        click(tile);
        QTRY_VERIFY_WITH_TIMEOUT(app->settle() && app->topPage() != home, deadline());
        QQuickItem* back = visibleNamed(app->topPage(), QStringLiteral("chartBackButton"));
        QVERIFY(back);
        click(back);
        QTRY_VERIFY_WITH_TIMEOUT(app->topPage() == home, deadline());
        QVERIFY(app->settle());
        QQuickItem* row = rowOf(library, 3);
        QTRY_VERIFY2_WITH_TIMEOUT(row && (row == focused() || row->isAncestorOf(focused())),
                                  qPrintable(QStringLiteral("on ") + describeItem(focused())), deadline());
        QVERIFY(!shownFocusMark(app->window));
        key(Qt::Key_Down);
        QQuickItem* below = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((below = rowOf(library, 4)) && below->isAncestorOf(shownFocusMark(app->window)),
                                 deadline());
    }

    // Rows of the library's notes deleted, and the row at the top of the
    // list stands whole at its top edge, wherever the rows stood:
    // - a search (标题2) leaves 10 rows, the top two (笔记标题28 and 27)
    //   ticked by keys and deleted by keys: the list shrinks to its end by
    //   itself, and the 没有更多 it brings does not move it;
    // - 40 rows scrolled down by keys until the top row is cut by the edge,
    //   the 11th ticked by Space and deleted by keys;
    // - 40 rows turned by the wheel to their end, 没有更多 in sight, the last
    //   ticked and deleted by clicks.
    void libraryDeleteByKeysKeepsTheTopRowWhole_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("top two of a search") << QStringLiteral("标题2") << QList<int>{0, 1} << true;
        QTest::newRow("middle") << QString() << QList<int>{10} << true;
        QTest::newRow("end, 没有更多 in sight") << QString() << QList<int>{39} << false;
    }
    void libraryDeleteByKeysKeepsTheTopRowWhole()
    {
        QFETCH(QString, search);
        QFETCH(QList<int>, ticked);
        QFETCH(bool, byKeys);
        startApp(0);
        const Json notes = casesOf(0, search.isEmpty() ? 40 : 28, "笔记问事");
        QQuickItem* library = libraryOn(QStringLiteral("笔记"), notes);
        QVERIFY(library);
        QQuickItem* list = findItemByName(library, QStringLiteral("caseList"));
        QQuickItem* deleteMode = visibleNamed(library, QStringLiteral("deleteModeAction"));
        QVERIFY(list && deleteMode);
        // The rows shown: every note, or the search's matches, the latest
        // written first.
        Json shown = search.isEmpty() ? notes : Json::array();
        if (!search.isEmpty()) {
            for (int i = int(notes.size()) - 1; i >= 0; --i) {
                const Json& note = notes[std::size_t(i)];
                if (QString::fromStdString(note["caseInfo"]["title"].get<std::string>()).contains(search))
                    shown.push_back(note);
            }
            service.setDefaultReply(kCaseList, caseListReply(shown));
            clickOn(visibleNamed(library, QStringLiteral("searchField")));
            for (QChar c : search)
                QTest::sendKeyEvent(QTest::Click, app->window, Qt::Key_unknown, QString(c), Qt::NoModifier);
            const int asked = service.requestsTo(kCaseList);
            key(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(service.requestsTo(kCaseList) > asked && app->settle()
                                         && list->property("count").toInt() == int(shown.size()),
                                     deadline());
            QCOMPARE(int(shown.size()), 10);
        }
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(300, 24));
        QVERIFY(tabTo(deleteMode, 6));
        key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(visibleNamed(library, QStringLiteral("confirmDeleteAction")), deadline());
        if (byKeys) {
            // Into the list on its first row, then down to each row ticked.
            QVERIFY(tabTo(list, 8));
            int at = 0;
            for (int row : ticked) {
                for (; at < row; ++at)
                    key(Qt::Key_Down);
                QVERIFY(app->settle());
                key(Qt::Key_Space);
            }
        } else {
            // The wheel turned over the list until 没有更多 shows below its
            // last row.
            const auto footerInSight = [&] {
                QQuickItem* footer = visibleNamed(library, QStringLiteral("footerText"));
                return footer && footer->property("text").toString() == u"没有更多"
                    && footer->mapToItem(list, QPointF(0, footer->height())).y() <= list->height() + 0.5;
            };
            const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
            for (int turn = 0; turn < 40 && !footerInSight(); ++turn) {
                QWheelEvent wheel(at, app->window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                // Notches 100 ms apart, as a hand turns them.
                wheel.setTimestamp(ulong(1000 + 100 * turn));
                QGuiApplication::sendEvent(app->window, &wheel);
                QTRY_VERIFY_WITH_TIMEOUT(!list->property("moving").toBool(), deadline());
            }
            QTRY_VERIFY_WITH_TIMEOUT(footerInSight(), deadline());
            QVERIFY(app->settle());
            for (int row : ticked)
                clickOn(visibleNamed(library, QStringLiteral("tick%1").arg(row)));
        }
        QVERIFY(app->settle());
        // The service holds the rows that stay from then on.
        Json kept = Json::array();
        for (int i = 0; i < int(shown.size()); ++i) {
            if (!ticked.contains(i))
                kept.push_back(shown[std::size_t(i)]);
        }
        service.setDefaultReply(kCaseList, caseListReply(kept));
        QQuickItem* confirm = visibleNamed(library, QStringLiteral("confirmDeleteAction"));
        QVERIFY(confirm);
        const int deletes = service.requestsTo(QStringLiteral("/tessorCase/deleteTessorCaseBatch"));
        press(confirm, byKeys, false, 8);
        QQuickItem* accept = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((accept = locate(app->window, {.name = QStringLiteral("dialogConfirm")})), deadline());
        QVERIFY(app->settle());
        press(accept, byKeys, true, 3);
        QTRY_VERIFY_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/tessorCase/deleteTessorCaseBatch")) > deletes,
                                 deadline());
        QTRY_VERIFY_WITH_TIMEOUT(app->settle() && list->property("count").toInt() == int(kept.size()), deadline());
        // The top row: the first whose bottom is below the list's top edge.
        const auto topRowY = [&] {
            for (int row = 0; row < int(kept.size()); ++row) {
                QQuickItem* shownRow = rowOf(library, row);
                if (!shownRow)
                    continue;
                const qreal y = shownRow->mapToItem(list, QPointF(0, 0)).y();
                if (y + shownRow->height() > 0.5)
                    return y;
            }
            return qreal(-1);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(topRowY()) < 0.5,
                                  qPrintable(QStringLiteral("the top row at %1").arg(topRowY())), deadline());
        // Nothing moves it after: the footer's answer to the list's end came
        // and went within the wait above, or comes now.
        QVERIFY(app->settle());
        QVERIFY2(qAbs(topRowY()) < 0.5, qPrintable(QStringLiteral("the top row moved to %1").arg(topRowY())));
        QVERIFY(app->saveScreenshot(QStringLiteral("click-focus-library-after-delete-%1.png")
                                        .arg(QString::fromUtf8(QTest::currentDataTag()).section(u',', 0, 0).replace(u' ', u'-'))));
    }

    // The BaZi form pushed: Tab to 性别, Right to 女, Enter (the form's
    // Shortcut casts): the chart is pushed; Enter on its back arrow: the
    // focus on 女, marked.
    void baZiEnterOnARadioComesBackToIt()
    {
        startApp(0);
        QQuickItem* page = inputPage(*this, QStringLiteral("八字"), QStringLiteral("inputForm"), {});
        QVERIFY(page);
        QQuickItem* female = nullptr;
        for (QQuickItem* item : page->findChildren<QQuickItem*>()) {
            if (item->property("label").toString() == u"女" && item->property("value").isValid() && item->isVisible())
                female = item;
        }
        QVERIFY(female);
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(1270, 200));
        QVERIFY(tabTo(focusStopOf(female), 30));
        for (int i = 0; i < 3 && focused() != female; ++i)
            key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), female, deadline());
        QQuickItem* home = app->topPage();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(app->settle() && app->topPage() != home, deadline());
        QQuickItem* back = visibleNamed(app->topPage(), QStringLiteral("chartBackButton"));
        QVERIFY(back);
        QVERIFY(tabTo(back, 40));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(app->topPage() == home, deadline());
        QVERIFY(app->settle());
        QTRY_COMPARE_WITH_TIMEOUT(focused(), female, deadline());
        QVERIFY(female->isAncestorOf(shownFocusMark(app->window)));
    }

    // Pictures in both themes: a mode segment clicked, then Tab; a chip of
    // the library clicked, then Tab. The clicked control holds the focus
    // unmarked, and Tab marks the stop after it.
    void clickThenTabPictured_data() { addBoolRows("dark", "light", "dark"); }
    void clickThenTabPictured()
    {
        QFETCH(bool, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        startApp(0, dark);
        // 六壬: 报数, then Tab: the number field of the 报数 row.
        QQuickItem* page = inputPage(*this, QStringLiteral("六壬"), QStringLiteral("inputPage"), QStringLiteral("报数"));
        QVERIFY(page);
        QQuickItem* segment = focused();
        QVERIFY(segment && segment->property("text").toString() == u"报数");
        QVERIFY(!shownFocusMark(app->window));
        QVERIFY(step(true));
        QVERIFY(markedAt(app->window, focused()));
        QVERIFY2(visibleNamed(page, QStringLiteral("numberHint"))
                     && holdsControl(focused(), visibleNamed(page, QStringLiteral("numberHint"))),
                 qPrintable(describeItem(focused())));
        QVERIFY(app->saveScreenshot(QStringLiteral("click-focus-segment-tab-%1.png").arg(theme)));
        // The library: 梅花, then Tab: the list's first row.
        QQuickItem* library = libraryOn(QStringLiteral("梅花"), casesOf(3, 25, "梅花问事"));
        QVERIFY(library);
        QQuickItem* chip = focused();
        QVERIFY(chip && findItemByName(library, QStringLiteral("chipRow"))->isAncestorOf(chip));
        QVERIFY(!shownFocusMark(app->window));
        QVERIFY(step(true));
        QVERIFY2(rowOf(library, 0) && rowOf(library, 0)->isAncestorOf(shownFocusMark(app->window)),
                 qPrintable(describeItem(focused())));
        QVERIFY(app->saveScreenshot(QStringLiteral("click-focus-chip-tab-%1.png").arg(theme)));
    }
};

// Every page a click can use controls on, by the user's way there.
void ClickFocusTest::addSituations()
{
    const QStringList cast = {QStringLiteral("castButton")};
    // The module tabs' input pages, in both service modes, and the modes of
    // their own (a segment clicked) in the regular one.
    struct Modes {
        const char* tab;
        const char* panel;
        QStringList modes;
    };
    const Modes inputs[] = {
        {"梅花", "inputPage", {QStringLiteral("时分"), QStringLiteral("两数"), QStringLiteral("三数"), QStringLiteral("自选")}},
        {"六壬", "inputPage", {QStringLiteral("干支"), QStringLiteral("报数")}},
        {"奇门", "inputPage", {}},
        {"六爻", "inputPage", {QStringLiteral("自选"), QStringLiteral("摇币")}},
        {"八字", "inputForm", {}},
        {"金口", "inputPage", {QStringLiteral("干支"), QStringLiteral("报数")}},
    };
    for (const Modes& m : inputs) {
        const QString tab = QString::fromUtf8(m.tab);
        const QString panel = QString::fromLatin1(m.panel);
        for (const int mode : {0, 1}) {
            situations << Situation{tab + (mode ? QStringLiteral(" input in place") : QStringLiteral(" input pushed")), mode,
                                    [tab, panel](ClickFocusTest& t) { return inputPage(t, tab, panel, {}); }, {}, cast};
        }
        for (const QString& segment : m.modes) {
            situations << Situation{tab + QStringLiteral(" input ") + segment, 0,
                                    [tab, panel, segment](ClickFocusTest& t) { return inputPage(t, tab, panel, segment); },
                                    {}, cast};
        }
    }
    inputEnd = situations.size();
    for (const auto& m : chartpages::kModules) {
        const QString tab = QString::fromUtf8(m.tab);
        const QString panel = QString::fromUtf8(m.panel);
        situations << Situation{tab + QStringLiteral(" chart pushed"), 0,
                                [tab, panel](ClickFocusTest& t) { return chartShown(t, tab, panel, Shown::Pushed); }};
    }
    pushedEnd = situations.size();
    for (const auto& m : chartpages::kModules) {
        const QString tab = QString::fromUtf8(m.tab);
        const QString panel = QString::fromUtf8(m.panel);
        situations << Situation{tab + QStringLiteral(" chart in place"), 1,
                                [tab, panel](ClickFocusTest& t) { return chartShown(t, tab, panel, Shown::InPlace); },
                                {}, {QStringLiteral("recastButton")}};
    }
    inPlaceEnd = situations.size();
    for (const auto& r : chartpages::kRailCharts) {
        const int entry = r.entry;
        for (const bool casted : {false, true}) {
            situations << Situation{QStringLiteral("rail ") + QString::fromUtf8(r.name) + (casted ? " cast" : ""), 0,
                                    [entry, casted](ClickFocusTest& t) -> QQuickItem* {
                                        QQuickItem* page = visibleNamed(t.app->topPage(),
                                                                        QStringLiteral("entryPage%1").arg(entry));
                                        if (!page && !chartpages::showRailChart(*t.app, entry, casted))
                                            return nullptr;
                                        return visibleNamed(t.app->topPage(), QStringLiteral("entryPage%1").arg(entry));
                                    },
                                    {}, casted ? QStringList{QStringLiteral("resetButton")} : cast};
        }
    }
    // The rail's entries and footer, and the module tab bar.
    situations << Situation{QStringLiteral("rail and footer"), 0,
                            [](ClickFocusTest& t) { return t.app->topPage(); },
                            {QStringLiteral("pageView")}};
    situations << Situation{QStringLiteral("module tab bar"), 0, [](ClickFocusTest& t) -> QQuickItem* {
                                QQuickItem* page = nullptr;
                                t.app->openModuleTab(QStringLiteral("日历"), QStringLiteral("dayGrid"), page);
                                return page ? findItemByName(t.app->topPage(), QStringLiteral("moduleTabBar")) : nullptr;
                            }};
    railEnd = situations.size();

    // The account page and the pages it opens.
    situations << Situation{QStringLiteral("account"), 0, [](ClickFocusTest& t) { return shellPage(t, 0); }};
    for (const auto& [name, through] :
         {std::pair{"function settings", QStringList{QStringLiteral("functionSettingsRow")}},
          std::pair{"service mode", QStringList{QStringLiteral("functionSettingsRow"), QStringLiteral("row_serviceMode")}},
          std::pair{"trigram colours", QStringList{QStringLiteral("functionSettingsRow"), QStringLiteral("row_trigramColours")}},
          std::pair{"module settings", QStringList{QStringLiteral("moduleSettingsRow")}},
          std::pair{"about", QStringList{QStringLiteral("aboutRow")}},
          std::pair{"avatar", QStringList{QStringLiteral("avatarRow")}},
          std::pair{"reset password", QStringList{QStringLiteral("resetRow")}},
          std::pair{"delete account", QStringList{QStringLiteral("deleteRow")}}}) {
        const QStringList rows = through;
        situations << Situation{QString::fromUtf8(name), 0, [rows](ClickFocusTest& t) { return shellPage(t, 0, rows); }};
    }
    // A service mode's row only logs a tap; its radio chooses.
    for (Situation& s : situations) {
        if (s.name == QStringLiteral("service mode"))
            s.passive = {QStringLiteral("modeRow0"), QStringLiteral("modeRow1")};
    }
    situations << Situation{QStringLiteral("calendar"), 0, [](ClickFocusTest& t) { return shellPage(t, 5); }};
    // The case library with a case of each kind, and the pages it opens.
    const auto mixedCases = [](FakeService& service) {
        Json cases = Json::array();
        for (int kind = 0; kind < 7; ++kind) {
            Json one = casesOf(kind, 1, "问事").front();
            one["caseId"] = 100 + kind;
            cases.push_back(one);
        }
        service.setDefaultReply(kCaseList, caseListReply(cases));
    };
    situations << Situation{QStringLiteral("case library"), 0, [](ClickFocusTest& t) { return shellPage(t, 4); },
                            {}, {}, mixedCases};
    situations << Situation{QStringLiteral("note editor"), 0,
                            [](ClickFocusTest& t) { return shellPage(t, 4, {QStringLiteral("newNoteAction")}); },
                            {}, {}, mixedCases};
    situations << Situation{QStringLiteral("export"), 0,
                            [](ClickFocusTest& t) { return shellPage(t, 4, {QStringLiteral("exportAction")}); },
                            {}, {}, mixedCases};
}

QTEST_MAIN(ClickFocusTest)
#include "click_focus_test.moc"
