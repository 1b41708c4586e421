#pragma once
// What the start-up probes measure the same way, the application's and the
// bare window's: clocks, the resident memory, and the moment a window's
// first frame was swapped.

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QQuickWindow>

#include <atomic>
#include <ctime>
#include <functional>

namespace ovantu::probe {

inline qint64 clockNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline long residentKb()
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

// The first frame of the first window the application shows: the moment it
// was swapped (CLOCK_MONOTONIC, comparable with the benchmark's clock) and
// the processor time of all threads until then. `then` runs on the
// application's thread right after.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QObject* application, std::function<void(QQuickWindow*)> then) : m_then(std::move(then))
    {
        application->installEventFilter(this);
    }

    qint64 swappedNs() const { return m_swappedNs.load(); }
    qint64 cpuNs() const { return m_cpuNs.load(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_window) {
            if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
                m_window = window;
                // frameSwapped comes from the render thread where there is one.
                connect(window, &QQuickWindow::frameSwapped, this, [this] {
                    qint64 none = 0;
                    if (m_swappedNs.compare_exchange_strong(none, clockNs(CLOCK_MONOTONIC))) {
                        m_cpuNs = clockNs(CLOCK_PROCESS_CPUTIME_ID);
                        QMetaObject::invokeMethod(this, [this] { m_then(m_window); }, Qt::QueuedConnection);
                    }
                }, Qt::DirectConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QQuickWindow*)> m_then;
    QQuickWindow* m_window = nullptr;
    std::atomic<qint64> m_swappedNs{0};
    std::atomic<qint64> m_cpuNs{0};
};

} // namespace ovantu::probe
