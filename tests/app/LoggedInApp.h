#pragma once
// The running application of the tables of openers: logged in, in a service
// mode, on the home page, with the user's ways about it (a click on a named
// control, back to the home page).

#include "AppFixture.h"
#include "Deadline.h"
#include "RowOpening.h"

#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "service/UserSessionController.h"

#include <QQuickItem>
#include <QTest>

#include <memory>
#include <optional>

namespace ovantu::testsupport {

struct LoggedInApp {
    std::unique_ptr<AppFixture> app;
    int mode = -1;

    // The app in the service mode (0 regular, 1 comparison), logged in, on
    // the home page; kept for the next call that wants the same mode.
    void start(int serviceMode)
    {
        if (app && mode == serviceMode && app->navigator()->depth() == 1)
            return;
        app.reset();
        app = std::make_unique<AppFixture>();
        mode = serviceMode;
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), serviceMode);
        sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
        setTokenDecipher([](const QString& text) { return std::optional<QString>(text); });
        QVERIFY(app->start());
        QVERIFY(app->settle());
    }

    // After a failed test function the next one starts afresh.
    void dropIfFailed()
    {
        if (QTest::currentTestFailed())
            app.reset();
    }
    // The application gone, and stored tokens read by the application's own
    // cipher again.
    void end()
    {
        app.reset();
        setTokenDecipher({});
    }

    // The visible control of `place`, once it shows (a reply may fill it in).
    QQuickItem* item(const ControlPlace& place) const
    {
        QQuickItem* found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = locate(app->window, place)) != nullptr; }, deadline());
        return found;
    }

    // A click on the control of `place`, then the window at rest.
    void press(const ControlPlace& place) const
    {
        QQuickItem* control = item(place);
        QVERIFY2(control, qPrintable(QStringLiteral("no %1%2 in %3").arg(place.name, place.text, place.within)));
        QVERIFY(scrollIntoView(control));
        click(control);
        QVERIFY(app->settle());
    }

    // The back arrows clicked until the home page is on top.
    void backHome() const
    {
        for (int i = 0; i < 6 && app->navigator()->depth() > 1; ++i) {
            const int now = app->navigator()->depth();
            QQuickItem* back = locate(app->window, {.name = QStringLiteral("chartBackButton")});
            if (!back)
                back = locate(app->window, {.name = QStringLiteral("backButton")});
            QVERIFY(back);
            click(back);
            QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), now - 1, deadline());
            QVERIFY(app->settle());
        }
    }
};

} // namespace ovantu::testsupport
