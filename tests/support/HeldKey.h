#pragma once
// A key held down as an X server holds it, with the platform's own event
// timestamps:
//
//   HeldKey enter(window, Qt::Key_Return, QStringLiteral("\r"));
//   enter.press();
//   ... wait until what the press opened or changed stands ...
//   enter.repeatAndRelease(1500);
//
// The press at t0; nothing for 600 ms after the moment repeatAndRelease()
// is called (the change has stood by then: the first repeat of a real
// keyboard comes after a rise or a slide has ended); then a repeat every
// 40 ms until `heldMs` after the press (three at least): a release and a
// press each, both marked as repeated, but for the third, whose release
// comes unmarked with the press's timestamp, as Qt's X11 plugin sends it
// when the next press is not yet queued; then the release. Each event goes
// the platform's way (shortcuts first). The first repeats come 40 ms apart
// in real time too, as a program sees them; the rest of a long hold only by
// their timestamps.
//
// HeldKey::Pace::Timestamps is the quick kind for a walk of many stops:
// every repeat goes by its timestamp alone, none waits in real time (the
// unmarked third pair stays). repeat() and release() split
// repeatAndRelease(), so that what stands while the key is still down can be
// read.

#include <QString>

class QQuickWindow;

namespace ovantu::testsupport {

class HeldKey {
public:
    enum class Pace { Platform, Timestamps };

    HeldKey(QQuickWindow* window, int key, QString text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
            Pace pace = Pace::Platform);

    void press();
    void repeatAndRelease(int heldMs);
    // The repeats up to `heldMs` after the press, the key still down.
    void repeat(int heldMs);
    // The release that ends the hold.
    void release();
    // The repeats sent so far.
    int repeats() const { return m_repeats; }

private:
    void send(int type, unsigned long timestamp, bool repeated);

    QQuickWindow* m_window;
    int m_key;
    QString m_text;
    Qt::KeyboardModifiers m_modifiers;
    Pace m_pace;
    unsigned long m_lastAt = 0;
    unsigned long m_pressedAt = 0;
    qint64 m_pressedRealMs = 0;
    int m_repeats = 0;
};

} // namespace ovantu::testsupport
