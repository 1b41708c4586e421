#pragma once

#include "frame/ControllerRegistry.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace ovantu {

// A request that the user's press or key sent (a log-in, a save, an export,
// a delete) is out. The window's input gate watches it, so that the rest of
// a double-click on the control that sent it sends nothing again.
void noteSend();
// Who hears noteSend() (one observer; empty: nobody).
void setSendObserver(std::function<void()> observer);

// Toast messages shown from code without a page: one at a time, a new toast
// replaces the one showing. The QML host in the root page draws `text` while
// `visible` is true.
class ToastService : public SharedController {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
public:
    static constexpr int kDefaultDurationMs = 2000;
    // The longest text a toast shows; a longer one (a service's message can
    // be of any length) is cut there and ends with "…".
    static constexpr int kMaxTextLength = 120;

    ToastService();

    QString text() const { return m_text; }
    bool isVisible() const { return m_visible; }

    Q_INVOKABLE void show(const QString& text, int durationMs = kDefaultDurationMs);
    Q_INVOKABLE void hide();

signals:
    void changed();
    // Every toast shown, also one that repeats the text on screen.
    void shown(const QString& text);

private:
    QString m_text;
    bool m_visible = false;
    QTimer m_timer;
};

// The modal loading overlay without text. Each show() returns a ticket that
// names that showing; dismiss() ends whatever is showing (the client's
// handlers call it on every failure). A safety dismissal is tied to its
// ticket: it ends the overlay only if that same showing is still up, never a
// later call's overlay.
class LoadingOverlay : public SharedController {
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
public:
    static constexpr int kSafetyDismissalMs = 6000;

    bool isVisible() const { return m_visible; }
    // Ticket of the overlay showing now; 0 when none.
    int currentTicket() const { return m_visible ? m_ticket : 0; }

    Q_INVOKABLE int show();
    Q_INVOKABLE void dismiss();
    // Dismisses after `delayMs` if the overlay of `ticket` is still showing.
    Q_INVOKABLE void dismissAfter(int ticket, int delayMs);
    // show() plus its safety dismissal; returns the ticket.
    Q_INVOKABLE int showWithSafetyDismissal(int delayMs = kSafetyDismissalMs);

signals:
    void visibleChanged();

private:
    bool m_visible = false;
    int m_ticket = 0;
};

} // namespace ovantu
