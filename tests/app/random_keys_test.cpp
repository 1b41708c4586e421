// Random keys on every page, in the application's window: from a fixed
// seed, a few hundred keys of Tab, Shift+Tab, the arrows, Space, Enter,
// Escape and the digits, as a hasty user presses them, and now and then a
// click (from a seed of its own) on one of the page's own controls or on
// its empty space. After every key the
// application still runs with its window shown; once a control has shown
// the keyboard's mark, a mark stays visible (or an open sheet or dialog
// holds the focus) and the focus rests on nothing hidden, disabled or
// gone; a key given to an open sheet changes nothing beneath it. A key that
// leaves the page (a chart pushed, the back arrow, another rail entry)
// is followed by the page brought back, and the walk goes on there. After
// a key or click that changed the page (a chart cast in place, 重新排盘, a
// page pushed or closed), the focus rests on a shown stop. What would leave
// the application is recorded instead: the addresses a link hands to the
// platform, the exits asked (a sign-out, the service mode, the module
// order); the files go to the test's own folders, and a sign-out is
// followed by a fresh log-in.
//
// A crash ends the program: the seed, the key and the keys before it are
// printed first, so the path can be walked again by hand.

#include "AppFixture.h"
#include "ChartPages.h"
#include "LeavingRecorders.h"
#include "Deadline.h"
#include "FakeService.h"
#include "FocusWalk.h"
#include "QmlWarnings.h"
#include "StateSnapshot.h"

#include "frame/AppConfig.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "service/UserSessionController.h"

#include <QDesktopServices>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <utility>
#include <csignal>
#include <cstring>
#include <unistd.h>

using namespace ovantu;
using chartpages::Shown;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using ovantu::testsupport::focusFault;
using ovantu::testsupport::openPopupItem;
using ovantu::testsupport::shownFocusMark;
using ovantu::testsupport::deadline;

namespace {

// Keys per page, and the seed of each page's sequence (the row's seed plus
// the page's place in its table). About one step in `kClickEvery` is a
// click instead, from a sequence of its own seed.
constexpr int kKeys = 240;
constexpr int kClickEvery = 6;
constexpr quint32 kClickSeed = 0x5eed;

struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};

