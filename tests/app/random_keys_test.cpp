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
// The fast user walks every page too, with the page slide as long as a
// user sees it: after a key or click that began a change (a page pushed or
// popped, a chart cast or recast in place, a sheet or dialog rising or
// falling, a share picture being taken), a burst of 4 to 8 keys 20 to 40 ms
// apart falls into it, a few bursts per page, the transitions on the test's
// clock. Every key press that reaches the window (the application's gate
// may keep it during the change and send it once the change is over) must
// find the focus on what stands: on the top page of the stack once it has
// come to rest, in a popup that is open, in a module tab that is not
// swapping, and never beneath a popup. After the burst every key typed has
// reached the window and the window has come to rest before the checks
// above judge it.
//
// A crash ends the program: the seed, the key and the keys before it are
// printed first, so the path can be walked again by hand.

#include "AnimationClock.h"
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
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <memory>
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

// The fast user: after a step that began a change, a burst of
// kBurstKeysMin to kBurstKeysMax keys, kBurstGapMsMin to kBurstGapMsMax ms
// apart (from a sequence of its own seed); kBursts bursts per page, and the
// page's walk ends there, or after kFastSteps steps.
constexpr int kBursts = 4;
constexpr int kFastSteps = 160;
constexpr int kBurstKeysMin = 4;
constexpr int kBurstKeysMax = 8;
constexpr int kBurstGapMsMin = 20;
constexpr int kBurstGapMsMax = 40;
constexpr quint32 kBurstSeed = 0xfa57;
// The page slide a user sees (AppRoot's own length; AppFixture shortens it).
constexpr int kUserSlideMs = 250;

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

// A page's or popup's own name, else its QML type.
QString nameOf(const QObject* object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className()).section(QStringLiteral("_QML"), 0, 0)
                                          : object->objectName();
}

// A popup by its own name (the popup item inside it has none).
QString popupName(QQuickItem* popupItem)
{
    QObject* popup = popupItem ? popupItem->parent() : nullptr;
    return popup ? nameOf(popup) : QStringLiteral("a popup");
}

// A module tab host (ModuleTabHost.qml), which swaps its form and its chart
// in place.
bool isTabHost(const QQuickItem* item)
{
    return item->property("hostState").isValid() && item->property("swapping").isValid();
}

// The status the page stack gave `page` (StackView.status, 3 Active), or -1
// where no QML of the page asked for it (the stack then made none).
int stackStatusOf(const QQuickItem* page)
{
    for (const QObject* child : page->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickStackViewAttached") == 0)
            return child->property("status").toInt();
    }
    return -1;
}

// What of the window changes now, or empty: a page sliding, a popup rising
// or falling, a module tab swapping its form and chart, a chart's share
// picture being taken. The fast user's burst follows a key that began one.
QString changeUnderway(QQuickWindow* window, const QQuickItem* stack)
{
    if (stack && stack->property("busy").toBool())
        return QStringLiteral("the page slide");
    QString change;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!change.isEmpty() || !item->isVisible())
            return;
        if (item->inherits("QQuickPopupItem")) {
            const QObject* popup = item->parent();
            if (popup && popup->property("visible").toBool() != popup->property("opened").toBool()) {
                change = QStringLiteral("the rise or fall of ") + popupName(item);
                return;
            }
        }
        if (isTabHost(item) && item->property("swapping").toBool()) {
            change = QStringLiteral("the swap of ") + nameOf(item);
            return;
        }
        for (const QObject* child : item->children()) {
            if (QByteArray(child->metaObject()->className()).endsWith("ChartCapture") && child->property("busy").toBool()) {
                change = QStringLiteral("the share picture");
                return;
            }
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(window->contentItem());
    return change;
}

