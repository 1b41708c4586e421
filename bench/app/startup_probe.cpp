// The application as `ovantu` starts it, with a probe that reports what the
// start-up benchmark (bench/app/startup_bench.py) measures: the moment the
// first frame was swapped, and the resident memory once the home shell is up
// and again after every rail entry and module tab has been shown once.
//
// It prints one line, "probe firstFrameNs=<CLOCK_MONOTONIC ns> cpuNs=<n>
// homeRssKb=<n> visitedRssKb=<n> tabs=<n>", and quits. The benchmark starts it in a fresh user
// folder; the probe stores a login first so that the first page is the home
// shell, as for a returning user.

#include "VisualTree.h"

#include "app/Startup.h"
#include "frame/PreferenceStore.h"
#include "service/CredentialCipher.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

qint64 clockNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

class StartupProbe : public QObject {
public:
    explicit StartupProbe(QGuiApplication& app) : m_app(app) { app.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_window) {
            if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
                m_window = window;
                // frameSwapped comes from the render thread where there is one.
                connect(window, &QQuickWindow::frameSwapped, this, [this] {
                    qint64 none = 0;
                    if (m_firstFrameNs.compare_exchange_strong(none, clockNs(CLOCK_MONOTONIC))) {
                        m_cpuNs = clockNs(CLOCK_PROCESS_CPUTIME_ID);
                        QMetaObject::invokeMethod(this, [this] { waitForHome(); }, Qt::QueuedConnection);
                    }
                }, Qt::DirectConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Runs `step` once `ready` holds (checked every 20 ms, for at most 10 s),
    // then lets the window draw for `settleMs`.
    void when(std::function<bool()> ready, int settleMs, std::function<void()> step, int waitedMs = 0)
    {
        if (!ready()) {
            if (waitedMs > 10'000) {
                std::fputs("probe: the home shell did not appear\n", stderr);
                m_app.exit(2);
                return;
            }
            QTimer::singleShot(20, this, [=, this] { when(ready, settleMs, step, waitedMs + 20); });
            return;
        }
        QTimer::singleShot(settleMs, this, step);
    }

    QQuickItem* find(const char* name) const
    {
        return m_window ? ovantu::testing::findItemByName(m_window->contentItem(), QString::fromLatin1(name)) : nullptr;
    }

    void waitForHome()
    {
        when([this] {
            QQuickItem* stack = find("pageStack");
            return find("homePage") && stack && !stack->property("busy").toBool();
        }, 300, [this] {
            m_homeRssKb = residentKb();
            m_home = find("homePage");
            m_rail = m_home->property("pageState").value<QObject*>();
            m_entries = m_rail->property("railLabels").toStringList().size();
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
                    static_cast<long long>(m_firstFrameNs.load()), static_cast<long long>(m_cpuNs.load()),
                    m_homeRssKb, residentKb(), m_tabBar ? m_tabBar->property("count").toInt() : 0);
        std::fflush(stdout);
        m_window->close();
    }

    QGuiApplication& m_app;
    QQuickWindow* m_window = nullptr;
    std::atomic<qint64> m_firstFrameNs{0};
    // Processor time of all threads until the first frame.
    std::atomic<qint64> m_cpuNs{0};
    QQuickItem* m_home = nullptr;
    QObject* m_rail = nullptr;
    QQuickItem* m_tabBar = nullptr;
    int m_entries = 0;
    long m_homeRssKb = -1;
};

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
    StartupProbe probe(app);
    return ovantu::runApplication(app);
}