// The keys and how often each comes: moving (Tab, the arrows) more than
// acting (Space, Enter), and Escape now and then.
constexpr Key kKeyTable[] = {
    {Qt::Key_Tab, Qt::NoModifier, "Tab"},       {Qt::Key_Tab, Qt::NoModifier, "Tab"},
    {Qt::Key_Tab, Qt::NoModifier, "Tab"},       {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
    {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
    {Qt::Key_Up, Qt::NoModifier, "Up"},         {Qt::Key_Down, Qt::NoModifier, "Down"},
    {Qt::Key_Left, Qt::NoModifier, "Left"},     {Qt::Key_Right, Qt::NoModifier, "Right"},
    {Qt::Key_Space, Qt::NoModifier, "Space"},   {Qt::Key_Space, Qt::NoModifier, "Space"},
    {Qt::Key_Return, Qt::NoModifier, "Enter"},  {Qt::Key_Return, Qt::NoModifier, "Enter"},
    {Qt::Key_Escape, Qt::NoModifier, "Escape"}, {Qt::Key_1, Qt::NoModifier, "1"},
    {Qt::Key_5, Qt::NoModifier, "5"},           {Qt::Key_8, Qt::NoModifier, "8"},
};

// What a crash prints: the page, the seed and the keys so far. Written
// from the signal handler with write(2) only.
char g_trail[4096];
std::size_t g_trailLength = 0;
struct sigaction g_previous[2];

void noteTrail(const QByteArray& text)
{
    const std::size_t n = std::min<std::size_t>(std::size_t(text.size()), sizeof g_trail - 1);
    std::memcpy(g_trail, text.constData(), n);
    g_trail[n] = '\n';
    g_trailLength = n + 1;
}

void onCrash(int signal)
{
    const char head[] = "random keys: the application crashed; ";
    (void)!write(STDERR_FILENO, head, sizeof head - 1);
    (void)!write(STDERR_FILENO, g_trail, g_trailLength);
    // On to Qt Test's own handler, which names the test function.
    sigaction(signal, &g_previous[signal == SIGSEGV ? 0 : 1], nullptr);
    raise(signal);
}

// The states of what lies beneath the popups: every page, form and panel
// state an item of the window's pages holds.
QList<QPointer<QObject>> statesBeneath(QQuickWindow* window)
{
    QList<QPointer<QObject>> states;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (item->inherits("QQuickPopupItem") || item->inherits("QQuickOverlay"))
            return;
        for (const char* name : {"pageState", "formState", "panelState", "homeState"}) {
            if (QObject* state = item->property(name).value<QObject*>(); state && !states.contains(state))
                states.append(state);
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(window->contentItem());
    return states;
}

// A state gone (its page closed) compares as empty.
QList<QVariantMap> snapshotsOf(const QList<QPointer<QObject>>& states)
{
    QList<QVariantMap> out;
    for (const QPointer<QObject>& state : states)
        out.append(state ? ovantu::testing::snapshotOf(state.data()) : QVariantMap{});
    return out;
}

// A popup by its own name (the popup item inside it has none).
QString popupName(QQuickItem* popupItem)
{
    QObject* popup = popupItem ? popupItem->parent() : nullptr;
    if (!popup)
        return QStringLiteral("a popup");
    return popup->objectName().isEmpty() ? QString::fromLatin1(popup->metaObject()->className()).section(QStringLiteral("_QML"), 0, 0)
                                         : popup->objectName();
}

// Where the keys go: the page a row opens, how to tell it still shows, and
// the item its own controls lie in (what a click may hit).
struct Page {
    std::function<bool()> show;
    std::function<bool()> shows;
    std::function<QQuickItem*()> area;
};

QRectF sceneRectOf(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class RandomKeysTest : public QObject {
    Q_OBJECT

    FakeService service;
    UrlRecorder urls;
    ExitRecorder exits;
    std::unique_ptr<AppFixture> app;
    bool m_loggedIn = false;

    void startApp(const QString& route, bool loggedIn)
    {
        m_loggedIn = loggedIn;
        app = std::make_unique<AppFixture>();
        PreferenceStore::instance().setInt(QStringLiteral("theme"), 1);
        QVERIFY(app->start());
        app->navigator()->start(route);
        QVERIFY(app->settle());
        if (loggedIn) {
            sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
            setTokenDecipher([](const QString& text) { return std::optional<QString>(text); });
        }
        QVERIFY(app->settle());
    }

    // The home page with the rail, whatever lies over it, popped off.
    bool backHome()
    {
        // A sheet or dialog left open is closed as a user closes it.
        for (int i = 0; i < 4 && openPopupItem(app->window); ++i) {
            QTest::keyClick(app->window, Qt::Key_Escape);
            (void)app->settle();
        }
        for (int i = 0; i < 8 && app->stack()->property("depth").toInt() > 1; ++i) {
            app->navigator()->pop();
            (void)app->settle();
        }
        return app->settle() && findItemByName(app->topPage(), QStringLiteral("railGroup"));
    }

    // The chart module's page as the row shows it, and how to know it shows.
    Page chartPage(const QString& tab, const QString& panel, Shown shown)
    {
        auto current = std::make_shared<QPointer<QQuickItem>>();
        Page page;
        page.show = [this, tab, panel, shown, current] {
            if (!backHome())
                return false;
            *current = chartpages::showChart(*app, tab, panel, shown);
            return !current->isNull() && app->settle();
        };
        page.shows = [this, shown, current] {
            QQuickItem* p = current->data();
            if (!p || !p->isVisible())
                return false;
            // A pushed chart is the top page; the others lie on the home page.
            return shown == Shown::Pushed ? app->topPage() == p
                                          : findItemByName(app->topPage(), QStringLiteral("railGroup")) != nullptr;
        };
        // The module tab's page (its panel or its chart in place), the
        // pushed page, or the rail entry's page.
        page.area = [this, tab, shown, current]() -> QQuickItem* {
            if (shown == Shown::Pushed)
                return current->data();
            if (shown == Shown::Rail || shown == Shown::RailCast)
                return chartpages::visibleNamed(app->topPage(), QStringLiteral("entryPage") + tab);
            return chartpages::visibleNamed(app->topPage(), QStringLiteral("moduleTab_") + tab);
        };
        return page;
    }

    // A page of the home shell, by its rail entry.
    Page railPage(int entry, const QString& itemName)
    {
        Page page;
        page.show = [this, entry, itemName] {
            if (!backHome())
                return false;
            click(findItemByName(app->window->contentItem(), QStringLiteral("railEntry%1").arg(entry)));
            return QTest::qWaitFor([&] { return app->settle() && chartpages::visibleNamed(app->topPage(), itemName); },
                                   deadline());
        };
        page.shows = [this, itemName] {
            return findItemByName(app->topPage(), QStringLiteral("railGroup"))
                   && chartpages::visibleNamed(app->topPage(), itemName);
        };
        page.area = [this, entry] {
            return chartpages::visibleNamed(app->topPage(), QStringLiteral("entryPage%1").arg(entry));
        };
        return page;
    }

    // A page of its own route, pushed over the home page, or (the account
    // forms) started alone; `itemName` shows while it is the page.
    Page routePage(const QString& route, const QString& itemName, const QString& setupClick = {})
    {
        Page page;
        page.show = [this, route, itemName, setupClick] {
            if (route.startsWith(u"/login")) {
                app->navigator()->start(route);
            } else {
                if (!backHome())
                    return false;
                app->navigator()->pushNamed(route, QVariantMap{}, QJSValue{});
            }
            if (!app->settle())
                return false;
            if (!setupClick.isEmpty()) {
                QQuickItem* link = nullptr;
                if (!QTest::qWaitFor([&] { return (link = chartpages::visibleNamed(app->topPage(), setupClick)); },
                                     deadline()))
                    return false;
                click(link);
            }
            return QTest::qWaitFor([&] { return app->settle() && chartpages::visibleNamed(app->topPage(), itemName); },
                                   deadline());
        };
        page.shows = [this, itemName] { return chartpages::visibleNamed(app->topPage(), itemName) != nullptr; };
        page.area = [this] { return app->topPage(); };
        return page;
    }

    // Where the next click goes, and what it hits: one of the controls of
    // the open sheet or of the page's own area, or a point of the area that
    // no control covers. Null point when there is nowhere to click.
    std::optional<std::pair<QPoint, QString>> clickPoint(const Page& page, QRandomGenerator& random)
    {
        using ovantu::testsupport::clickTargets;
        using ovantu::testsupport::describeItem;
        QQuickItem* area = openPopupItem(app->window) ? openPopupItem(app->window) : page.area();
        if (!area)
            return std::nullopt;
        const QRectF window(QPointF(0, 0), app->window->size());
        const QRectF box = sceneRectOf(area).intersected(window.adjusted(1, 1, -1, -1));
        if (box.isEmpty())
            return std::nullopt;
        QList<QQuickItem*> targets;
        for (QQuickItem* t : clickTargets(app->window)) {
            if (area->isAncestorOf(t) && box.contains(sceneRectOf(t).center()))
                targets << t;
        }
        if (!targets.isEmpty() && random.bounded(2) == 0) {
            QQuickItem* t = targets.at(random.bounded(int(targets.size())));
            return std::pair{sceneRectOf(t).center().toPoint(), describeItem(t)};
        }
        // Empty space: a point of the area that no control covers.
        for (int tries = 0; tries < 20; ++tries) {
            const QPointF at(box.left() + random.bounded(box.width()), box.top() + random.bounded(box.height()));
            const bool onControl = std::any_of(targets.cbegin(), targets.cend(), [&](const QQuickItem* t) {
                return sceneRectOf(t).adjusted(-4, -4, 4, 4).contains(at);
            });
            if (!onControl)
                return std::pair{at.toPoint(), QStringLiteral("empty space")};
        }
        return std::nullopt;
    }

    // What tells a page change: the page on top, and whether a chart or a
    // panel shows in the row's area.
    QString pageSignature(const Page& page) const
    {
        QQuickItem* area = page.area();
        return QString::number(quintptr(app->topPage()), 16) + u':'
               + (area && chartpages::visibleNamed(area, QStringLiteral("chartPage")) ? u'c' : u'p');
    }

    // Logged out by the walk (退出登录, 注销): logged in afresh.
    void logInAgain()
    {
        auto* session = sharedController<UserSessionController>();
        if (m_loggedIn && !session->isLoggedIn())
            session->saveToken(QStringLiteral("T-1"));
    }

    // The walk itself (see the top of the file). A fault is noted and the
    // walk goes on, so that one run finds what lies further on the path.
    void walkRandomKeys(Page page, quint32 seed)
    {
        using ovantu::testsupport::describeItem;
        const QByteArray where = QByteArray(QTest::currentDataTag()) + " seed " + QByteArray::number(seed);
        QVERIFY2(page.show(), "the page did not show");
        QRandomGenerator random(seed);
        QRandomGenerator clicks(seed ^ kClickSeed);
        QByteArray trail;
        QStringList problems;
        bool marked = false;
        // A sheet stands open, and whether the mark showed before it did.
        bool sheetOpen = false;
        bool markedBeforeSheet = false;
        int more = 0;
        const auto note = [&](const QString& problem) {
            if (problems.size() < 12)
                problems << problem;
            else
                ++more;
        };
        for (int n = 0; n < kKeys; ++n) {
            const Key& key = kKeyTable[random.bounded(int(std::size(kKeyTable)))];
            const auto click = clicks.bounded(kClickEvery) == 0 ? clickPoint(page, clicks) : std::nullopt;
            const QByteArray name = click ? "click(" + click->second.toUtf8() + ")" : QByteArray(key.name);
            trail += " " + name;
            noteTrail(where + ", key " + QByteArray::number(n + 1) + ":" + trail.right(1500));

            QQuickItem* popup = openPopupItem(app->window);
            const QList<QPointer<QObject>> beneath = popup ? statesBeneath(app->window) : QList<QPointer<QObject>>{};
            const QList<QVariantMap> before = snapshotsOf(beneath);
            const QPointer<QQuickItem> popupBefore = popup;
            const QString signatureBefore = pageSignature(page);

            if (click)
                QTest::mouseClick(app->window, Qt::LeftButton, {}, click->first);
            else
                QTest::keyClick(app->window, Qt::Key(key.key), key.modifiers);
            const QString step = QStringLiteral("step %1 (%2)").arg(n + 1).arg(QString::fromUtf8(name));
            QVERIFY2(app->window && app->window->isVisible(), qPrintable(step + QStringLiteral(": the window is gone")));
            QVERIFY2(app->settle(), qPrintable(step + QStringLiteral(": the window did not come to rest")));

            logInAgain();
            QQuickItem* popupNow = openPopupItem(app->window);
            // A key given to a sheet that stays open changes nothing beneath.
            if (!click && popupBefore && popupNow == popupBefore.data()) {
                const QList<QVariantMap> after = snapshotsOf(beneath);
                for (int i = 0; i < before.size(); ++i) {
                    if (!beneath.at(i))
                        continue;
                    for (auto it = before.at(i).cbegin(); it != before.at(i).cend(); ++it) {
                        if (after.at(i).value(it.key()) != it.value()) {
                            note(step + QStringLiteral(": beneath the open sheet %1 changed").arg(it.key()));
                        }
                    }
                }
            }
            if (!page.shows() && !popupNow) {
                // Off the page: brought back, the walk goes on there.
                QVERIFY2(page.show(), qPrintable(step + QStringLiteral(": the page could not be brought back")));
                marked = false;
                sheetOpen = false;
                continue;
            }
            QQuickItem* focused = app->window->activeFocusItem();
            // The page changed: the focus is where the change names it.
            if (!popupNow && pageSignature(page) != signatureBefore) {
                if (const QString fault = focusFault(app->window); !fault.isEmpty())
                    note(step + QStringLiteral(": after the page changed, ") + fault);
            }
            if (popupNow) {
                if (!focused || !popupNow->isAncestorOf(focused)) {
                    note(step + QStringLiteral(": %1 is open, the focus is on %2")
                                    .arg(popupName(popupNow), describeItem(focused)));
                }
                // Once the sheet closes, the control it gives the focus back
                // to has the reason it had before the sheet: marked only if
                // the keyboard's mark showed then (a click opened it: no).
                if (!popupBefore && !sheetOpen) {
                    sheetOpen = true;
                    markedBeforeSheet = marked && !click;
                }
                marked = true;
                continue;
            }
            // Once the keyboard has shown its mark, a mark stays in sight;
            // a click may put the focus where no mark shows.
            const bool shown = shownFocusMark(app->window) != nullptr;
            if (std::exchange(sheetOpen, false))
                marked = markedBeforeSheet;
            if (click)
                marked = false;
            if (marked) {
                if (const QString fault = focusFault(app->window); !fault.isEmpty()) {
                    note(step + QStringLiteral(": ") + fault);
                    marked = false;
                } else if (!shown && !ovantu::testsupport::isEditableText(focused)) {
                    note(step + QStringLiteral(": no focus mark shows, the focus is on %1").arg(describeItem(focused)));
                    marked = false;
                }
            }
            marked = marked || shown;
        }
        noteTrail(where + ": done");
        if (!problems.isEmpty()) {
            qInfo().noquote() << where << "keys:" << trail;
            qInfo().noquote() << problems.join(QLatin1Char('\n'));
            if (more > 0)
                qInfo().noquote() << more << "faults more";
        }
        QVERIFY2(problems.isEmpty(), qPrintable(QString::fromUtf8(where) + QStringLiteral(", ") + problems.value(0)));
    }

    static void rowsOf(const QStringList& names, quint32 seed)
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<quint32>("seed");
        for (int i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(names.at(i))) << i << seed + quint32(i);
    }

    static QStringList moduleNames(const char* suffix)
    {
        QStringList names;
        for (const auto& m : chartpages::kModules)
            names << QString::fromUtf8(m.tab) + QLatin1String(suffix);
        return names;
    }

    void chartRow(Shown shown)
    {
        QFETCH(int, index);
        QFETCH(quint32, seed);
        startApp(QStringLiteral("/home"), true);
        const auto& m = chartpages::kModules[index];
        walkRandomKeys(chartPage(QString::fromUtf8(m.tab), QString::fromUtf8(m.panel), shown), seed);
    }

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        struct sigaction action {};
        action.sa_handler = onCrash;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, &g_previous[0]);
        sigaction(SIGABRT, &action, &g_previous[1]);
        QVERIFY(service.start());
        qputenv("OVANTU_API_BASE_URL", service.baseUrl().toUtf8());
        AppConfig::reload();
        // A link's address is recorded, a file goes to the test's folders.
        for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")})
            QDesktopServices::setUrlHandler(scheme, &urls, "handle");
        QStandardPaths::setTestModeEnabled(true);
    }
    void cleanupTestCase()
    {
        for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void cleanup()
    {
        app.reset();
        setTokenDecipher({});
    }

    void randomKeysOnInputPages_data() { rowsOf(moduleNames(" input"), 5601); }
    void randomKeysOnInputPages() { chartRow(Shown::Input); }

    // In place: the three modules the rail has no chart page for (the
    // rail's pages are the others' charts in place).
    void randomKeysOnChartsInPlace_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<quint32>("seed");
        for (int i = 0; i < int(std::size(chartpages::kModules)); ++i) {
            const QString tab = QString::fromUtf8(chartpages::kModules[i].tab);
            const bool onRail = std::any_of(std::begin(chartpages::kRailCharts), std::end(chartpages::kRailCharts),
                                            [&](const auto& r) { return tab == QString::fromUtf8(r.name); });
            if (!onRail)
                QTest::newRow(qPrintable(tab + QStringLiteral(" in place"))) << i << quint32(5611 + i);
        }
    }
    void randomKeysOnChartsInPlace() { chartRow(Shown::InPlace); }

    void randomKeysOnChartsPushed_data() { rowsOf(moduleNames(" pushed"), 5621); }
    void randomKeysOnChartsPushed() { chartRow(Shown::Pushed); }

    // The rail's own chart pages (六爻, 六壬, 奇门 in place), before a cast.
    void randomKeysOnRailCharts_data()
    {
        QStringList names;
        for (const auto& r : chartpages::kRailCharts)
            names << QStringLiteral("rail ") + QString::fromUtf8(r.name);
        // The seeds' paths on the 奇门 page include a chosen ju and a cast
        // by keys.
        rowsOf(names, 14);
    }
    void randomKeysOnRailCharts()
    {
        QFETCH(int, index);
        QFETCH(quint32, seed);
        startApp(QStringLiteral("/home"), true);
        walkRandomKeys(chartPage(QString::number(chartpages::kRailCharts[index].entry), {}, Shown::Rail), seed);
    }

    // The calendar, the case library, the note editor, log-in and register.
    void randomKeysOnOtherPages_data()
    {
        rowsOf({QStringLiteral("calendar"), QStringLiteral("case library"), QStringLiteral("note editor"),
                QStringLiteral("login"), QStringLiteral("register")},
               5641);
    }
    void randomKeysOnOtherPages()
    {
        QFETCH(int, index);
        QFETCH(quint32, seed);
        const bool account = index >= 3;
        startApp(account ? QStringLiteral("/login/login") : QStringLiteral("/home"), !account);
        Page page;
        switch (index) {
        case 0:
            page = railPage(5, QStringLiteral("dayGrid"));
            break;
        case 1:
            page = railPage(4, QStringLiteral("caseLibraryPage"));
            break;
        case 2:
            page = routePage(QStringLiteral("/biji_detail/biji_detail"), QStringLiteral("titleField"));
            break;
        case 3:
            page = routePage(QStringLiteral("/login/login"), QStringLiteral("loginEmailField"));
            break;
        default:
            page = routePage(QStringLiteral("/login/login"), QStringLiteral("registerEmailField"),
                             QStringLiteral("toRegister"));
            break;
        }
        walkRandomKeys(page, seed);
    }
};

QTEST_MAIN(RandomKeysTest)
#include "random_keys_test.moc"
