// The application as `ovantu` starts it, with a probe that reports what the
// start-up benchmark (bench/app/startup_bench.py) measures: the moment the
// first frame was swapped, and the resident memory once the home shell is up
// and again after every rail entry and module tab has been shown once.
//
// It prints one line, "probe firstFrameNs=<CLOCK_MONOTONIC ns> cpuNs=<n>
// homeRssKb=<n> visitedRssKb=<n> tabs=<n>", and quits. The benchmark starts it in a fresh user
// folder; the probe stores a login first so that the first page is the home
// shell, as for a returning user.
//
// With --no-visits it prints the same line once the home shell is up, with
// the visited memory that of the home shell and no tabs: the start alone, as
// the benchmark's cold starts measure it.
//
// With --floor=login or --floor=shell it measures what the application's
// binary cannot go below: start-up as the application runs it, but a window
// that holds only the log-in page, or only the home shell's frame (its entry
// pages left empty), printed as with --no-visits.
//
// With --memory (bench/app/memory_bench.py) it measures a long session
// instead: 50 rounds, each pushing every chart page, casting on it and popping
// it again (200 casts per page in the first round, 4 in each later one, at
// random moments of 1900 to 2099), and prints "probe memory
// firstRoundRssKb=<n> endRssKb=<n> rounds=<n> casts=<n>": the resident memory
// after the first round and at the end, each after a garbage collection.

#include "ProbeMeasures.h"
#include "VisualTree.h"

#include "app/AppRoot.h"
#include "app/Startup.h"
#include "frame/PreferenceStore.h"
#include "service/CredentialCipher.h"

#include "frame/ControllerRegistry.h"
#include "frame/Navigator.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <random>

namespace {

using ovantu::probe::residentKb;

// One chart page of the memory rounds: its route, the property of its page
// state, and one cast at a moment (epoch milliseconds) through the state's
// invokables.
struct ChartPageVisit {
    const char* route;
    const char* stateProperty;
    std::function<void(QObject* state, double ms)> cast;
};

const std::vector<ChartPageVisit>& chartPageVisits()
{
    static const std::vector<ChartPageVisit> visits{
        {"/bazi/detail", "chartState",
         [](QObject* s, double ms) { QMetaObject::invokeMethod(s, "castChartAt", Q_ARG(double, ms), Q_ARG(int, 1)); }},
        {"/jinkou/detail", "chartState", [](QObject* s, double) { QMetaObject::invokeMethod(s, "castLater"); }},
        {"/liuren/detail", "chartState",
         [](QObject* s, double ms) {
             QMetaObject::invokeMethod(s, "setChartDate", Q_ARG(qint64, qint64(ms)));
             QMetaObject::invokeMethod(s, "castCurrent");
         }},
        {"/liuyao/detail", "state",
         [](QObject* s, double ms) {
             QMetaObject::invokeMethod(s, "castLiuYao", Q_ARG(int, 2), Q_ARG(double, ms),
                                       Q_ARG(QVariantList, (QVariantList{1, 0, 1, 0, 1, 0})),
                                       Q_ARG(QVariantList, (QVariantList{0, 0, 1, 0, 0, 0})));
         }},
        {"/meihua/detail", "chartState",
         [](QObject* s, double ms) {
             QMetaObject::invokeMethod(s, "castMeihua", Q_ARG(int, 3), Q_ARG(double, ms), Q_ARG(int, 5), Q_ARG(int, 8),
                                       Q_ARG(int, 1), Q_ARG(QVariantList, {}), Q_ARG(double, 5), Q_ARG(double, 8),
                                       Q_ARG(double, 0), Q_ARG(int, 0));
         }},
        {"/qimen/detail", "state", [](QObject* s, double) { QMetaObject::invokeMethod(s, "onCastNow"); }},
    };
    return visits;
}

// How the probe runs: the whole application with its visits, without them,
// the long session, or one of the floors.
enum class Mode { Visits, NoVisits, Memory, FloorLogin, FloorShell };

class StartupProbe : public QObject {
public:
    explicit StartupProbe(QGuiApplication& app, Mode mode)
        : m_app(app), m_memory(mode == Mode::Memory), m_firstFrame(&app, [this, mode](QQuickWindow* window) {
              m_window = window;
              if (mode == Mode::FloorLogin || mode == Mode::FloorShell)
                  QTimer::singleShot(300, this, [this] {
                      m_homeRssKb = residentKb();
                      finish();
                  });
              else
                  waitForHome(mode == Mode::NoVisits);
          })
    {
    }

private:
    // Runs `step` once `ready` holds (checked every 20 ms, for at most 10 s),
    // then lets the window draw for `settleMs`.
    // Runs `step` settleMs after `ready` holds, asking every pollMs.
    void when(std::function<bool()> ready, int settleMs, std::function<void()> step, int pollMs = 20,
              int waitedMs = 0)
    {
        if (!ready()) {
            if (waitedMs > 10'000) {
                std::fputs("probe: a page did not appear or settle within 10 s\n", stderr);
                m_app.exit(2);
                return;
            }
            QTimer::singleShot(pollMs, this, [=, this] { when(ready, settleMs, step, pollMs, waitedMs + pollMs); });
            return;
        }
        QTimer::singleShot(settleMs, this, step);
    }

