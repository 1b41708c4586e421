#include "liuyao/pages/CoinShaker.h"

#include "base/DebugLog.h"

namespace ovantu::liuyaopages {

CoinShaker::CoinShaker(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(CoinCast::tickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &CoinShaker::onTick);
}

CoinShaker::TapResult CoinShaker::tap()
{
    if (coins.complete()) {
        debugLog("------可以排盘了------" + std::to_string(coins.throws));
        return TapResult::Complete;
    }
    if (m_timer.isActive())
        return TapResult::Ignored;
    m_elapsed = 0;
    m_timer.start();
    emit changed();
    return TapResult::Started;
}

void CoinShaker::cancel()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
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
    m_timer.stop();
    std::string faces;
    for (bool f : coins.faces)
        faces += f ? "1" : "0";
    debugLog("------coinFaces------" + faces);
    coins.recordThrow(coins.faces);
    emit changed();
    emit thrown();
}

} // namespace ovantu::liuyaopages
