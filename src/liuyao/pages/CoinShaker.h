#pragma once
// The simulated coin cast shared by the chart page and the input panel: a
// tap starts a shake of 60 ms ticks that draws new faces at every tick and
// records the faces of the 20th tick (1.2 s) as the next throw.

#include "liuyao/pages/LiuYaoChartCore.h"

#include <QObject>
#include <QTimer>

#include <random>

namespace ovantu::liuyaopages {

class CoinShaker : public QObject {
    Q_OBJECT
public:
    enum class TapResult { Started, Ignored, Complete };

    explicit CoinShaker(QObject* parent = nullptr);

    // Six throws: Complete; a shake running: Ignored; else a shake starts.
    TapResult tap();
    // Stops a running shake without recording a throw.
    void cancel();
    bool isShaking() const { return m_timer.isActive(); }
    // Tests: faces from a seeded generator.
    void setSeed(quint32 seed) { m_generator.seed(seed); }

    CoinCast coins;

signals:
    void changed();
    // The shake ended and recorded its throw.
    void thrown();

private:
    void onTick();

    QTimer m_timer;
    int m_elapsed = 0; // ms, counted in ticks
    std::mt19937 m_generator{std::random_device{}()};
};

} // namespace ovantu::liuyaopages
