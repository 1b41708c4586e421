#pragma once
// The real root page over a fake service, started afresh per test step in a
// theme and a service mode, logged in, on the home route.
#include "AppFixture.h"
#include "FakeService.h"

#include "app/AppRoot.h"
#include "frame/AppConfig.h"
#include "frame/PreferenceStore.h"
#include "service/UserSessionController.h"

#include <functional>
#include <memory>

struct ServedApp {
    ovantu::testing::FakeService service;
    std::unique_ptr<AppFixture> app;

    // The fake service answers the application's client from now on.
    bool serve()
    {
        if (!service.start())
            return false;
        qputenv("OVANTU_API_BASE_URL", service.baseUrl().toUtf8());
        ovantu::AppConfig::reload();
        return true;
    }

    // Dark or light; in place (the comparison mode) or pushed (the regular
    // one). `prepare` fills the fresh store further before the start, and
    // `shown` acts on the window before the home route shows in it.
    void start(bool dark, bool inPlace, const std::function<void()>& prepare = {},
               const std::function<void(QQuickWindow&)>& shown = {})
    {
        app.reset();
        app = std::make_unique<AppFixture>();
        auto& store = ovantu::PreferenceStore::instance();
        store.setInt(QStringLiteral("isServiceModeVal"), inPlace ? 1 : 0);
        store.setInt(QStringLiteral("theme"), dark ? 0 : 1);
        if (prepare)
            prepare();
        ovantu::installModules();
        QVERIFY(app->start());
        if (shown)
            shown(*app->window);
        ovantu::sharedController<ovantu::UserSessionController>()->saveToken(QStringLiteral("T-1"));
        app->navigator()->start(QStringLiteral("/home"));
        QVERIFY(app->settle());
    }
};