    QQuickItem* find(const char* name) const
    {
        return m_window ? ovantu::testing::findItemByName(m_window->contentItem(), QString::fromLatin1(name)) : nullptr;
    }

    void waitForHome(bool noVisits)
    {
        when([this] {
            QQuickItem* stack = find("pageStack");
            return find("homePage") && stack && !stack->property("busy").toBool();
        }, 300, [this, noVisits] {
            m_homeRssKb = residentKb();
            m_home = find("homePage");
            m_rail = m_home->property("pageState").value<QObject*>();
            m_entries = m_rail->property("railLabels").toStringList().size();
            if (noVisits)
                finish();
            else if (m_memory)
                memoryRound(1);
            else
                visitEntry(0);
        });
    }

    // The entries from the last to the first, so the account page (shown at
    // start) comes last, then the module tabs of the last entry that has them.
    void visitEntry(int done)
    {
        if (done == m_entries) {
            visitTab(0);
            return;
        }
        QMetaObject::invokeMethod(m_rail, "onTabTap", Q_ARG(int, m_entries - 1 - done));
        QTimer::singleShot(150, this, [=, this] { visitEntry(done + 1); });
    }

    void visitTab(int index)
    {
        if (!m_tabBar) {
            // The module tabs' page exists once its entry has been shown.
            QMetaObject::invokeMethod(m_rail, "onTabTap", Q_ARG(int, m_entries - 1));
            m_tabBar = find("moduleTabBar");
            if (!m_tabBar) {
                finish();
                return;
            }
        }
        if (index >= m_tabBar->property("count").toInt()) {
            QMetaObject::invokeMethod(m_rail, "onTabTap", Q_ARG(int, 0));
            QTimer::singleShot(500, this, [this] { finish(); });
            return;
        }
        m_tabBar->setProperty("currentIndex", index);
        QTimer::singleShot(150, this, [=, this] { visitTab(index + 1); });
    }

    void finish()
    {
        std::printf("probe firstFrameNs=%lld cpuNs=%lld homeRssKb=%ld visitedRssKb=%ld tabs=%d\n",
                    static_cast<long long>(m_firstFrame.swappedNs()), static_cast<long long>(m_firstFrame.cpuNs()),
                    m_homeRssKb, m_tabBar ? residentKb() : m_homeRssKb,
                    m_tabBar ? m_tabBar->property("count").toInt() : 0);
        std::fflush(stdout);
        m_window->close();
    }

    // ---- the memory rounds ---------------------------------------------------

