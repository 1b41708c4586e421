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
    // Shows the overlay and dismisses it `delay` later; the default dismisses
    // whatever overlay shows then.
    virtual void showLoadingWithSafetyDismissal(std::chrono::milliseconds delay);
};

// Installs `feedback` (not owned); nullptr restores the default, which uses the
// app frame's ToastService, LoadingOverlay and Navigator from the registry.
void setServiceFeedback(ServiceFeedback* feedback);
ServiceFeedback& serviceFeedback();

// Shows the overlay and dismisses it after the safety delay (6 s unless a test
// shortened it); the timer is never cancelled.
void showLoadingWithSafetyDismissal();
void setLoadingSafetyDelay(std::chrono::milliseconds delay);

} // namespace ovantu
