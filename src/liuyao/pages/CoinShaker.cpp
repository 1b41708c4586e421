/*
 * Runs one coin throw as a timed shake: a tap starts the clock, its ticks redraw the shared faces,
 * and the last tick stops it and records the throw. The clock is replaceable, so one tick handler
 * serves both real time and stepped ticks.
 */
#include "liuyao/pages/CoinShaker.h"

#include "base/DebugLog.h"

namespace ovantu::liuyaopages {

TimerShakeTicker::TimerShakeTicker(QObject* parent) : ShakeTicker(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ShakeTicker::ticked);
}

void TimerShakeTicker::start(int intervalMilliseconds)
{
    m_timer.start(intervalMilliseconds);
}

void SteppedShakeTicker::step(int ticks)
{
    // m_active is read again before each tick, because the shaker stops the clock on the last one:
    // step(30) after a tap delivers 20.
    for (int i = 0; i < ticks && m_active; ++i)
        emit ticked();
}

CoinShaker::CoinShaker(QObject* parent) : QObject(parent)
{
    setTicker(std::make_unique<TimerShakeTicker>());
}

void CoinShaker::setTicker(std::unique_ptr<ShakeTicker> ticker)
{
    if (m_ticker)
        m_ticker->stop();
    m_ticker = std::move(ticker);
    connect(m_ticker.get(), &ShakeTicker::ticked, this, &CoinShaker::onTick);
}

CoinShaker::TapResult CoinShaker::tap()
{
    if (coins.complete()) {
        debugLog("------可以排盘了------" + std::to_string(coins.throws));
        return TapResult::Complete;
    }
    if (m_ticker->isActive())
        return TapResult::Ignored;
    // A cancelled shake leaves its count behind, so a new one has to start from 0.
    m_elapsed = 0;
    m_ticker->start(CoinCast::tickMilliseconds);
    emit changed();
    return TapResult::Started;
}

void CoinShaker::cancel()
{
    if (!m_ticker->isActive())
        return;
    m_ticker->stop();
    emit changed();
}

void CoinShaker::onTick()
{
    std::bernoulli_distribution fair(0.5);
    for (auto& face : coins.faces)
        face = fair(m_generator);
    m_elapsed += CoinCast::tickMilliseconds;
    if (m_elapsed < CoinCast::shakeMilliseconds) {
        emit changed();
        return;
    }
    // Stopped before the signals go out, so a slot of thrown() can already start the next shake
    // with tap().
    m_ticker->stop();
    std::string faces;
    for (bool f : coins.faces)
        faces += f ? "1" : "0";
    debugLog("------coinFaces------" + faces);
    coins.recordThrow(coins.faces);
    emit changed();
    emit thrown();
}

} // namespace ovantu::liuyaopages
