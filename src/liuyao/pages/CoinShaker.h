#pragma once
// The simulated coin cast shared by the chart page and the input panel: a
// tap starts a shake of 60 ms ticks that draws new faces at every tick and
// records the faces of the 20th tick (1.2 s) as the next throw.

#include "liuyao/pages/LiuYaoChartCore.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <random>

namespace ovantu::liuyaopages {

// The clock of a shake. The application's ticks come from a QTimer; tests
// hand in a SteppedShakeTicker and step it instead of waiting.
class ShakeTicker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(int intervalMilliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
signals:
    void ticked();
};

class TimerShakeTicker : public ShakeTicker {
    Q_OBJECT
public:
    explicit TimerShakeTicker(QObject* parent = nullptr);
    void start(int intervalMilliseconds) override;
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
private:
    QTimer m_timer;
};

class SteppedShakeTicker : public ShakeTicker {
    Q_OBJECT
public:
    using ShakeTicker::ShakeTicker;
    void start(int) override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    // Delivers up to `ticks` ticks while the shake runs.
    void step(int ticks = 1);
private:
    bool m_active = false;
};

class CoinShaker : public QObject {
    Q_OBJECT
public:
    enum class TapResult { Started, Ignored, Complete };

    explicit CoinShaker(QObject* parent = nullptr);

    // Six throws: Complete; a shake running: Ignored; else a shake starts.
    TapResult tap();
    // Stops a running shake without recording a throw.
    void cancel();
    bool isShaking() const { return m_ticker->isActive(); }
    // Tests: faces from a seeded generator.
    void setSeed(quint32 seed) { m_generator.seed(seed); }
    // Replaces the clock (a running shake stops); the shaker owns it.
    void setTicker(std::unique_ptr<ShakeTicker> ticker);

    CoinCast coins;

signals:
    void changed();
    // The shake ended and recorded its throw.
    void thrown();

private:
    void onTick();

    std::unique_ptr<ShakeTicker> m_ticker;
    int m_elapsed = 0; // ms, counted in ticks
    std::mt19937 m_generator{std::random_device{}()};
};

} // namespace ovantu::liuyaopages
