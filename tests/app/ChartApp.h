#pragma once
// The application as the tests of its chart pages start it, and the module
// tabs they open. It runs over a fake service that answers the pages' calls
// (so no failure toast lies over a page), on its home page in the chosen
// theme, with a token stored and read as it is, without the application's
// cipher.

#include "ServedApp.h"

#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "service/UserSessionController.h"

#include <memory>
#include <optional>

// The module tabs with a chart: the tab, the item its input panel holds and
// the route of its chart pushed.
struct ChartModule {
    const char* tab;
    const char* panel;
    const char* route;
};
inline constexpr ChartModule kChartModules[] = {
    {"梅花", "inputPage", "/meihua/detail"}, {"六壬", "inputPage", "/liuren/detail"},
    {"奇门", "inputPage", "/qimen/detail"},  {"六爻", "inputPage", "/liuyao/detail"},
    {"八字", "inputForm", "/bazi/detail"},   {"金口", "inputPage", "/jinkou/detail"},
};

// The shared start over the fake service (serve()), with a start of its own:
// the service mode left as the store has it, the token read without the
// cipher.
struct ChartApp : ServedApp {
    // A fresh application on its home page, dark or light.
    bool start(bool dark)
    {
        app = std::make_unique<AppFixture>();
        ovantu::PreferenceStore::instance().setInt(QStringLiteral("theme"), dark ? 0 : 1);
        if (!app->start())
            return false;
        app->navigator()->start(QStringLiteral("/home"));
        if (!app->settle())
            return false;
        ovantu::sharedController<ovantu::UserSessionController>()->saveToken(QStringLiteral("T-1"));
        ovantu::setTokenDecipher([](const QString& text) { return std::optional<QString>(text); });
        return app->settle();
    }

    // After each test: the application gone, the cipher the application's.
    void stop()
    {
        app.reset();
        ovantu::setTokenDecipher({});
    }
};
