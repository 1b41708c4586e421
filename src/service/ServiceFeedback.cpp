#include "service/ServiceFeedback.h"

#include "frame/AppRoutes.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/Navigator.h"

#include <QCoreApplication>
#include <QTimer>

namespace ovantu {
namespace {

// The app frame's services, found (or registered) at each use.
class FrameFeedback final : public ServiceFeedback {
public:
    void showToast(const QString& text) override { sharedController<ToastService>()->show(text); }
    void showLoading() override { sharedController<LoadingOverlay>()->show(); }
    void dismissLoading() override { sharedController<LoadingOverlay>()->dismiss(); }
    // A logged-out session keeps no page of the previous account below the
    // login page: the whole stack starts again from it. A stack that already
    // starts there holds none: a later refusal (the answer to another call
    // the ended session had out) leaves it, and what is typed into it, alone.
    void replaceWithLoginPage() override
    {
        auto* navigator = sharedController<Navigator>();
        if (navigator->paths().value(0) == QLatin1String(AppRoutes::login))
            return;
        navigator->start(QLatin1String(AppRoutes::login));
    }
    void showLoadingWithSafetyDismissal(std::chrono::milliseconds delay) override
    {
        sharedController<LoadingOverlay>()->showWithSafetyDismissal(static_cast<int>(delay.count()));
    }
};

FrameFeedback& frameFeedback()
{
    static FrameFeedback feedback;
    return feedback;
}

ServiceFeedback*& installed()
{
    static ServiceFeedback* feedback = nullptr;
    return feedback;
}

std::chrono::milliseconds& safetyDelay()
{
    static std::chrono::milliseconds delay{6000};
    return delay;
}

} // namespace

void setServiceFeedback(ServiceFeedback* feedback)
{
    installed() = feedback;
}

ServiceFeedback& serviceFeedback()
{
    return installed() ? *installed() : frameFeedback();
}

void ServiceFeedback::showLoadingWithSafetyDismissal(std::chrono::milliseconds delay)
{
    showLoading();
    // The application object is the context, so the timer outlives the caller.
    QTimer::singleShot(delay, QCoreApplication::instance(), [] { serviceFeedback().dismissLoading(); });
}

void showLoadingWithSafetyDismissal()
{
    serviceFeedback().showLoadingWithSafetyDismissal(safetyDelay());
}

void setLoadingSafetyDelay(std::chrono::milliseconds delay)
{
    safetyDelay() = delay;
}

} // namespace ovantu
