// Enter and Space held against pressed, at every stop of every page: the
// rail and its pages, each module's input page and chart (pushed in the
// regular mode, in place in the comparison one), the account pages logged
// out and in, 功能设置 and 卦象颜色, the library, the note editor, the share
// sheet and the popups with controls. The stops are the page's own Tab
// chain, collected by Tab from wherever the page opened with the focus, so a
// control added later is walked too.
//
// At each stop, from the state the page stands in: the key pressed (HeldKey,
// its repeats by timestamps), the window at rest, what a user sees read
// (S1); the repeats sent, the key still down, the window at rest, read again
// (S2). S2 must be S1: the route and depth, the open popups, the focus and
// the focused control's pressed and checked state, every readable value of
// the page and shared states (a chart's moment among them), the stored
// preferences, the clipboard, the files in the download folder, the requests
// the fake service received and the URLs handed to the desktop. Then the key
// is let go.
//
// Why that is the whole comparison: a short press is the press and its
// release. When the repeats between them change nothing (S2 == S1, the
// control still pressed as after the press), the release that ends the hold
// meets the same state as the release of a short press does, and does what
// it does; so the hold ends where one press ends. This holds for Space too,
// whose buttons click on the release: S2 == S1 says no repeat's release (the
// unmarked one with the next press's timestamp among them) clicked.
//
// Enter is not held in a multi-line field and Space in no text field: there
// the key types, and a held key types on (the guard in app_held_keys).

#include "AppFixture.h"
#include "ChartPages.h"
#include "Deadline.h"
#include "FakeService.h"
#include "FocusWalk.h"
#include "Faults.h"
#include "HeldKey.h"
#include "KeyStops.h"
#include "OpenerTables.h"
#include "QmlWarnings.h"
#include "RowOpening.h"
#include "ServedByFake.h"
#include "Situations.h"
#include "StateSnapshot.h"

#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "service/UserSessionController.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

using namespace ovantu;
using namespace ovantu::testsupport;
using chartpages::Shown;
using chartpages::visibleNamed;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;

namespace {

// The URLs the application hands to the desktop (a browser for a link).
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void handle(const QUrl& url) { opened << url; }
};

// How long a key is held: the first repeat 600 ms after the press, then
// one every 40 ms, the unmarked third pair among them.
constexpr int kHeldMs = 800;
// Longer than any timer a press starts on a page (the coins' shake runs
// 1.2 s).
constexpr int kPatientMs = 1500;

} // namespace

class HeldWalkTest : public QObject {
    Q_OBJECT

    FakeService service;
    std::unique_ptr<AppFixture> app;
    int appMode = -1;
    bool appLoggedIn = false;
    QTemporaryDir home;
    QString downloads;
    UrlSink urls;
    QStringList faults;
    int toastsShown = 0;

    // ---- the pages ----

    struct Situation {
        QString name;
        int serviceMode = 0;
        // The page's area (a page, a panel, an open popup's item), reached
        // as a user reaches it; null when it did not show.
        std::function<QQuickItem*(HeldWalkTest&)> reach;
        bool loggedIn = true;
        // An item of the area whose stops are another situation's.
        QString leaveOut = {};
        // The test function that walks it, each run as a part of its own.
        const char* part = nullptr;
    };
    Situations<Situation> situations;
    void addSituations();
    // The data rows of the running test function: its situations.
    void partRows()
    {
        QTest::addColumn<QString>("situation");
        for (const Situation& s : std::as_const(situations)) {
            if (qstrcmp(s.part, QTest::currentTestFunction()) == 0)
                QTest::newRow(qPrintable(s.name)) << s.name;
        }
    }
    // Marks the situations added since the last call as those of `part`.
    void endPart(const char* part)
    {
        for (Situation& s : situations) {
            if (!s.part)
                s.part = part;
        }
    }