// Why a key that reaches the window now must not act where the focus is, or
// empty: on a page that slides out, or in, or lies beneath the top one; in a
// popup still rising or already falling; in a module tab while it swaps its
// form and chart; beneath a popup that stands over the page.
QString leavingPlace(QQuickWindow* window, const QQuickItem* stack, QQuickItem* focused)
{
    if (!focused)
        return {};
    QQuickItem* popupItem = nullptr;
    QQuickItem* page = nullptr;
    QQuickItem* host = nullptr;
    for (QQuickItem* i = focused; i; i = i->parentItem()) {
        if (!popupItem && i->inherits("QQuickPopupItem"))
            popupItem = i;
        if (!host && isTabHost(i))
            host = i;
        if (!page && stack && i->parentItem() == stack)
            page = i;
    }
    if (popupItem) {
        const QObject* popup = popupItem->parent();
        if (popup && !popup->property("opened").toBool()) {
            const QObject* scope = popup->property("contentItem").value<QObject*>();
            const char* state = !popup->property("visible").toBool()     ? "is gone"
                                : scope && scope->property("closing").toBool() ? "is falling"
                                : scope && scope->property("held").toBool()    ? "is still rising"
                                                                               : "is not open";
            return QStringLiteral("in %1, which %2").arg(popupName(popupItem), QLatin1String(state));
        }
    } else if (page) {
        if (page != stack->property("currentItem").value<QQuickItem*>())
            return QStringLiteral("on the page %1, which is not the top of the stack").arg(nameOf(page));
        const int status = stackStatusOf(page);
        if (stack->property("busy").toBool() || (status >= 0 && status != 3))
            return QStringLiteral("on the page %1 while it slides").arg(nameOf(page));
    }
    if (host && host->property("swapping").toBool())
        return QStringLiteral("in %1 while it swaps its form and chart").arg(nameOf(host));
    if (QQuickItem* top = openPopupItem(window); top && top != focused && !top->isAncestorOf(focused))
        return QStringLiteral("beneath %1, which stands over it").arg(popupName(top));
    return {};
}

// A key by the name the walk gives it.
QString keyName(const QKeyEvent* key)
{
    for (const Key& k : kKeyTable) {
        if (k.key == key->key())
            return QString::fromLatin1(k.name);
    }
    return QKeySequence(key->key()).toString();
}

// Watches the keys that reach the window (after the application's gate,
// which may keep them during a change and send them later): for each press,
// where the focus lies as it arrives, and whether that is a place a key
// must not act on (leavingPlace); and how many releases have arrived, so
// that the walk can wait until every key it typed has been delivered.
class KeyWitness : public QObject {
public:
    KeyWitness(QQuickWindow* window, QQuickItem* stack)
        : m_window(window)
        , m_stack(stack)
    {
        window->installEventFilter(this);
    }
    ~KeyWitness() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    KeyWitness(const KeyWitness&) = delete;
    KeyWitness& operator=(const KeyWitness&) = delete;

    // The faults since the last take.
    QStringList takeFaults() { return std::exchange(m_faults, {}); }
    // Where each press since the last take found the focus.
    QList<QPointer<QQuickItem>> takeLanded() { return std::exchange(m_landed, {}); }
    int releases() const { return m_releases; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::KeyPress) {
            QQuickItem* focused = m_window->activeFocusItem();
            m_landed.append(focused);
            if (const QString why = leavingPlace(m_window, m_stack, focused); !why.isEmpty()) {
                m_faults << QStringLiteral("%1 reached %2, %3")
                                .arg(keyName(static_cast<QKeyEvent*>(event)),
                                     ovantu::testsupport::describeItem(focused), why);
            }
        } else if (event->type() == QEvent::KeyRelease) {
            ++m_releases;
        }
        return false;
    }