    static constexpr int kRounds = 50;
    static constexpr int kFirstRoundCasts = 200;
    static constexpr int kLaterCasts = 4;

    QQuickItem* stack() const { return find("pageStack"); }
    bool stackIdle(int depth) const
    {
        QQuickItem* s = stack();
        return s && !s->property("busy").toBool() && s->property("depth").toInt() == depth;
    }

    // A random moment of 1900 to 2099 in epoch milliseconds, the same ones every run.
    double randomMoment()
    {
        // 1900-01-01 and 2099-12-31 00:00 China Standard Time.
        std::uniform_int_distribution<qint64> ms(-2208988800000LL - 8 * 3600000LL, 4102358400000LL - 8 * 3600000LL);
        return double(ms(m_random));
    }

    long collectedResidentKb()
    {
        if (QQmlEngine* engine = qmlEngine(stack()))
            engine->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return residentKb();
    }

    void memoryRound(int round)
    {
        if (round == 1) {
            // The page slide is shortened as in the tests: the rounds measure
            // what stays, not the animation.
            stack()->parentItem()->setProperty("transitionMs", 1);
            m_baseDepth = stack()->property("depth").toInt();
        }
        if (round > kRounds) {
            std::printf("probe memory firstRoundRssKb=%ld endRssKb=%ld rounds=%d casts=%d\n", m_firstRoundRssKb,
                        collectedResidentKb(), kRounds, m_casts);
            std::fflush(stdout);
            m_window->close();
            return;
        }
        visitChartPage(round, 0);
    }

    void visitChartPage(int round, std::size_t page)
    {
        const auto& visits = chartPageVisits();
        if (page == visits.size()) {
            if (round == 1)
                m_firstRoundRssKb = collectedResidentKb();
            QTimer::singleShot(0, this, [=, this] { memoryRound(round + 1); });
            return;
        }
        const ChartPageVisit& visit = visits[page];
        auto* navigator = ovantu::ControllerRegistry::instance().put<ovantu::Navigator>();
        if (!navigator->pushNamed(QString::fromLatin1(visit.route))) {
            std::fprintf(stderr, "probe: %s was not pushed\n", visit.route);
            m_app.exit(2);
            return;
        }
        // The rounds ask every millisecond: 600 page moves would otherwise
        // spend a quarter of the run waiting for the next poll.
        when([=, this] { return stackIdle(m_baseDepth + 1); }, 0, [=, this] {
            QQuickItem* top = stack()->property("currentItem").value<QQuickItem*>();
            QObject* state = top ? top->property(visit.stateProperty).value<QObject*>() : nullptr;
            if (!state) {
                std::fprintf(stderr, "probe: %s has no page state\n", visit.route);
                m_app.exit(2);
                return;
            }
            castOn(page, state, round == 1 ? kFirstRoundCasts : kLaterCasts, [=, this] {
                ovantu::ControllerRegistry::instance().put<ovantu::Navigator>()->pop();
                when([=, this] { return stackIdle(m_baseDepth); }, 0, [=, this] { visitChartPage(round, page + 1); }, 1);
            });
        }, 1);
    }

    // Casts one chart per turn of the event loop, as taps come, so what the
    // page lets go of is deleted between them; then `done`.
    void castOn(std::size_t page, QObject* state, int remaining, std::function<void()> done)
    {
        if (remaining == 0) {
            QTimer::singleShot(0, this, done);
            return;
        }
        chartPageVisits()[page].cast(state, randomMoment());
        ++m_casts;
        QTimer::singleShot(0, this, [=, this] { castOn(page, state, remaining - 1, done); });
    }