    void startApp(int serviceMode, bool loggedIn)
    {
        if (app && appMode == serviceMode && appLoggedIn == loggedIn)
            return;
        app.reset();
        setTokenDecipher({});
        app = std::make_unique<AppFixture>();
        appMode = serviceMode;
        appLoggedIn = loggedIn;
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), serviceMode);
        if (loggedIn) {
            sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
            setTokenDecipher([](const QString& text) { return std::optional<QString>(text); });
        }
        QVERIFY(app->start());
        connect(sharedController<ToastService>(), &ToastService::shown, this, [this] { ++toastsShown; });
        QVERIFY(app->settle());
    }
    void restartApp()
    {
        app.reset();
        appMode = -1;
    }

    // Back to the home page: popups closed by Escape, pages popped by their
    // back arrows.
    bool backHome()
    {
        closePopups();
        for (int i = 0; i < 6 && app->navigator()->depth() > 1; ++i) {
            const int depth = app->navigator()->depth();
            QQuickItem* back = locate(app->window, {.name = QStringLiteral("chartBackButton")});
            if (!back)
                back = locate(app->window, {.name = QStringLiteral("backButton")});
            if (!back)
                return false;
            click(back);
            if (!QTest::qWaitFor([&] { return app->navigator()->depth() < depth && app->settle(); }, deadline()))
                return false;
        }
        return app->navigator()->depth() == 1;
    }
    void closePopups()
    {
        for (int i = 0; i < 4 && !openPopups(app->window).isEmpty(); ++i) {
            QTest::keyClick(app->window, Qt::Key_Escape);
            (void)app->settle();
        }
    }
    bool pressNamed(const ControlPlace& place)
    {
        QQuickItem* control = nullptr;
        if (!QTest::qWaitFor([&] { return (control = locate(app->window, place)) != nullptr; }, deadline()))
            return false;
        if (!scrollIntoView(control))
            return false;
        click(control);
        return app->settle();
    }

    static QQuickItem* inputPage(HeldWalkTest& t, const QString& tab, const QString& panel, const QString& mode)
    {
        QQuickItem* page = chartpages::showChart(*t.app, tab, panel, Shown::Input);
        if (!page)
            return nullptr;
        QQuickItem* tabPage = visibleNamed(t.app->topPage(), QStringLiteral("moduleTab_") + tab);
        if (!mode.isEmpty()) {
            QQuickItem* segment = locate(t.app->window, {.within = tabPage->objectName(), .text = mode});
            while (segment && !segment->inherits("QQuickAbstractButton"))
                segment = segment->parentItem();
            if (!segment)
                return nullptr;
            click(segment);
            if (!t.app->settle())
                return nullptr;
        }
        return tabPage;
    }
    static QQuickItem* chartPage(HeldWalkTest& t, const QString& tab, const QString& panel, Shown shown)
    {
        return chartpages::showChartArea(*t.app, tab, panel, shown);
    }
    // The rail's chart page of `entry`, cast by its button when `cast` (a
    // page cast before keeps its chart, and its button may stay enabled).
    static QQuickItem* railChart(HeldWalkTest& t, int entry, bool cast)
    {
        QQuickItem* page = nullptr;
        if (!cast) {
            if (!chartpages::showRailChart(*t.app, entry, false) || !t.app->settle())
                return nullptr;
        } else {
            if (!t.app->railPage(entry) || !t.app->settle())
                return nullptr;
            page = visibleNamed(t.app->topPage(), QStringLiteral("entryPage%1").arg(entry));
            QQuickItem* button = visibleNamed(page, QStringLiteral("castButton"));
            if (!button)
                return nullptr;
            if (button->isEnabled())
                click(button);
            if (!t.app->settle())
                return nullptr;
        }
        return visibleNamed(t.app->topPage(), QStringLiteral("entryPage%1").arg(entry));
    }
    // A page of the home shell by its rail entry, then the controls of
    // `through` clicked in turn (each opening the next page).
    static QQuickItem* shellPage(HeldWalkTest& t, int entry, const QList<ControlPlace>& through = {})
    {
        if (!t.app->settle() || !t.app->railPage(entry) || !t.app->settle())
            return nullptr;
        QQuickItem* page = visibleNamed(t.app->topPage(), QStringLiteral("entryPage%1").arg(entry));
        // Each row pushes its page.
        for (const ControlPlace& place : through) {
            const int depth = t.app->navigator()->depth();
            if (!t.pressNamed(place)
                || !QTest::qWaitFor([&] { return t.app->navigator()->depth() > depth && t.app->settle(); }, deadline()))
                return nullptr;
            page = t.app->topPage();
        }
        return page;
    }
    // A page of its own route, as the application opens it on a link.
    static QQuickItem* routePage(HeldWalkTest& t, const QString& route, const QList<ControlPlace>& through = {})
    {
        t.app->navigator()->start(route);
        if (!t.app->settle())
            return nullptr;
        for (const ControlPlace& place : through) {
            if (!t.pressNamed(place))
                return nullptr;
        }
        return t.app->topPage();
    }
    // The popup that `opener` opens on a page `page` reached; its item.
    static QQuickItem* popupOn(HeldWalkTest& t, const std::function<QQuickItem*(HeldWalkTest&)>& page,
                               const QList<ControlPlace>& openers)
    {
        if (!page(t))
            return nullptr;
        // A toast that comes or goes meanwhile (a choice stored) is no
        // popup the opener opened.
        const auto opened = [&t](const QList<QObject*>& before) {
            for (QObject* popup : openPopups(t.app->window)) {
                if (!before.contains(popup) && !isOfType(popup, QStringLiteral("ToastHost")))
                    return true;
            }
            return false;
        };
        for (const ControlPlace& opener : openers) {
            const QList<QObject*> before = openPopups(t.app->window);
            if (!t.pressNamed(opener) || !QTest::qWaitFor([&] { return opened(before) && t.app->settle(); }, deadline()))
                return nullptr;
        }
        return openPopupItem(t.app->window);
    }

    // The page of `s`, from wherever the window stands: back home first
    // (a fresh application when that fails, or when the situation wants
    // another mode or session).
    QQuickItem* reach(const Situation& s)
    {
        ++reaches;
        // A key may have ended the session (退出登录) or changed the mode.
        if (app && (!backHome() || sharedController<UserSessionController>()->isLoggedIn() != s.loggedIn))
            restartApp();
        startApp(s.serviceMode, s.loggedIn);
        if (QTest::currentTestFailed())
            return nullptr;
        service.setDefaultReply(kCaseList, caseListReply(caseRecords(7)));
        QQuickItem* area = s.reach(*this);
        if (!area && !QTest::currentTestFailed()) {
            // A page that does not show from where the window stood shows
            // in a fresh application.
            restartApp();
            startApp(s.serviceMode, s.loggedIn);
            service.setDefaultReply(kCaseList, caseListReply(caseRecords(7)));
            area = s.reach(*this);
        }
        return area && app->settle() ? area : nullptr;
    }

    // ---- the stops ----

    static bool within(const QQuickItem* item, const QQuickItem* area)
    {
        return item && area && (item == area || area->isAncestorOf(item));
    }
    // The page's Tab chain: Tab from where the focus stands, each stop inside
    // the area taken once, until the first comes round again.
    QList<QPointer<QQuickItem>> stopsIn(QQuickItem* area, const QString& leaveOut)
    {
        QQuickItem* outside = leaveOut.isEmpty() ? nullptr : findItemByName(area, leaveOut);
        QList<QPointer<QQuickItem>> stops;
        for (int i = 0; i < 160; ++i) {
            QTest::keyClick(app->window, Qt::Key_Tab);
            QQuickItem* stop = focusStopOf(app->window->activeFocusItem());
            if (!within(stop, area) || within(stop, outside))
                continue;
            if (!stops.isEmpty() && stops.constFirst() == stop)
                break;
            if (!stops.contains(stop))
                stops << stop;
        }
        return stops;
    }

    // ---- what a user sees ----

    struct Seen {
        QString route;
        int depth = 0;
        QList<QObject*> popups;
        QPointer<QQuickItem> focus;
        QVariantMap control;
        QList<QPointer<QObject>> states;
        QList<QVariantMap> values;
        QByteArray preferences;
        QString clipboard;
        QStringList files;
        QStringList requests;
        int urls = 0;
        int toasts = 0;
    };
    Seen seen()
    {
        Seen o;
        o.route = app->navigator()->currentPath();
        o.depth = app->navigator()->depth();
        // A toast comes and goes by itself: what a key made it say is
        // counted below.
        for (QObject* popup : openPopups(app->window)) {
            if (!isOfType(popup, QStringLiteral("ToastHost")))
                o.popups << popup;
        }
        o.focus = app->window->activeFocusItem();
        // The control's own state: a radio's or switch's tick, a button
        // still held down by the key.
        if (QQuickItem* stop = focusStopOf(o.focus)) {
            for (QQuickItem* i : {o.focus.data(), stop}) {
                for (const char* name : {"checked", "checkState", "down", "pressed", "text", "currentIndex", "value"}) {
                    const QVariant v = i->property(name);
                    if (v.isValid())
                        o.control.insert(QString::fromLatin1(i == stop ? "stop." : "") + QString::fromLatin1(name), v);
                }
            }
        }
        QObjectList all;
        settledetail::collect(app->window->contentItem(), all);
        for (QObject* object : all) {
            const QString type = QString::fromLatin1(object->metaObject()->className());
            if (type.endsWith(QStringLiteral("State")) && !type.startsWith(QStringLiteral("QQuick"))) {
                o.states << object;
                o.values << ovantu::testing::snapshotOf(object);
            }
        }
        for (QObject* shared : {static_cast<QObject*>(sharedController<BaseController>()),
                                static_cast<QObject*>(sharedController<SettingsController>())}) {
            o.states << shared;
            o.values << ovantu::testing::snapshotOf(shared);
        }
        PreferenceStore::instance().sync();
        QFile prefs(PreferenceStore::instance().filePath());
        if (prefs.open(QIODevice::ReadOnly))
            o.preferences = prefs.readAll();
        o.clipboard = QGuiApplication::clipboard()->text();
        for (const QFileInfo& f : QDir(downloads).entryInfoList(QDir::Files, QDir::Name))
            o.files << f.fileName() + u' ' + QString::number(f.size());
        for (const auto& r : service.requests())
            o.requests << QString::fromLatin1(r.method) + u' ' + r.path;
        o.urls = int(urls.opened.size());
        o.toasts = toastsShown;
        return o;
    }
    // How `after` differs from `before`, one line each.
    static QStringList differences(const Seen& before, const Seen& after)
    {
        QStringList out;
        if (after.route != before.route || after.depth != before.depth)
            out << QStringLiteral("the route is %1 (%2 deep), not %3 (%4 deep)")
                       .arg(after.route).arg(after.depth).arg(before.route).arg(before.depth);
        if (after.popups != before.popups)
            out << QStringLiteral("open: %1, not %2").arg(popupNames(after.popups), popupNames(before.popups));
        if (after.focus != before.focus)
            out << QStringLiteral("the focus is on %1, not %2").arg(nameOf(after.focus), nameOf(before.focus));
        else if (after.control != before.control) {
            for (auto it = before.control.cbegin(); it != before.control.cend(); ++it) {
                if (after.control.value(it.key()) != it.value())
                    out << QStringLiteral("the control's %1 is %2, not %3")
                               .arg(it.key(), after.control.value(it.key()).toString(), it.value().toString());
            }
        }
        for (int i = 0; i < before.states.size(); ++i) {
            const QPointer<QObject>& state = before.states.at(i);
            // A state is deleted some time after its page or panel went
            // (a popped page's, at the end of its exit): that it went says
            // nothing the route, the popups and the other states do not.
            if (!state)
                continue;
            const int at = int(after.states.indexOf(state));
            if (at < 0) {
                out << QStringLiteral("%1 left the window").arg(QString::fromLatin1(state->metaObject()->className()));
                continue;
            }
            for (auto it = before.values.at(i).cbegin(); it != before.values.at(i).cend(); ++it) {
                if (after.values.at(at).value(it.key()) != it.value())
                    out << QStringLiteral("%1.%2 changed").arg(QString::fromLatin1(state->metaObject()->className()), it.key());
            }
        }
        if (after.preferences != before.preferences)
            out << QStringLiteral("the stored preferences changed");
        if (after.clipboard != before.clipboard)
            out << QStringLiteral("the clipboard holds %1").arg(after.clipboard.left(40));
        if (after.files != before.files)
            out << QStringLiteral("the download folder holds %1, not %2")
                       .arg(after.files.join(QStringLiteral(", ")), before.files.join(QStringLiteral(", ")));
        if (after.requests != before.requests)
            out << QStringLiteral("the service received %1").arg(after.requests.mid(before.requests.size()).join(QStringLiteral(", ")));
        if (after.urls != before.urls)
            out << QStringLiteral("%1 URLs opened").arg(after.urls - before.urls);
        if (after.toasts != before.toasts)
            out << QStringLiteral("%1 toasts shown").arg(after.toasts - before.toasts);
        return out;
    }

    // What stands once a key's effects have all come: the window at rest
    // and read, again and again some event loop rounds later, until the
    // readings agree for `quietMs`. What a press starts may land after the
    // window first rests: a request reaches the fake service over the
    // loopback some rounds later and its answer later still, a share
    // picture is drawn in a frame of its own; a timer of the page's own (a
    // shake of the coins, the pause before a logout) ends later still, and
    // only the patient reading (see holdOn) waits for it.
    std::optional<Seen> stable(int quietMs = 0)
    {
        if (!app->settle())
            return std::nullopt;
        Seen last = seen();
        QElapsedTimer quiet;
        quiet.start();
        const int stepMs = quietMs > 0 ? 100 : 25;
        for (int i = 0; i < 20 + quietMs / stepMs * 3; ++i) {
            QTest::qWait(stepMs);
            if (!app->settle())
                return std::nullopt;
            Seen now = seen();
            if (!differences(last, now).isEmpty())
                quiet.restart();
            else if (quiet.elapsed() >= quietMs)
                return now;
            last = now;
        }
        return last;
    }




    // `key` held on the focused stop: S1 after the press, S2 after the
    // repeats (the key still down); the faults where they differ.
    //
    // The readings wait for what a press starts by the event loop; what a
    // page starts by a timer of its own ends later, and a reading taken
    // before it ends tells it apart from a repeat's doing by nothing. So a
    // stop whose readings differ is held once more, each reading then
    // taken only once nothing changed for longer than any such timer of
    // the application runs (kPatientMs): what differs then is the repeats'
    // doing.
    QStringList holdOn(int key, const QString& text, int quietMs = 0)
    {
        HeldKey held(app->window, key, text, Qt::NoModifier, HeldKey::Pace::Timestamps);
        held.press();
        const std::optional<Seen> once = stable(quietMs);
        if (!once) {
            held.repeatAndRelease(kHeldMs);
            return {QStringLiteral("the window did not come to rest after the press")};
        }
        held.repeat(kHeldMs);
        const std::optional<Seen> repeated = stable(quietMs);
        held.release();
        // The gate may hold that release a moment, to tell it from a
        // repeat's, until the next input: a modifier alone, which acts on
        // nothing, sends it on now, so that what it does ends here and not
        // in the situation that comes next.
        QTest::keyClick(app->window, Qt::Key_Shift);
        (void)stable(quietMs);
        if (!repeated)
            return {QStringLiteral("the window did not come to rest under the repeats")};
        return differences(*once, *repeated);
    }




    // Where the page of the situation stood once reached: its depth, and
    // whether its area is a popup.
    int baseDepth = 1;
    bool popupArea = false;
    int reaches = 0;

    QQuickItem* reachAndNote(const Situation& s)
    {
        QQuickItem* area = reach(s);
        if (area) {
            baseDepth = app->navigator()->depth();
            popupArea = openPopupItem(app->window) == area;
        }
        return area;
    }
    // Back to the page after a stop's key: what the key opened over it
    // closed (Escape, the back arrow); false when the page is not as it
    // stood and must be reached again.
    bool backToPage(QQuickItem* area)
    {
        if (!area || !area->isVisible())
            return false;
        if (popupArea)
            return openPopupItem(app->window) == area;
        closePopups();
        for (int i = 0; i < 3 && app->navigator()->depth() > baseDepth; ++i) {
            QQuickItem* back = locate(app->window, {.name = QStringLiteral("chartBackButton")});
            if (!back)
                back = locate(app->window, {.name = QStringLiteral("backButton")});
            if (!back)
                return false;
            const int depth = app->navigator()->depth();
            click(back);
            if (!QTest::qWaitFor([&] { return app->navigator()->depth() < depth && app->settle(); }, deadline()))
                return false;
        }
        return app->navigator()->depth() == baseDepth && openPopups(app->window).isEmpty() && area->isVisible();
    }

    // The page of the walk and its stops as they stand now.
    struct Walk {
        const Situation& situation;
        QPointer<QQuickItem> area;
        QList<QPointer<QQuickItem>> stops;
    };
    void reachAgain(Walk& w, bool fresh)
    {
        if (fresh)
            restartApp();
        w.area = reachAndNote(w.situation);
        w.stops = w.area ? stopsIn(w.area, w.situation.leaveOut) : QList<QPointer<QQuickItem>>{};
    }
    // The keys on the walk's stop `i`, the page brought back first (or
    // reached again); null when Tab does not reach it.
    QQuickItem* focusStop(Walk& w, int i)
    {
        const auto standing = [&] { return i < w.stops.size() && w.stops.at(i) && w.stops.at(i)->isVisible(); };
        if (!backToPage(w.area) || !standing())
            reachAgain(w, false);
        if (standing() && tabTo(app->window, w.stops.at(i)))
            return w.stops.at(i);
        // What an earlier stop did keeps this one from the keys (a cast's
        // veil): the page afresh.
        reachAgain(w, true);
        return standing() && tabTo(app->window, w.stops.at(i)) ? w.stops.at(i).data() : nullptr;
    }

    // Each stop of the situation's page, Enter held and Space held on it,
    // the page brought back (or reached again) before each.
    void walkSituation()
    {
        QFETCH(QString, situation);
        Walk w{situations.named(situation), nullptr, {}};
        reachAgain(w, false);
        if (w.stops.isEmpty())
            reachAgain(w, true);
        QVERIFY2(w.area, qPrintable(situation + QStringLiteral(": the page did not show")));
        QVERIFY2(!w.stops.isEmpty(), qPrintable(situation + QStringLiteral(": no stop")));
        QElapsedTimer took;
        took.start();
        reaches = 0;
        const int count = int(w.stops.size());
        for (int i = 0; i < count; ++i) {
            for (const auto& [key, text, name] : {std::tuple{int(Qt::Key_Return), QStringLiteral("\r"), "Enter"},
                                                  std::tuple{int(Qt::Key_Space), QStringLiteral(" "), "Space"}}) {
                const QString label = QStringLiteral("%1, stop %2 %3, %4")
                                          .arg(situation).arg(i)
                                          .arg(nameOf(i < w.stops.size() ? w.stops.at(i).data() : nullptr),
                                               QString::fromLatin1(name));
                if (!focusStop(w, i)) {
                    faults << label + QStringLiteral(": Tab does not reach it again");
                    continue;
                }
                QQuickItem* focused = app->window->activeFocusItem();
                const bool typesText = isEditableText(focused);
                const bool multiLine = focused && focused->inherits("QQuickTextEdit");
                if ((key == Qt::Key_Space && typesText) || (key == Qt::Key_Return && multiLine))
                    continue;
                if (holdOn(key, text).isEmpty())
                    continue;
                // Once more, patiently, from where the page stands now.
                if (!focusStop(w, i)) {
                    faults << label + QStringLiteral(": Tab does not reach it again");
                    continue;
                }
                for (const QString& d : holdOn(key, text, kPatientMs))
                    faults << label + QStringLiteral(": ") + d;
            }
        }
        qInfo().noquote() << situation << count << "stops," << reaches << "reaches," << took.elapsed() << "ms";
        reportFaults(faults);
    }

