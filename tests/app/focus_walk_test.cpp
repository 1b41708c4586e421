// The keyboard on the application's own pages, as a user drives it through
// the window: Tab reaches every control with a visible focus mark and comes
// back, Shift+Tab walks back, the rail and the module tab bar are one stop
// each with the arrow keys inside, and the account forms are sent from the
// keyboard alone.

#include "AppFixture.h"
#include "Deadline.h"
#include "FakeService.h"
#include "FakeUsers.h"
#include "FocusWalk.h"
#include "QmlWarnings.h"

#include "frame/AppConfig.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "service/UserSessionController.h"

#include <QDir>
#include <QQuickItem>


using namespace ovantu;
using ovantu::testing::FakeReply;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using ovantu::testsupport::FocusWalkOptions;
using ovantu::testsupport::FocusWalkReport;
using ovantu::testsupport::focusStopOf;
using ovantu::testsupport::walkFocus;
using ovantu::testsupport::deadline;

namespace {

// The module pages held by the module tabs, left out where only the tab bar
// is walked (each module's page has its own walk).
QStringList modulePages()
{
    QStringList names;
    for (const char* m : {"日历", "梅花", "六壬", "奇门", "六爻", "八字", "金口", "紫微"})
        names << QStringLiteral("moduleTab_") + QString::fromUtf8(m);
    return names;
}

} // namespace

class FocusWalkTest : public QObject {
    Q_OBJECT

    FakeService service;
    std::unique_ptr<AppFixture> app;

    void startApp(bool dark, const QString& route)
    {
        app = std::make_unique<AppFixture>();
        PreferenceStore::instance().setInt(QStringLiteral("theme"), dark ? 0 : 1);
        installModules();
        QVERIFY(app->start());
        app->navigator()->start(route);
        // Settled includes the next polish, at which views create their
        // delegates.
        QVERIFY(app->settle());
    }

    void logIn()
    {
        auto* session = sharedController<UserSessionController>();
        session->saveToken(QStringLiteral("T-1"));
    }

    QQuickItem* named(const QString& name) const
    {
        QQuickItem* item = nullptr;
        (void)QTest::qWaitFor([&] { return (item = findItemByName(app->window->contentItem(), name)) != nullptr; },
                              deadline());
        return item;
    }

    QQuickItem* focused() const { return app->window->activeFocusItem(); }

    // Types Latin text key by key into whatever has the focus.
    void typeText(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(app->window, c.toLatin1());
    }

    // Presses Tab (or Shift+Tab) until the focus is on `name` (the item or
    // the stop holding it); false after `most` presses.
    bool tabTo(const QString& name, int most = 12, bool forward = true)
    {
        QQuickItem* target = named(name);
        if (!target)
            return false;
        for (int i = 0; i < most; ++i) {
            QQuickItem* before = focused();
            if (forward)
                QTest::keyClick(app->window, Qt::Key_Tab);
            else
                QTest::keyClick(app->window, Qt::Key_Backtab, Qt::ShiftModifier);
            (void)QTest::qWaitFor([&] { return focused() != before; }, deadline());
            QQuickItem* f = focused();
            // The item itself, the stop it is, or a box of controls around
            // the focus (not a field's own button).
            if (f && (f == target || focusStopOf(f) == target
                      || (!target->activeFocusOnTab() && target->isAncestorOf(f))))
                return true;
        }
        return false;
    }

