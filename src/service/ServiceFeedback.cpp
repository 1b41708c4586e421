#include "service/ServiceFeedback.h"

#include "base/DebugLog.h"

#include <QCoreApplication>
#include <QTimer>

namespace ovantu {
namespace {

class LoggingFeedback final : public ServiceFeedback {
public:
    void showToast(const QString& text) override { debugLog(("toast: " + text).toStdString()); }
    void showLoading() override {}
    void dismissLoading() override {}
    void replaceWithLoginPage() override { debugLog("login page requested"); }
};

LoggingFeedback& loggingFeedback()
{
    static LoggingFeedback feedback;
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
    return installed() ? *installed() : loggingFeedback();
}

void showLoadingWithSafetyDismissal()
{
    serviceFeedback().showLoading();
    // The application object is the context, so the timer outlives the caller.
    QTimer::singleShot(safetyDelay(), QCoreApplication::instance(), [] { serviceFeedback().dismissLoading(); });
}

void setLoadingSafetyDelay(std::chrono::milliseconds delay)
{
    safetyDelay() = delay;
}

} // namespace ovantu
