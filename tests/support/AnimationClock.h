#pragma once
// The test hook of transitions: while an AnimationClock lives, every Qt
// Quick animation of the process (a sheet's rise and fall, a dialog's
// fade, a page's slide, a tab host's fade) runs on its time instead of the
// wall clock's. The clock moves a fixed step per tick of its own timer, so
// a transition takes the same number of ticks on an idle machine and on two
// busy cores; held, it stands still, and a transition stays where it stands
// until the test steps the clock or lets it run again. A test sends its
// input at a known point of a transition, not wherever a loaded machine's
// frames happened to fall.
//
// Qt Quick's software render loop (the tests' backend, offscreen) installs
// no animation driver of its own, so the one installed here is the one its
// animations follow; the window still draws whatever changes, held or not.
// QML Timers count on the same clock while an animation runs (Qt runs them
// as pauses of its animation timer): held, a Timer waits too.
// One clock at a time, made and dropped on the GUI thread.

#include "Deadline.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace ovantu::testsupport {

class AnimationClock : public QAnimationDriver {
public:
    // One tick's step, a frame at 60 Hz.
    static constexpr int kStepMs = 16;

    AnimationClock()
    {
        m_ticks.setInterval(kStepMs);
        m_ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticks, &QTimer::timeout, this, [this] {
            if (!m_held)
                move(kStepMs);
        });
        install();
    }
    ~AnimationClock() override { uninstall(); }
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    // The transitions stand where they are (a sheet held in its rise) until
    // step() or run().
    void hold() { m_held = true; }
    // The clock ticks on by itself again.
    void run() { m_held = false; }
    bool held() const { return m_held; }

    // Moves the clock on by `ms`, a step at a time, held or not.
    void step(int ms)
    {
        for (int left = ms; left > 0; left -= kStepMs)
            move(std::min(left, kStepMs));
    }

    qint64 elapsed() const override { return m_elapsed; }

protected:
    // Qt starts the driver when the first animation starts and stops it
    // when the last ends; each run counts its time from zero.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
        m_ticks.start();
    }
    void stop() override
    {
        m_ticks.stop();
        QAnimationDriver::stop();
    }

private:
    void move(int ms)
    {
        if (!isRunning())
            return;
        m_elapsed += ms;
        advance();
    }

    QTimer m_ticks;
    qint64 m_elapsed = 0;
    bool m_held = false;
};

// How far a popup's rise has come: a sheet slides up (`slide`, how far it
// still is below its place), any other popup (a dialog) fades and grows in
// (its opacity). Near its end the popup's controls lie within a few pixels
// of their places, where a press meant for the page may land on them.
struct RiseLook {
    bool begun = false;  // the rise has moved the popup off its place
    bool nearEnd = false; // and brought it most of the way back
};
inline RiseLook riseLookOf(QObject* popup)
{
    const QVariant slide = popup->property("slide");
    if (slide.isValid())
        return {slide.toReal() > 0, slide.toReal() > 0 && slide.toReal() <= 40};
    const qreal opacity = popup->property("opacity").toReal();
    return {opacity < 1, opacity >= 0.9 && opacity < 1};
}

// With the clock held: steps it until the popup, shown, has come near the
// end of its rise (riseLookOf) without ending it. False when the rise ended
// first or did not come there within two seconds of the clock.
inline bool holdRiseNearItsEnd(AnimationClock& clock, QObject* popup)
{
    bool begun = false;
    for (int i = 0; i < 2000 / AnimationClock::kStepMs; ++i) {
        if (popup->property("opened").toBool())
            return false;
        const RiseLook look = riseLookOf(popup);
        begun = begun || look.begun;
        if (popup->property("visible").toBool() && begun && look.nearEnd)
            return true;
        // A transition's animation joins the running ones on the event
        // loop's next pass.
        QCoreApplication::processEvents();
        clock.step(AnimationClock::kStepMs);
    }
    return false;
}

// Still rising: shown, and not yet reported open.
inline bool stillRising(QObject* popup)
{
    return popup->property("visible").toBool() && !popup->property("opened").toBool();
}

// With the clock held, `open` does what opens a popup (a click, a key) and
// `shown` names the popup once it shows (null before); its rise is then
// brought near its end (holdRiseNearItsEnd). The popup, or null with the
// reason in `why`, the clock running again.
inline QObject* openHeld(AnimationClock& clock, const std::function<void()>& open,
                         const std::function<QObject*()>& shown, QString* why)
{
    clock.hold();
    open();
    QObject* popup = nullptr;
    if (!QTest::qWaitFor([&] { return (popup = shown()) != nullptr; }, deadline()))
        *why = QStringLiteral("no popup showed");
    else if (!holdRiseNearItsEnd(clock, popup))
        *why = QStringLiteral("the held rise did not stand near its end");
    else
        return popup;
    clock.run();
    return nullptr;
}

// Lets the clock run, then waits until the popup stands open and takes
// input: its key scope (ModalScope, its content item) holds it no longer.
inline bool standsOpen(AnimationClock& clock, QObject* popup)
{
    clock.run();
    return QTest::qWaitFor([popup] {
        auto* scope = popup->property("contentItem").value<QQuickItem*>();
        return popup->property("opened").toBool() && scope && !scope->property("held").toBool();
    }, deadline());
}

} // namespace ovantu::testsupport
