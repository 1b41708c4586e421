#pragma once

#include "FakeService.h"
#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "service/ApiClient.h"
#include "service/DeviceInfo.h"
#include "service/ServiceFeedback.h"

#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace ovantu::testing {

inline constexpr auto kTestCredentialKey = "2718281828459045";

// Records what the service layer asks of the frame, in order.
class RecordingFeedback final : public ServiceFeedback {
public:
    QStringList events; // "toast:<text>", "loading", "dismiss", "login"
    QStringList toasts;
    void showToast(const QString& text) override
    {
        toasts.append(text);
        events.append(QStringLiteral("toast:") + text);
    }
    void showLoading() override { events.append(QStringLiteral("loading")); }
    void dismissLoading() override { events.append(QStringLiteral("dismiss")); }
    void replaceWithLoginPage() override { events.append(QStringLiteral("login")); }
    int count(const QString& event) const { return static_cast<int>(events.count(event)); }
    void clear()
    {
        events.clear();
        toasts.clear();
    }
};

// A fresh world per test: the fake service as the configured base URL, a
// preference file of its own, an empty controller registry, known device
// information and the recording feedback.
class ServiceWorld {
public:
    ServiceWorld()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(service.start());
        pointAt(service.baseUrl());
        PreferenceStore::instance().resetForTesting();
        QVERIFY(PreferenceStore::instance().init(dir.filePath(QStringLiteral("preferences.ini"))));
        ControllerRegistry::instance().clear();
        setDeviceInfoReader([] {
            return std::optional<DeviceInfo>(DeviceInfo{QStringLiteral("My PC 电脑"), QStringLiteral("Windows 11 Pro"),
                                                        QStringLiteral("23H2"), QStringLiteral("{1234-AB{CD}}")});
        });
        setServiceFeedback(&feedback);
        ApiClient::setDefaultTimeouts(std::chrono::milliseconds(10000), std::chrono::milliseconds(10000));
        setLoadingSafetyDelay(std::chrono::milliseconds(6000));
    }
    ~ServiceWorld()
    {
        ControllerRegistry::instance().clear();
        setServiceFeedback(nullptr);
        setDeviceInfoReader({});
        PreferenceStore::instance().resetForTesting();
    }

    static void pointAt(const QString& baseUrl)
    {
        qputenv("OVANTU_API_BASE_URL", baseUrl.toUtf8());
        qputenv("OVANTU_CREDENTIAL_KEY", kTestCredentialKey);
        AppConfig::reload();
    }

    QTemporaryDir dir;
    FakeService service;
    RecordingFeedback feedback;
};

// Spins the event loop until `condition` holds or `timeoutMs` passes.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace ovantu::testing
