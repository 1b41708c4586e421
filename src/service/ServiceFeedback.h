#pragma once

#include <QString>

#include <chrono>

namespace ovantu {

// What the service layer needs of the application frame's toasts, loading
// overlay and navigation. The frame installs its implementation once at
// start-up; until then (and in tests without one) the calls only log.
class ServiceFeedback {
public:
    virtual ~ServiceFeedback() = default;
    virtual void showToast(const QString& text) = 0;
    // The modal loading overlay without text.
    virtual void showLoading() = 0;
    // Dismisses whatever overlay is showing; harmless when none is.
    virtual void dismissLoading() = 0;
    // Replaces the current page by the login page ("/login/login").
    virtual void replaceWithLoginPage() = 0;
};

// Installs `feedback` (not owned; nullptr restores the logging default).
void setServiceFeedback(ServiceFeedback* feedback);
ServiceFeedback& serviceFeedback();

// Shows the overlay and dismisses it after the safety delay (6 s unless a test
// shortened it); the timer is never cancelled.
void showLoadingWithSafetyDismissal();
void setLoadingSafetyDelay(std::chrono::milliseconds delay);

} // namespace ovantu