    QGuiApplication& m_app;
    const bool m_memory;
    ovantu::probe::FirstFrame m_firstFrame;
    std::mt19937_64 m_random{41};
    int m_baseDepth = 1;
    int m_casts = 0;
    long m_firstRoundRssKb = -1;
    QQuickWindow* m_window = nullptr;
    QQuickItem* m_home = nullptr;
    QObject* m_rail = nullptr;
    QQuickItem* m_tabBar = nullptr;
    int m_entries = 0;
    long m_homeRssKb = -1;
};

// The floors' windows: the application window's own settings (Main.qml)
// around the log-in page alone, or around the home shell, whose entry pages
// the interceptor below leaves empty.
constexpr char kFloorWindow[] = R"(
import QtQuick
import QtQuick.Controls as QQC2
import QtQuick.Controls.Material
import Ovantu.Controls
import %1
QQC2.ApplicationWindow {
    visible: false
    title: "Ovantu排盘"
    color: Theme.pageBackground
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primaryColour
    Material.accent: Theme.primary
    Material.background: Theme.pageBackground
    Material.foreground: Theme.onSurface
    %2 { anchors.fill: parent }
}
)";

// Every page file of the application but the shell's own becomes an empty page.
class EmptyPages : public QQmlAbstractUrlInterceptor {
public:
    explicit EmptyPages(QUrl empty) : m_empty(std::move(empty)) {}
    QUrl intercept(const QUrl& url, DataType type) override
    {
        const QString path = url.path();
        const bool entryPage = type == QmlFile && path.startsWith(QLatin1String("/qt/qml/Ovantu/")) &&
                               path.endsWith(QLatin1String("Page.qml")) && !path.endsWith(QLatin1String("/HomePage.qml"));
        return entryPage ? m_empty : url;
    }

private:
    QUrl m_empty;
};

// Start-up as runApplication does it, with a floor's window in place of the
// application's.
int runFloor(QGuiApplication& app, Mode mode)
{
    app.setApplicationDisplayName(QStringLiteral("Ovantu排盘"));
    ovantu::installModules();
    ovantu::installChineseLocale();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ovantu::prepareSceneGraph();
    ovantu::prepareAppRoot();

    QTemporaryDir folder;
    const QString emptyPage = folder.filePath(QStringLiteral("EmptyPage.qml"));
    QFile file(emptyPage);
    if (!file.open(QIODevice::WriteOnly) || file.write("import QtQuick\nItem {}\n") < 0)
        return 2;
    file.close();
    EmptyPages interceptor(QUrl::fromLocalFile(emptyPage));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const bool login = mode == Mode::FloorLogin;
    if (!login)
        engine.addUrlInterceptor(&interceptor);
    engine.loadData(QString::fromLatin1(kFloorWindow)
                        .arg(login ? QStringLiteral("Ovantu.Account") : QStringLiteral("Ovantu.App"),
                             login ? QStringLiteral("LoginPage") : QStringLiteral("HomePage"))
                        .toUtf8());
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 2;
    ovantu::prepareMainWindow(*window);
    return app.exec();
}

Mode modeOf(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("--memory")))
        return Mode::Memory;
    if (arguments.contains(QStringLiteral("--no-visits")))
        return Mode::NoVisits;
    if (arguments.contains(QStringLiteral("--floor=login")))
        return Mode::FloorLogin;
    if (arguments.contains(QStringLiteral("--floor=shell")))
        return Mode::FloorShell;
    return Mode::Visits;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    // The names start-up gives the application, so that the login lands in
    // the store start-up opens.
    app.setApplicationName(QStringLiteral("Ovantu"));
    app.setOrganizationName(QStringLiteral("Ovantu"));
    if (ovantu::PreferenceStore::instance().init())
        ovantu::PreferenceStore::instance().setString(QStringLiteral("token"),
                                                      ovantu::encryptCredential(QStringLiteral("bench")));
    const Mode mode = modeOf(app.arguments());
    StartupProbe probe(app, mode);
    if (mode == Mode::FloorLogin || mode == Mode::FloorShell)
        return runFloor(app, mode);
    return ovantu::runApplication(app);
}
