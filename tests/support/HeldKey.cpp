#include "HeldKey.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QQuickWindow>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

namespace ovantu::testsupport {

namespace {

constexpr int kFirstRepeatMs = 600;
constexpr int kRepeatMs = 40;
// The repeats that come at a real pace before the rest go by timestamps.
constexpr int kPacedRepeats = 12;

// Timestamps of keys go on from one hold to the next.
unsigned long nextTimestamp = 10'000'000;

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

} // namespace

HeldKey::HeldKey(QQuickWindow* window, int key, QString text, Qt::KeyboardModifiers modifiers, Pace pace)
    : m_window(window)
    , m_key(key)
    , m_text(std::move(text))
    , m_modifiers(modifiers)
    , m_pace(pace)
{
}

void HeldKey::send(int type, unsigned long timestamp, bool repeated)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        m_window, timestamp, QEvent::Type(type), m_key, m_modifiers, m_text, repeated, 1);
}

void HeldKey::press()
{
    m_pressedAt = nextTimestamp += 1000;
    m_pressedRealMs = nowMs();
    m_repeats = 0;
    send(QEvent::KeyPress, m_pressedAt, false);
}

void HeldKey::repeatAndRelease(int heldMs)
{
    repeat(heldMs);
    release();
}

void HeldKey::repeat(int heldMs)
{
    // The change stood at this moment, by the platform's clock as by ours.
    const unsigned long stood = m_pressedAt + static_cast<unsigned long>(std::max<qint64>(0, nowMs() - m_pressedRealMs));
    unsigned long at = std::max(stood + kFirstRepeatMs, m_pressedAt + kFirstRepeatMs);
    const unsigned long end = std::max(m_pressedAt + static_cast<unsigned long>(heldMs), at + 2 * kRepeatMs);
    for (; at <= end; at += kRepeatMs) {
        ++m_repeats;
        // The third repeat's release comes unmarked, its press too: the
        // platform could not tell.
        const bool marked = m_repeats != 3;
        send(QEvent::KeyRelease, at, marked);
        send(QEvent::KeyPress, at, marked);
        if (m_pace == Pace::Platform && m_repeats <= kPacedRepeats)
            QTest::qWait(kRepeatMs);
        else
            QCoreApplication::processEvents();
    }
    m_lastAt = at;
}

void HeldKey::release()
{
    send(QEvent::KeyRelease, m_lastAt, false);
    nextTimestamp = std::max(nextTimestamp, m_lastAt);
    QCoreApplication::processEvents();
}

} // namespace ovantu::testsupport