private:
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_stack;
    QStringList m_faults;
    QList<QPointer<QQuickItem>> m_landed;
    int m_releases = 0;
};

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

    // A burst of the fast user's keys while `change` goes on, the clock held:
    // before each key the clock moves on by the key's gap, and the event loop
    // runs as long. The key releases the burst sends.
    int typeBurst(QRandomGenerator& random, ovantu::testsupport::AnimationClock& clock, const QString& change,
                  QByteArray& trail, const QByteArray& where, int step)
    {
        const int count = kBurstKeysMin + random.bounded(kBurstKeysMax - kBurstKeysMin + 1);
        trail += " [during " + change.toUtf8() + ":";
        int releases = 0;
        for (int i = 0; i < count; ++i) {
            const int gap = kBurstGapMsMin + random.bounded(kBurstGapMsMax - kBurstGapMsMin + 1);
            const Key& key = kKeyTable[random.bounded(int(std::size(kKeyTable)))];
            trail += " +" + QByteArray::number(gap) + "ms " + key.name;
            noteTrail(where + ", key " + QByteArray::number(step + 1) + ":" + trail.right(1500));
            clock.step(gap);
            // The pace itself. (QTest's key delay is no pause for a window
            // on Qt 6.4: it is handed on as the event's repeat count.)
            QTest::qWait(gap);
            QTest::keyClick(app->window, Qt::Key(key.key), key.modifiers);
            releases += key.modifiers & Qt::ShiftModifier ? 2 : 1;
        }
        trail += "]";
        return releases;
    }

    // The walk itself (see the top of the file). A fault is noted and the
    // walk goes on, so that one run finds what lies further on the path.
    // `fast`: the fast user's walk, a burst after each step that began a
    // change, and every key watched as it reaches the window.
    void walkRandomKeys(Page page, quint32 seed, bool fast = false)
    {
        using ovantu::testsupport::AnimationClock;
        using ovantu::testsupport::describeItem;
        const QByteArray where = QByteArray(QTest::currentDataTag()) + " seed " + QByteArray::number(seed);
        // The fast user's transitions run on the test's clock, held from each
        // step on: what the step began still stands when the burst comes, and
        // moves on between its keys by their gaps, on a busy machine as on an
        // idle one.
        const std::unique_ptr<AnimationClock> clock = fast ? std::make_unique<AnimationClock>() : nullptr;
        const std::unique_ptr<KeyWitness> witness = fast ? std::make_unique<KeyWitness>(app->window, app->stack()) : nullptr;
        QVERIFY2(page.show(), "the page did not show");
        QRandomGenerator random(seed);
        QRandomGenerator clicks(seed ^ kClickSeed);
        QRandomGenerator bursts(seed ^ kBurstSeed);
        int burstCount = 0;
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
        // A key that reached a place it must not act on; the first such
        // fault with the keys typed up to it.
        bool landingNoted = false;
        const auto noteLandings = [&](const QString& step) {
            for (const QString& fault : witness ? witness->takeFaults() : QStringList{}) {
                note(step + QStringLiteral(": ") + fault
                     + (std::exchange(landingNoted, true) ? QString()
                                                          : QStringLiteral("; the keys so far:") + QString::fromUtf8(trail)));
            }
        };
        const int steps = fast ? kFastSteps : kKeys;
        for (int n = 0; n < steps && (!fast || burstCount < kBursts); ++n) {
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
            const int releasesBefore = witness ? witness->releases() : 0;
            int typed = 0;

            if (clock)
                clock->hold();
            if (click) {
                QTest::mouseClick(app->window, Qt::LeftButton, {}, click->first);
            } else {
                QTest::keyClick(app->window, Qt::Key(key.key), key.modifiers);
                typed += key.modifiers & Qt::ShiftModifier ? 2 : 1;
            }
            const QString step = QStringLiteral("step %1 (%2)").arg(n + 1).arg(QString::fromUtf8(name));
            QVERIFY2(app->window && app->window->isVisible(), qPrintable(step + QStringLiteral(": the window is gone")));
            bool burst = false;
            if (clock) {
                if (const QString change = changeUnderway(app->window, app->stack()); !change.isEmpty()) {
                    typed += typeBurst(bursts, *clock, change, trail, where, n);
                    burst = true;
                    ++burstCount;
                }
                clock->run();
                QVERIFY2(app->window && app->window->isVisible(), qPrintable(step + QStringLiteral(": the window is gone")));
            }
            // What the gate kept during the change reaches the window once
            // the change is over: the window is judged after that.
            if (witness && !QTest::qWaitFor([&] { return witness->releases() >= releasesBefore + typed; }, deadline()))
                note(step + QStringLiteral(": keys typed in this step never reached the window"));
            QVERIFY2(app->settle(), qPrintable(step + QStringLiteral(": the window did not come to rest")));
            noteLandings(step);
            const QList<QPointer<QQuickItem>> landed = witness ? witness->takeLanded() : QList<QPointer<QQuickItem>>{};

            logInAgain();
            QQuickItem* popupNow = openPopupItem(app->window);
            // A key given to a sheet that stays open changes nothing beneath;
            // a burst, when each of its keys went to that sheet.
            const bool allToTheSheet = popupBefore && std::all_of(landed.cbegin(), landed.cend(), [&](const QPointer<QQuickItem>& f) {
                return f && (f == popupBefore || popupBefore->isAncestorOf(f));
            });
            if (!click && popupBefore && popupNow == popupBefore.data() && (!burst || allToTheSheet)) {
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
                // to is marked as it was before the sheet: only if the
                // keyboard's mark showed then (a click opened it: no), and
                // no press has come since (a press while the sheet stands
                // takes the mark away, the key that closes it does not act
                // on the control).
                if (!popupBefore && !sheetOpen) {
                    sheetOpen = true;
                    markedBeforeSheet = marked && !click;
                } else if (click) {
                    markedBeforeSheet = false;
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
        noteLandings(QStringLiteral("after the walk"));
        if (fast && burstCount == 0)
            note(QStringLiteral("no step of the walk began a change: no burst was typed"));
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

    Page modulePage(int index, Shown shown)
    {
        const auto& m = chartpages::kModules[index];
        return chartPage(QString::fromUtf8(m.tab), QString::fromUtf8(m.panel), shown);
    }

    Page railChartPage(int index)
    {
        return chartPage(QString::number(chartpages::kRailCharts[index].entry), {}, Shown::Rail);
    }

    void chartRow(Shown shown)
    {
        QFETCH(int, index);
        QFETCH(quint32, seed);
        startApp(QStringLiteral("/home"), true);
        walkRandomKeys(modulePage(index, shown), seed);
    }

    // Whether the rail shows the module's chart as a page of its own.
    static bool onRail(const char* tab)
    {
        return std::any_of(std::begin(chartpages::kRailCharts), std::end(chartpages::kRailCharts),
                           [&](const auto& r) { return qstrcmp(tab, r.name) == 0; });
    }

    // The pages of randomKeysOnOtherPages, by their index there.
    static const QStringList& otherPageNames()
    {
        static const QStringList names = {QStringLiteral("calendar"), QStringLiteral("case library"),
                                          QStringLiteral("note editor"), QStringLiteral("login"),
                                          QStringLiteral("register"), QStringLiteral("function settings")};
        return names;
    }
    // The account forms start alone, logged out; the others on the home page.
    static bool isAccountPage(int index) { return index == 3 || index == 4; }
    void startForOtherPage(int index)
    {
        const bool account = isAccountPage(index);
        startApp(account ? QStringLiteral("/login/login") : QStringLiteral("/home"), !account);
    }
    Page otherPage(int index)
    {
        switch (index) {
        case 0:
            return railPage(5, QStringLiteral("dayGrid"));
        case 1:
            return railPage(4, QStringLiteral("caseLibraryPage"));
        case 2:
            return routePage(QStringLiteral("/biji_detail/biji_detail"), QStringLiteral("titleField"));
        case 3:
            return routePage(QStringLiteral("/login/login"), QStringLiteral("loginEmailField"));
        case 4:
            return routePage(QStringLiteral("/login/login"), QStringLiteral("registerEmailField"),
                             QStringLiteral("toRegister"));
        default:
            // Its drop-down menus rise and fall.
            return routePage(QStringLiteral("/settings/function"), QStringLiteral("menuLabel"));
        }
    }

    // The tables of pages the walks go over.
    enum Table { InputPages, ChartsInPlace, ChartsPushed, RailCharts, OtherPages };

    // The fast user's rows (see the top of the file): the pages on the home
    // page (a module tab's input form or its chart in place, the rail's
    // pages) or the pages of their own over it or alone (a pushed chart, the
    // note editor, log-in). Not the register form: nothing there changes
    // (its links go to the browser and to the log-in form beside it).
    static void fastRows(bool onHome)
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("index");
        QTest::addColumn<quint32>("seed");
        quint32 seed = onHome ? 5701 : 5731;
        const auto row = [&](const QString& name, Table table, int index) {
            QTest::newRow(qPrintable(QStringLiteral("fast ") + name)) << int(table) << index << seed++;
        };
        const auto modules = [&](Table table, const char* suffix) {
            for (int i = 0; i < int(std::size(chartpages::kModules)); ++i) {
                const char* tab = chartpages::kModules[i].tab;
                if (table != ChartsInPlace || !onRail(tab))
                    row(QString::fromUtf8(tab) + QLatin1String(suffix), table, i);
            }
        };
        const auto others = [&](const QStringList& names) {
            for (const QString& name : names)
                row(name, OtherPages, int(otherPageNames().indexOf(name)));
        };
        if (onHome) {
            modules(InputPages, " input");
            modules(ChartsInPlace, " in place");
            for (int i = 0; i < int(std::size(chartpages::kRailCharts)); ++i)
                row(QStringLiteral("rail ") + QString::fromUtf8(chartpages::kRailCharts[i].name), RailCharts, i);
            others({QStringLiteral("calendar"), QStringLiteral("case library")});
        } else {
            modules(ChartsPushed, " pushed");
            others({QStringLiteral("note editor"), QStringLiteral("login"), QStringLiteral("function settings")});
        }
    }
    // A fast user's row: its page, the page slide as long as a user sees it.
    void fastRow()
    {
        QFETCH(int, table);
        QFETCH(int, index);
        QFETCH(quint32, seed);
        if (table == OtherPages)
            startForOtherPage(index);
        else
            startApp(QStringLiteral("/home"), true);
        QObject* root = app->window->findChild<QObject*>(QStringLiteral("appRoot"));
        QVERIFY(root);
        root->setProperty("transitionMs", kUserSlideMs);
        static constexpr Shown kShown[] = {Shown::Input, Shown::InPlace, Shown::Pushed};
        const Page page = table == OtherPages   ? otherPage(index)
                          : table == RailCharts ? railChartPage(index)
                                                : modulePage(index, kShown[table]);
        walkRandomKeys(page, seed, true);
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
            const char* tab = chartpages::kModules[i].tab;
            if (!onRail(tab))
                QTest::newRow(qPrintable(QString::fromUtf8(tab) + QStringLiteral(" in place"))) << i << quint32(5611 + i);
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
        walkRandomKeys(railChartPage(index), seed);
    }

    // The calendar, the case library, the note editor, log-in, register and
    // 功能设置.
    void randomKeysOnOtherPages_data() { rowsOf(otherPageNames(), 5641); }
    void randomKeysOnOtherPages()
    {
        QFETCH(int, index);
        QFETCH(quint32, seed);
        startForOtherPage(index);
        walkRandomKeys(otherPage(index), seed);
    }

    // The fast user: after each key or click of the walk that began a
    // change, a burst of keys 20 to 40 ms apart falls into it (see the top
    // of the file).
    void fastKeysOnHomePages_data() { fastRows(true); }
    void fastKeysOnHomePages() { fastRow(); }
    void fastKeysOnPagesOfTheirOwn_data() { fastRows(false); }
    void fastKeysOnPagesOfTheirOwn() { fastRow(); }
};

QTEST_MAIN(RandomKeysTest)
#include "random_keys_test.moc"