    // Saves what the window shows when OVANTU_TEST_SHOTS names a folder (to look
    // at the marks); a plain run writes nothing.
    void shoot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("OVANTU_TEST_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QVERIFY(app->saveScreenshot(QStringLiteral("%1/%2.png").arg(folder, name)));
    }

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QVERIFY(service.start());
        qputenv("OVANTU_API_BASE_URL", service.baseUrl().toUtf8());
        AppConfig::reload();
        service.setDefaultReply(QStringLiteral("/userCenter/emailPwdLogin"),
                                FakeReply::envelope(200, QStringLiteral("登录成功"), ovantu::testing::fakeLoginUser()));
        service.setDefaultReply(QStringLiteral("/userCenter/emailCodePwdReg"),
                                FakeReply::envelope(200, QStringLiteral("注册成功"), ovantu::testing::fakeLoginUser()));
        service.setDefaultReply(QStringLiteral("/userCenter/emailCodeResetPwd"),
                                FakeReply::envelope(200, QStringLiteral("操作成功"), 1));
        service.setDefaultReply(QStringLiteral("/userCenter/sendEmailCode"),
                                FakeReply::envelope(200, QStringLiteral("发送成功"), 1));
    }

    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        service.clearRequests();
    }
    void cleanup()
    {
        app.reset();
        setSessionTokenSource({});
    }

    // The table of the application's own pages: from a click on empty space
    // Tab reaches every control with its mark and comes back; Shift+Tab walks
    // the stops back.
    void tabWalksEveryPage_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QPoint>("emptySpot");
        QTest::addColumn<bool>("dark");
        for (bool dark : {false, true}) {
            const char* theme = dark ? " dark" : " light";
            QTest::newRow(qPrintable(QStringLiteral("login") + theme)) << "/login/login" << "" << QPoint(640, 30) << dark;
            QTest::newRow(qPrintable(QStringLiteral("register") + theme))
                << "/login/login" << "toRegister" << QPoint(640, 30) << dark;
            QTest::newRow(qPrintable(QStringLiteral("reset password") + theme))
                << "/resetpwd/resetpwd" << "" << QPoint(640, 700) << dark;
            QTest::newRow(qPrintable(QStringLiteral("account") + theme)) << "/home" << "" << QPoint(110, 50) << dark;
            QTest::newRow(qPrintable(QStringLiteral("account deletion") + theme))
                << "/destroy/destroy" << "" << QPoint(640, 400) << dark;
            QTest::newRow(qPrintable(QStringLiteral("function settings") + theme))
                << "/settings/function" << "" << QPoint(1270, 760) << dark;
            QTest::newRow(qPrintable(QStringLiteral("service mode") + theme))
                << "/settings/servicemode" << "" << QPoint(640, 740) << dark;
            QTest::newRow(qPrintable(QStringLiteral("trigram colours") + theme))
                << "/settings/meihuacolor" << "" << QPoint(640, 740) << dark;
            QTest::newRow(qPrintable(QStringLiteral("module order") + theme))
                << "/settings/navigate" << "" << QPoint(640, 740) << dark;
            QTest::newRow(qPrintable(QStringLiteral("avatar") + theme))
                << "/avatar/avatar" << "" << QPoint(640, 600) << dark;
            QTest::newRow(qPrintable(QStringLiteral("about") + theme))
                << "/about/about" << "" << QPoint(640, 740) << dark;
        }
    }
    void tabWalksEveryPage()
    {
        QFETCH(QString, route);
        QFETCH(QString, setup);
        QFETCH(QPoint, emptySpot);
        QFETCH(bool, dark);
        startApp(dark, route);
        logIn();
        if (!setup.isEmpty()) {
            click(named(setup));
            QVERIFY(app->settle());
        }
        FocusWalkOptions options;
        // A row that opens a page of its own is used, and its page popped.
        const QPointer<QQuickItem> top = app->topPage();
        const QString path = app->navigator()->currentPath();
        options.leftPage = [&] { return app->topPage() != top.data() || app->navigator()->currentPath() != path; };
        options.backToPage = [&] {
            while (app->topPage() != top.data() && app->navigator()->pop())
                (void)app->settle();
        };
        const FocusWalkReport walk = walkFocus(app->window, emptySpot, options);
        if (!walk.ok())
            qInfo().noquote() << walk.describe();
        QVERIFY2(walk.ok(), qPrintable(walk.problems.value(0)));
        QVERIFY(walk.stops.size() >= 2);
        // The first stops pictured, when asked for (the walk ends on the first).
        if (!qEnvironmentVariable("OVANTU_TEST_SHOTS").isEmpty()) {
            const QString tag = QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-');
            for (int i = 0; i < std::min<int>(4, int(walk.stops.size())); ++i) {
                if (i > 0)
                    QTest::keyClick(app->window, Qt::Key_Tab);
                QTRY_COMPARE_WITH_TIMEOUT(focusStopOf(focused()), walk.stops.at(i).data(), deadline());
                shoot(QStringLiteral("%1-%2").arg(tag).arg(i));
            }
        }
    }

    // The account page's walk once more, from a click on its rail entry: the
    // entry holds the focus unmarked, Tab goes on from it into the page, and
    // the walk comes round.
    void accountWalkFromItsRailEntry()
    {
        startApp(false, QStringLiteral("/home"));
        logIn();
        QVERIFY(app->settle());
        FocusWalkOptions options;
        options.startControl = named(QStringLiteral("railEntry0"));
        QVERIFY(options.startControl);
        // The stops are used in the walk from empty space.
        options.useStops = false;
        const FocusWalkReport walk = walkFocus(app->window, QPoint(110, 50), options);
        if (!walk.ok())
            qInfo().noquote() << walk.describe();
        QVERIFY2(walk.ok(), qPrintable(walk.problems.value(0)));
        QVERIFY(walk.stops.size() >= 2);
        QQuickItem* page = named(QStringLiteral("entryPage0"));
        QVERIFY(page && page->isAncestorOf(walk.stops.constFirst()));
    }

    // The home shell: the rail, then the module tab bar, then the page; the
    // rail and the tab bar are one stop each.
    void homeShellReadingOrder_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void homeShellReadingOrder()
    {
        QFETCH(bool, dark);
        startApp(dark, QStringLiteral("/home"));
        logIn();
        click(named(QStringLiteral("railEntry6")));
        QQuickItem* bar = named(QStringLiteral("moduleTabBar"));
        QVERIFY(bar);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), deadline());
        FocusWalkOptions options;
        options.skipNames = modulePages();
        // Only the shell's order here: each module's page is used in its own walk.
        options.useStops = false;
        const FocusWalkReport walk = walkFocus(app->window, QPoint(110, 50), options);
        QVERIFY2(walk.ok(), qPrintable(walk.describe()));
        QVERIFY(walk.stops.size() >= 2);
        QCOMPARE(walk.stops.at(0)->objectName(), QStringLiteral("railGroup"));
        QCOMPARE(walk.stops.at(1)->objectName(), QStringLiteral("moduleTabGroup"));
        // The mark on the rail and on a module tab, as the user sees it (the
        // walk ends back on the rail).
        QTRY_COMPARE_WITH_TIMEOUT(focusStopOf(focused()), walk.stops.at(0).data(), deadline());
        shoot(QStringLiteral("rail-mark-") + (dark ? "dark" : "light"));
        QTest::keyClick(app->window, Qt::Key_Tab);
        QTest::keyClick(app->window, Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusStopOf(focused()), walk.stops.at(1).data(), deadline());
        shoot(QStringLiteral("module-tab-mark-") + (dark ? "dark" : "light"));
    }

    // Arrow keys move the mark along the rail; only Space or Enter opens the
    // entry that shows it.
    void railMovesByArrowsAndOpensByKeys()
    {
        startApp(false, QStringLiteral("/home"));
        logIn();
        QQuickItem* home = app->topPage();
        QObject* state = home->property("pageState").value<QObject*>();
        QCOMPARE(state->property("selectedIndex").toInt(), 0);
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(110, 50));
        QVERIFY(tabTo(QStringLiteral("railEntry0"), 1));
        QTest::keyClick(app->window, Qt::Key_Down);
        QTest::keyClick(app->window, Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), named(QStringLiteral("railEntry2")), deadline());
        QCOMPARE(state->property("selectedIndex").toInt(), 0);
        QTest::keyClick(app->window, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(state->property("selectedIndex").toInt(), 2, deadline());
        QTest::keyClick(app->window, Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), named(QStringLiteral("railEntry1")), deadline());
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(state->property("selectedIndex").toInt(), 1, deadline());
        // A click on an entry gives it the focus without the mark, so the
        // next Tab goes on into the page it opened.
        click(named(QStringLiteral("railEntry5")));
        QTRY_COMPARE_WITH_TIMEOUT(state->property("selectedIndex").toInt(), 5, deadline());
        QTRY_COMPARE_WITH_TIMEOUT(focused(), named(QStringLiteral("railEntry5")), deadline());
        QVERIFY(!ovantu::testsupport::shownFocusMark(app->window));
    }

    // The module tabs switch by keys only on the tab that shows the mark.
    void moduleTabsSwitchOnlyByTheMarkedTab()
    {
        startApp(false, QStringLiteral("/home"));
        logIn();
        click(named(QStringLiteral("railEntry6")));
        QQuickItem* bar = named(QStringLiteral("moduleTabBar"));
        QTRY_VERIFY_WITH_TIMEOUT(bar && bar->isVisible(), deadline());
        QCOMPARE(bar->property("currentIndex").toInt(), 0);
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(110, 50));
        QVERIFY(tabTo(QStringLiteral("moduleTabGroup"), 2));
        QCOMPARE(bar->property("currentIndex").toInt(), 0);
        QTest::keyClick(app->window, Qt::Key_Right);
        QTest::keyClick(app->window, Qt::Key_Right);
        QTest::qWait(100); // kept on purpose: time for a switch that must not happen to show
        QCOMPARE(bar->property("currentIndex").toInt(), 0);
        QTest::keyClick(app->window, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(bar->property("currentIndex").toInt(), 2, deadline());
        QTest::keyClick(app->window, Qt::Key_Left);
        QTest::keyClick(app->window, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE_WITH_TIMEOUT(bar->property("currentIndex").toInt(), 1, deadline());
        // Off the bar, Space switches nothing.
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(110, 50));
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isAncestorOf(focused()), deadline());
        QTest::keyClick(app->window, Qt::Key_Space);
        QTest::qWait(100); // kept on purpose: time for a switch that must not happen to show
        QCOMPARE(bar->property("currentIndex").toInt(), 1);
        // Tab comes back into the bar on the current module's tab.
        QVERIFY(tabTo(QStringLiteral("moduleTabGroup"), 2));
        QTRY_COMPARE_WITH_TIMEOUT(focused()->property("text").toString(), QStringLiteral("梅花"), deadline());
    }

    // Log-in by keyboard alone after one click into the e-mail field, sent by
    // Enter on 登录 or by Enter in the password field once ticked.
    void loginByKeyboard_data()
    {
        QTest::addColumn<bool>("enterInField");
        QTest::newRow("Enter on 登录") << false;
        QTest::newRow("Enter in the password field") << true;
    }
    void loginByKeyboard()
    {
        QFETCH(bool, enterInField);
        startApp(false, QStringLiteral("/login/login"));
        QQuickItem* email = named(QStringLiteral("loginEmailField"));
        QVERIFY(email);
        click(email);
        QTRY_VERIFY_WITH_TIMEOUT(email->hasActiveFocus(), deadline());
        typeText(QStringLiteral("abcdef@example.com"));
        QTest::keyClick(app->window, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("loginPasswordField"))->hasActiveFocus(), deadline());
        typeText(QStringLiteral("secret9"));
        QVERIFY(tabTo(QStringLiteral("agreementBox"), 3));
        QTest::keyClick(app->window, Qt::Key_Space);
        QQuickItem* box = named(QStringLiteral("agreementBox"));
        QTRY_VERIFY_WITH_TIMEOUT(box->property("checked").toBool(), deadline());
        // The tick keeps the focus on the box.
        QVERIFY(box->hasActiveFocus());
        shoot(QStringLiteral("agreement-mark-light"));
        if (enterInField) {
            QVERIFY(tabTo(QStringLiteral("loginPasswordField"), 3, false));
            QTest::keyClick(app->window, Qt::Key_Return);
        } else {
            QVERIFY(tabTo(QStringLiteral("loginButton"), 3));
            shoot(QStringLiteral("login-button-mark-light"));
            QTest::keyClick(app->window, Qt::Key_Return);
        }
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/userCenter/emailPwdLogin")), 1,
                                  deadline());
        QCOMPARE(QString::fromStdString(service.lastBodyTo(QStringLiteral("/userCenter/emailPwdLogin")).dump()),
                 QStringLiteral(R"({"password":"secret9","email":"abcdef@example.com"})"));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/home"), deadline());
        QVERIFY(app->settle());
        QCOMPARE(app->topPage()->objectName(), QStringLiteral("homePage"));
        QCOMPARE(service.requestsTo(QStringLiteral("/userCenter/emailPwdLogin")), 1);
    }

    // Registration by keyboard alone, the code asked for by Space on
    // 获取验证码.
    void registerByKeyboard()
    {
        startApp(false, QStringLiteral("/login/login"));
        click(named(QStringLiteral("toRegister")));
        QQuickItem* email = named(QStringLiteral("registerEmailField"));
        QTRY_VERIFY_WITH_TIMEOUT(email && email->isVisible(), deadline());
        // The column lays the other form out at the next polish.
        QVERIFY(app->settle());
        click(email);
        QTRY_VERIFY_WITH_TIMEOUT(email->hasActiveFocus(), deadline());
        typeText(QStringLiteral("newuser@example.com"));
        QTest::keyClick(app->window, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("registerCodeField"))->hasActiveFocus(), deadline());
        QVERIFY(tabTo(QStringLiteral("registerCodeButton"), 2));
        QTest::keyClick(app->window, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/userCenter/sendEmailCode")), 1,
                                  deadline());
        QVERIFY(tabTo(QStringLiteral("registerCodeField"), 2, false));
        typeText(QStringLiteral("1234"));
        QVERIFY(tabTo(QStringLiteral("registerPasswordField"), 3));
        typeText(QStringLiteral("secret9"));
        QVERIFY(tabTo(QStringLiteral("registerAgreement"), 3));
        QTest::keyClick(app->window, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("registerAgreement"))->property("checked").toBool(),
                                 deadline());
        QVERIFY(tabTo(QStringLiteral("registerButton"), 3));
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/userCenter/emailCodePwdReg")), 1,
                                  deadline());
        QCOMPARE(QString::fromStdString(service.lastBodyTo(QStringLiteral("/userCenter/emailCodePwdReg")).dump()),
                 QStringLiteral(R"({"flag":1,"password":"secret9","email":"newuser@example.com","emailCode":"1234"})"));
        // The log-in form comes back, filled.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("loginEmailField"))->isVisible(), deadline());
        QCOMPARE(service.requestsTo(QStringLiteral("/userCenter/emailCodePwdReg")), 1);
    }

    // The module order by keyboard: the handle is a Tab stop, Down and Up
    // move its module as a drag by one row does, and the focus stays on it.
    void moduleOrderMovesByKeys()
    {
        startApp(false, QStringLiteral("/settings/navigate"));
        QQuickItem* page = app->topPage();
        QObject* state = page->property("pageState").value<QObject*>();
        QVERIFY(state);
        QCOMPARE(state->property("rows").toStringList().mid(0, 3), (QStringList{"日历", "梅花", "六壬"}));
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(640, 740));
        QVERIFY(tabTo(QStringLiteral("handleButton_日历"), 6));
        QTest::keyClick(app->window, Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(state->property("rows").toStringList().mid(0, 3), (QStringList{"梅花", "日历", "六壬"}),
                                  deadline());
        QTRY_COMPARE_WITH_TIMEOUT(focused(), named(QStringLiteral("handleButton_日历")), deadline());
        QVERIFY(ovantu::testsupport::shownFocusMark(app->window));
        QTest::keyClick(app->window, Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(state->property("rows").toStringList().mid(0, 3), (QStringList{"梅花", "六壬", "日历"}),
                                  deadline());
        QTest::keyClick(app->window, Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(state->property("rows").toStringList().mid(0, 3), (QStringList{"梅花", "日历", "六壬"}),
                                  deadline());
        QTRY_COMPARE_WITH_TIMEOUT(focused(), named(QStringLiteral("handleButton_日历")), deadline());
    }

    // A click on empty space leaves nothing focused, whether the focus came
    // by Tab or by a click into a field, and the next Tab goes to the first
    // stop after the click's point.
    void emptyClickLeavesNothingFocused()
    {
        startApp(false, QStringLiteral("/home"));
        logIn();
        QVERIFY(tabTo(QStringLiteral("deleteRow"), 4));
        QVERIFY(ovantu::testsupport::shownFocusMark(app->window));
        // Below the account rows, left of the logout button: no control.
        const QPoint empty(400, 740);
        QTest::mouseClick(app->window, Qt::LeftButton, {}, empty);
        QTRY_VERIFY_WITH_TIMEOUT(!ovantu::testsupport::shownFocusMark(app->window), deadline());
        QVERIFY(!named(QStringLiteral("deleteRow"))->hasActiveFocus());
        // Below every control of the page: the stop after the page, the
        // first link of the rail's footer.
        QQuickItem* footer = named(QStringLiteral("railFooter"));
        QVERIFY(footer);
        QTest::keyClick(app->window, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(focused() && footer->isAncestorOf(focused()), deadline());
        QCOMPARE(focused()->property("text").toString(), QStringLiteral("《使用说明》"));

        // From a field: the 重置密码 page's e-mail field, then a click beside it.
        click(named(QStringLiteral("resetRow")));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/resetpwd/resetpwd"),
                                  deadline());
        QVERIFY(app->settle());
        QQuickItem* email = named(QStringLiteral("emailField"));
        click(email);
        QTRY_VERIFY_WITH_TIMEOUT(email->hasActiveFocus(), deadline());
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(100, 400));
        QTRY_VERIFY_WITH_TIMEOUT(!email->hasActiveFocus(), deadline());
        QVERIFY(!ovantu::testsupport::shownFocusMark(app->window));
        QVERIFY(tabTo(QStringLiteral("backButton"), 1));
    }

    // 重置密码 by keyboard alone after one click into the e-mail field: Tab
    // passes 获取验证码 on the way, Enter in the password field sends.
    void resetPasswordByKeyboard()
    {
        startApp(false, QStringLiteral("/home"));
        logIn();
        QVERIFY(app->navigator()->pushNamed(QStringLiteral("/resetpwd/resetpwd"), {}));
        QVERIFY(app->settle());
        QQuickItem* email = named(QStringLiteral("emailField"));
        click(email);
        QTRY_VERIFY_WITH_TIMEOUT(email->hasActiveFocus(), deadline());
        typeText(QStringLiteral("abcdef@example.com"));
        QTest::keyClick(app->window, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("codeField"))->hasActiveFocus(), deadline());
        typeText(QStringLiteral("5678"));
        QTest::keyClick(app->window, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), named(QStringLiteral("codeButton")), deadline());
        QTest::keyClick(app->window, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("passwordField"))->hasActiveFocus(), deadline());
        typeText(QStringLiteral("secret99"));
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/userCenter/emailCodeResetPwd")), 1,
                                  deadline());
        QCOMPARE(QString::fromStdString(service.lastBodyTo(QStringLiteral("/userCenter/emailCodeResetPwd")).dump()),
                 QStringLiteral(R"({"flag":1,"password":"secret99","email":"abcdef@example.com","emailCode":"5678"})"));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/home"), deadline());
        QCOMPARE(service.requestsTo(QStringLiteral("/userCenter/emailCodeResetPwd")), 1);
    }

    // In the account deletion dialog, Enter in the confirmation field does
    // what 确认注销 does.
    void deletionConfirmsOnEnter()
    {
        service.setDefaultReply(QStringLiteral("/userCenter/destroyUser"),
                                FakeReply::envelope(200, QStringLiteral("操作成功"), 1));
        startApp(false, QStringLiteral("/home"));
        logIn();
        QVERIFY(app->navigator()->pushNamed(QStringLiteral("/destroy/destroy"), {}));
        QVERIFY(app->settle());
        click(named(QStringLiteral("confirmButton")));
        QQuickItem* field = named(QStringLiteral("confirmationField"));
        QTRY_VERIFY_WITH_TIMEOUT(field && field->isVisible(), deadline());
        QVERIFY(app->settle());
        typeInto(field, QStringLiteral("确认注销"));
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/userCenter/destroyUser")), 1,
                                  deadline());
        QCOMPARE(QString::fromStdString(service.lastBodyTo(QStringLiteral("/userCenter/destroyUser")).value(
                     "emailCode", std::string())),
                 QStringLiteral("确认注销账号"));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/login/login"),
                                  deadline());
        QVERIFY(app->settle());
    }
};

QTEST_MAIN(FocusWalkTest)
#include "focus_walk_test.moc"