private slots:
    void initTestCase()
    {
        failOnQmlWarnings();
        QVERIFY(home.isValid());
        // Case exports and saved pictures go to a folder of the test's own.
        downloads = home.filePath(QStringLiteral("Downloads"));
        QVERIFY(QDir().mkpath(downloads));
        qputenv("OVANTU_DOWNLOAD_FOLDER", downloads.toUtf8());
        qputenv("HOME", home.path().toUtf8());
        QVERIFY(servedBy(service));
        for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")})
            QDesktopServices::setUrlHandler(scheme, &urls, "handle");
        addSituations();
    }
    void cleanupTestCase()
    {
        for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")})
            QDesktopServices::unsetUrlHandler(scheme);
        app.reset();
        setTokenDecipher({});
    }
    void init()
    {
        failOnQmlWarnings();
        faults.clear();
    }
    void cleanup()
    {
        if (QTest::currentTestFailed())
            restartApp();
    }

    void inputPages_data() { partRows(); }
    void inputPages() { walkSituation(); }
    void inputPagesInPlace_data() { partRows(); }
    void inputPagesInPlace() { walkSituation(); }
    void chartsPushed_data() { partRows(); }
    void chartsPushed() { walkSituation(); }
    void chartsInPlace_data() { partRows(); }
    void chartsInPlace() { walkSituation(); }
    void railPages_data() { partRows(); }
    void railPages() { walkSituation(); }
    void accountPages_data() { partRows(); }
    void accountPages() { walkSituation(); }
    void shellPages_data() { partRows(); }
    void shellPages() { walkSituation(); }
    void popups_data() { partRows(); }
    void popups() { walkSituation(); }
};

