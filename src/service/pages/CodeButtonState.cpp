/*
 * Runs the countdown behind a code button: a tap hands the sender a callback, and a true result
 * moves the counter off 60, which makes further taps do nothing. One repeating timer then lowers
 * the counter until it wraps back to 60, the idle value.
 */
#include "service/pages/CodeButtonState.h"

#include "base/DebugLog.h"

namespace ovantu {

CodeButtonState::CodeButtonState(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(m_tickIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CodeButtonState::onTick);
}

CodeButtonState::~CodeButtonState()
{
    m_timer.stop();
}

void CodeButtonState::setSender(QObject* sender)
{
    if (sender == m_sender)
        return;
    m_sender = sender;
    emit senderChanged();
}

QString CodeButtonState::label() const
{
    if (isIdle())
        return QStringLiteral("获取验证码");
    return QStringLiteral("倒计时") + QString::number(m_counter) + QStringLiteral("秒");
}

void CodeButtonState::setTickIntervalMs(int ms)
{
    if (ms <= 0 || ms == m_tickIntervalMs)
        return;
    m_tickIntervalMs = ms;
    m_timer.setInterval(ms);
    emit tickIntervalMsChanged();
}

void CodeButtonState::tap()
{
    if (!isIdle())
        return;
    auto* codeSender = qobject_cast<CodeSender*>(m_sender.data());
    if (!codeSender) {
        debugLog("code button without a sender");
        return;
    }
    // The answer may come after this object is gone; the QPointer is null then and the callback
    // does nothing.
    const QPointer<CodeButtonState> self(this);
    codeSender->sendCode([self](bool sent) {
        if (self && sent)
            self->startCountdown();
    });
}

void CodeButtonState::startCountdown()
{
    if (!isIdle())
        return;
    // Starting at 59 makes isIdle() false at once, before the first tick.
    m_counter = kIdleCounter - 1;
    emit counterChanged();
    m_timer.stop();
    m_timer.start();
}

void CodeButtonState::onTick()
{
    --m_counter;
    if (m_counter <= 0) {
        m_timer.stop();
        // 0 is replaced by 60 before the signal, so the label never shows 0.
        m_counter = kIdleCounter;
    }
    debugLog("--code time " + std::to_string(m_counter));
    emit counterChanged();
}

} // namespace ovantu
