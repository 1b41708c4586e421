/*
 * Drives the toast and the loading overlay as visible flags with timed endings, and passes send
 * notices to one observer. A toast has a single restartable timer, whereas overlay timers run on
 * independently and are told apart by ticket.
 */
#include "frame/FeedbackServices.h"

namespace ovantu {

namespace {

std::function<void()>& sendObserver()
{
    static std::function<void()> observer;
    return observer;
}

} // namespace

void noteSend()
{
    if (sendObserver())
        sendObserver()();
}

void setSendObserver(std::function<void()> observer) { sendObserver() = std::move(observer); }

ToastService::ToastService()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ToastService::hide);
}

void ToastService::show(const QString& text, int durationMs)
{
    m_text = text;
    if (m_text.size() > kMaxTextLength) {
        // One place is kept for the ellipsis: 200 units become 119 plus "…", or 118 plus "…" when
        // the cut would split a surrogate pair.
        qsizetype keep = kMaxTextLength - 1;
        if (m_text.at(keep - 1).isHighSurrogate())
            --keep; // never half of a character outside the basic plane
        m_text = m_text.left(keep) + QChar(0x2026);
    }
    m_visible = true;
    // Starting a running timer restarts it, so a replaced toast's remaining time does not shorten
    // the new one.
    m_timer.start(durationMs > 0 ? durationMs : kDefaultDurationMs);
    emit changed();
    emit shown(m_text);
}

void ToastService::hide()
{
    m_timer.stop();
    if (!m_visible)
        return;
    m_visible = false;
    emit changed();
}

int LoadingOverlay::show()
{
    // The overlay stands for a call the user's input sent.
    noteSend();
    // Counts up even when the overlay is already visible, so a dismissal timer from an earlier
    // show() no longer matches.
    ++m_ticket;
    if (!m_visible) {
        m_visible = true;
        emit visibleChanged();
    }
    return m_ticket;
}

void LoadingOverlay::dismiss()
{
    if (!m_visible)
        return;
    m_visible = false;
    emit visibleChanged();
}

void LoadingOverlay::dismissAfter(int ticket, int delayMs)
{
    // With this as context, the callback is dropped if the overlay is destroyed first.
    QTimer::singleShot(delayMs, this, [this, ticket] {
        if (currentTicket() == ticket)
            dismiss();
    });
}

int LoadingOverlay::showWithSafetyDismissal(int delayMs)
{
    const int ticket = show();
    dismissAfter(ticket, delayMs);
    return ticket;
}

} // namespace ovantu