void HeldWalkTest::addSituations()
{
    struct Modes {
        const char* tab;
        const char* panel;
        QStringList modes;
    };
    const Modes inputs[] = {
        {"梅花", "inputPage", {QStringLiteral("两数"), QStringLiteral("三数"), QStringLiteral("自选")}},
        {"六壬", "inputPage", {QStringLiteral("报数")}},
        {"奇门", "inputPage", {}},
        {"六爻", "inputPage", {QStringLiteral("自选"), QStringLiteral("摇币")}},
        {"八字", "inputForm", {}},
        {"金口", "inputPage", {QStringLiteral("报数")}},
    };
    for (const Modes& m : inputs) {
        const QString tab = QString::fromUtf8(m.tab);
        const QString panel = QString::fromLatin1(m.panel);
        situations << Situation{tab + QStringLiteral(" input pushed"), 0,
                                [tab, panel](HeldWalkTest& t) { return inputPage(t, tab, panel, {}); }};
        for (const QString& segment : m.modes) {
            situations << Situation{tab + QStringLiteral(" input ") + segment, 0,
                                    [tab, panel, segment](HeldWalkTest& t) { return inputPage(t, tab, panel, segment); }};
        }
    }
    endPart("inputPages");
    for (const Modes& m : inputs) {
        const QString tab = QString::fromUtf8(m.tab);
        const QString panel = QString::fromLatin1(m.panel);
        situations << Situation{tab + QStringLiteral(" input in place"), 1,
                                [tab, panel](HeldWalkTest& t) { return inputPage(t, tab, panel, {}); }};
    }
    endPart("inputPagesInPlace");
    for (const Shown shown : {Shown::Pushed, Shown::InPlace}) {
        for (const auto& m : chartpages::kModules) {
            const QString tab = QString::fromUtf8(m.tab);
            const QString panel = QString::fromUtf8(m.panel);
            const bool inPlace = shown == Shown::InPlace;
            situations << Situation{tab + (inPlace ? QStringLiteral(" chart in place") : QStringLiteral(" chart pushed")),
                                    inPlace ? 1 : 0,
                                    [tab, panel, shown](HeldWalkTest& t) { return chartPage(t, tab, panel, shown); }};
        }
        if (shown == Shown::Pushed)
            endPart("chartsPushed");
    }
    endPart("chartsInPlace");
    for (const auto& r : chartpages::kRailCharts) {
        const int entry = r.entry;
        for (const bool cast : {false, true}) {
            situations << Situation{QStringLiteral("rail ") + QString::fromUtf8(r.name) + (cast ? " cast" : ""), 0,
                                    [entry, cast](HeldWalkTest& t) { return railChart(t, entry, cast); }};
        }
    }
    situations << Situation{QStringLiteral("calendar"), 0, [](HeldWalkTest& t) { return shellPage(t, 5); }};
    endPart("railPages");

    // The account page and the pages it opens, logged in; the forms of the
    // logged-out user.
    situations << Situation{QStringLiteral("account"), 0, [](HeldWalkTest& t) { return shellPage(t, 0); }};
    for (const auto& [name, row] : {std::pair{"function settings", "functionSettingsRow"},
                                    std::pair{"module settings", "moduleSettingsRow"},
                                    std::pair{"about", "aboutRow"},
                                    std::pair{"avatar", "avatarRow"},
                                    std::pair{"reset password", "resetRow"},
                                    std::pair{"delete account", "deleteRow"}}) {
        const QString through = QString::fromLatin1(row);
        situations << Situation{QString::fromUtf8(name), 0,
                                [through](HeldWalkTest& t) { return shellPage(t, 0, {{.name = through}}); }};
    }
    for (const auto& [name, row] : {std::pair{"service mode", "row_serviceMode"},
                                    std::pair{"trigram colours", "row_trigramColours"}}) {
        const QString through = QString::fromLatin1(row);
        situations << Situation{QString::fromUtf8(name), 0, [through](HeldWalkTest& t) {
                                    return shellPage(t, 0, {{.name = QStringLiteral("functionSettingsRow")}, {.name = through}});
                                }};
    }
    endPart("accountPages");
    situations << Situation{QStringLiteral("login"), 0,
                            [](HeldWalkTest& t) { return routePage(t, QStringLiteral("/login/login")); }, false};
    situations << Situation{QStringLiteral("register"), 0,
                            [](HeldWalkTest& t) {
                                return routePage(t, QStringLiteral("/login/login"), {{.name = QStringLiteral("toRegister")}});
                            },
                            false};
    situations << Situation{QStringLiteral("reset password logged out"), 0,
                            [](HeldWalkTest& t) { return routePage(t, QStringLiteral("/resetpwd/resetpwd")); }, false};
    situations << Situation{QStringLiteral("case library"), 0, [](HeldWalkTest& t) { return shellPage(t, 4); }};
    situations << Situation{QStringLiteral("note editor"), 0, [](HeldWalkTest& t) {
                                return shellPage(t, 4, {{.name = QStringLiteral("newNoteAction")}});
                            }};
    situations << Situation{QStringLiteral("export"), 0, [](HeldWalkTest& t) {
                                return shellPage(t, 4, {{.name = QStringLiteral("exportAction")}});
                            }};
    situations << Situation{QStringLiteral("rail and footer"), 0, [](HeldWalkTest& t) { return t.app->topPage(); },
                            true, QStringLiteral("pageView")};
    endPart("shellPages");

    // The popups with controls, each opened by a click on its opener.
    const auto baZiPushed = [](HeldWalkTest& t) {
        return chartPage(t, QStringLiteral("八字"), QStringLiteral("inputForm"), Shown::Pushed);
    };
    const auto baZiInPlace = [](HeldWalkTest& t) {
        return chartPage(t, QStringLiteral("八字"), QStringLiteral("inputForm"), Shown::InPlace);
    };
    const auto qiMenRail = [](HeldWalkTest& t) { return railChart(t, 3, false); };
    struct PopupRow {
        const char* name;
        int mode;
        std::function<QQuickItem*(HeldWalkTest&)> page;
        QList<ControlPlace> openers;
    };
    const QList<PopupRow> popups = {
        {"⋯ sheet pushed", 0, baZiPushed, {{.name = QStringLiteral("appBarMore")}}},
        {"share sheet pushed", 0, baZiPushed, {{.name = QStringLiteral("appBarMore")}, {.name = QStringLiteral("shareEntry")}}},
        {"⋯ sheet in place", 1, baZiInPlace, {{.within = QStringLiteral("moduleTab_八字"), .name = QStringLiteral("headerButton")}}},
        {"region sheet", 0, qiMenRail, {{.within = QStringLiteral("entryPage3"), .text = QStringLiteral("地区")}}},
        {"date sheet", 0, qiMenRail, {{.within = QStringLiteral("entryPage3"), .text = QStringLiteral("时间")}}},
        {"六壬 number dialog", 0,
         [](HeldWalkTest& t) { return inputPage(t, QStringLiteral("六壬"), QStringLiteral("inputPage"), QStringLiteral("报数")); },
         {{.within = QStringLiteral("moduleTab_六壬"), .name = QStringLiteral("numberHint")}}},
        {"金口 number dialog", 0,
         [](HeldWalkTest& t) { return inputPage(t, QStringLiteral("金口"), QStringLiteral("inputPage"), QStringLiteral("报数")); },
         {{.within = QStringLiteral("moduleTab_金口"), .name = QStringLiteral("numberRow")}}},
        {"function settings menu", 0,
         [](HeldWalkTest& t) { return shellPage(t, 0, {{.name = QStringLiteral("functionSettingsRow")}}); },
         {{.within = QStringLiteral("functionSettingsPage"), .name = QStringLiteral("menu_isJkjhjValue")}}},
        {"logout dialog", 0, [](HeldWalkTest& t) { return shellPage(t, 0); },
         {{.within = QStringLiteral("entryPage0"), .name = QStringLiteral("logoutButton")}}},
    };
    for (const PopupRow& p : popups) {
        const auto page = p.page;
        const QList<ControlPlace> openers = p.openers;
        situations << Situation{QString::fromUtf8(p.name), p.mode,
                                [page, openers](HeldWalkTest& t) { return popupOn(t, page, openers); }};
    }
    endPart("popups");
}

QTEST_MAIN(HeldWalkTest)
#include "held_walk_test.moc"
