// What is typed while an action leads to its page, or while a request is
// out, lands where the user looks: after 退出登录 → 确定 a password typed at
// once (a fast typist's keys 30 ms apart) or a little later stands whole in
// 密码 of the login page, and a second Enter leaves the caret there; keys
// typed in the pause after a log-in reach the home shell, not the leaving
// page; behind the loading overlay of a slow log-in a letter waits for the
// page while Enter goes nowhere.

#include "AppFixture.h"
#include "Deadline.h"
#include "FakeService.h"
#include "FakeUsers.h"
#include "OpenerTables.h"
#include "RowOpening.h"
#include "QmlWarnings.h"
#include "ServedByFake.h"
#include "VisualTree.h"

#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "service/ApiRepository.h"
#include "service/LoginController.h"
#include "service/UserSessionController.h"

#include <QInputMethodEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ovantu;
using ovantu::testing::FakeReply;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using ovantu::testsupport::deadline;

namespace {

constexpr auto kAddress = "user@example.com";

// Latin text typed into the window, `delayMs` before each key.
void typeText(QQuickWindow* window, const QString& text, int delayMs = -1)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1(), Qt::NoModifier, delayMs);
}

} // namespace

class TypeAheadTest : public QObject {
    Q_OBJECT

    FakeService service;
    std::unique_ptr<AppFixture> app;

    QQuickItem* named(const QString& name) const
    {
        QQuickItem* page = app->topPage();
        return page ? findItemByName(page, name) : nullptr;
    }
    QQuickItem* focused() const { return app->window->activeFocusItem(); }

    // Logged in on the home page, the address remembered.
    void startLoggedIn()
    {
        app = std::make_unique<AppFixture>();
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), 0);
        sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
        sharedController<LoginController>()->rememberMailAccount(QString::fromLatin1(kAddress));
        setTokenDecipher([](const QString& text) { return std::optional<QString>(text); });
        QVERIFY(app->start());
        QVERIFY(app->settle());
    }

    // The logout question open on the account page, the keys on its 确定.
    void openLogout()
    {
        QQuickItem* home = app->topPage();
        click(findItemByName(home, QStringLiteral("railEntry0")));
        QVERIFY(app->settle());
        QQuickItem* account = findItemByName(home, QStringLiteral("entryPage0"))->property("item").value<QQuickItem*>();
        QVERIFY(account);
        QQuickItem* logout = findItemByName(account, QStringLiteral("logoutButton"));
        QVERIFY(logout);
        click(logout);
        QTRY_VERIFY_WITH_TIMEOUT(focused() && focused()->objectName() == u"dialogCancel", deadline());
        QVERIFY(app->settle());
        QTest::keyClick(app->window, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(focused() && focused()->objectName() == u"dialogAccept", deadline());
    }

    // The password input of the login page once it stands.
    QQuickItem* loginPassword()
    {
        if (!QTest::qWaitFor([this] { return app->topPage() && app->topPage()->objectName() == u"loginPage"; },
                             deadline())
            || !app->settle())
            return nullptr;
        return textInputIn(named(QStringLiteral("loginPasswordField")));
    }

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QVERIFY(ovantu::testsupport::servedBy(service));
        service.setDefaultReply(QString::fromLatin1(endpoints::emailPwdLogin),
                                FakeReply::envelope(200, QStringLiteral("登录成功"), ovantu::testing::fakeLoginUser()));
    }
    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        service.clearRequests();
    }
    void cleanup() { app.reset(); }
    void cleanupTestCase() { setTokenDecipher({}); }

    void passwordTypedAfterLogout_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("150 ms later") << 150;
    }
    void passwordTypedAfterLogout()
    {
        QFETCH(int, afterMs);
        startLoggedIn();
        openLogout();
        QTest::keyClick(app->window, Qt::Key_Return);
        if (afterMs > 0)
            QTest::qWait(afterMs); // the typist's own pause
        typeText(app->window, QStringLiteral("abc12345"), 30);
        QQuickItem* password = loginPassword();
        QVERIFY(password);
        QTRY_COMPARE_WITH_TIMEOUT(password->property("text").toString(), QStringLiteral("abc12345"), deadline());
        QVERIFY(password->hasActiveFocus());
        QCOMPARE(service.requestsTo(QString::fromLatin1(endpoints::emailPwdLogin)), 0);
    }

    // 账号注销's way back to the login page: a password typed at once
    // after 确定 lands whole in 密码 (the address is remembered).
    void passwordTypedAfterDeletion()
    {
        service.setDefaultReply(QString::fromLatin1(endpoints::destroyUser),
                                FakeReply::envelope(200, QStringLiteral("操作成功"), 1));
        startLoggedIn();
        QQuickItem* home = app->topPage();
        click(findItemByName(home, QStringLiteral("railEntry0")));
        QVERIFY(app->settle());
        QQuickItem* account = findItemByName(home, QStringLiteral("entryPage0"))->property("item").value<QQuickItem*>();
        QVERIFY(account);
        click(findItemByName(account, QStringLiteral("deleteRow")));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/destroy/destroy"), deadline());
        QVERIFY(app->settle());
        QQuickItem* page = app->topPage();
        QCOMPARE(page->objectName(), QStringLiteral("deleteAccountPage"));
        click(named(QStringLiteral("confirmButton")));
        QQuickItem* field = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((field = textInputIn(ovantu::testsupport::locate(
                                      app->window, {.name = QStringLiteral("confirmationField")})))
                                     && field->hasActiveFocus(),
                                 deadline());
        QVERIFY(app->settle());
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("确认注销"));
        QCoreApplication::sendEvent(app->window, &typed);
        QTest::keyClick(app->window, Qt::Key_Return);
        typeText(app->window, QStringLiteral("abc12345"), 30);
        QQuickItem* password = loginPassword();
        QVERIFY(password);
        QTRY_COMPARE_WITH_TIMEOUT(password->property("text").toString(), QStringLiteral("abc12345"), deadline());
        QVERIFY(password->hasActiveFocus());
        QCOMPARE(service.requestsTo(QString::fromLatin1(endpoints::destroyUser)), 1);
    }

    // A second Enter right after 确定 meets the login page's 密码 and
    // leaves the caret there.
    void secondEnterAfterLogout()
    {
        startLoggedIn();
        openLogout();
        QTest::keyClick(app->window, Qt::Key_Return);
        QTest::keyClick(app->window, Qt::Key_Return, Qt::NoModifier, 120);
        QQuickItem* password = loginPassword();
        QVERIFY(password);
        QTRY_VERIFY_WITH_TIMEOUT(password->hasActiveFocus(), deadline());
        typeText(app->window, QStringLiteral("abc"));
        QCOMPARE(password->property("text").toString(), QStringLiteral("abc"));
    }

    // Keys typed in the pause after a log-in go to the home shell: the
    // login page's fields keep what was sent.
    void keysInThePauseAfterLogIn()
    {
        app = std::make_unique<AppFixture>();
        sharedController<LoginController>()->rememberMailAccount(QString::fromLatin1(kAddress));
        setTokenDecipher([](const QString& text) { return std::optional<QString>(text); });
        QVERIFY(app->start());
        app->navigator()->start(QStringLiteral("/login/login"));
        QQuickItem* password = loginPassword();
        QVERIFY(password);
        QTRY_VERIFY_WITH_TIMEOUT(password->hasActiveFocus(), deadline());
        typeText(app->window, QStringLiteral("secret9"));
        click(findItemByName(named(QStringLiteral("loginAgreement")), QStringLiteral("agreementBox")));
        click(password);
        QTRY_VERIFY_WITH_TIMEOUT(password->hasActiveFocus(), deadline());
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(service.requestsTo(QString::fromLatin1(endpoints::emailPwdLogin)) == 1
                                     && !sharedController<LoadingOverlay>()->isVisible(),
                                 deadline());
        // The pause: the page still stands.
        QCOMPARE(app->topPage()->objectName(), QStringLiteral("loginPage"));
        QSignalSpy edits(password, SIGNAL(textChanged()));
        typeText(app->window, QStringLiteral("xyz"), 30);
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/home"), deadline());
        QVERIFY(app->settle());
        QCOMPARE(edits.count(), 0);
        QCOMPARE(app->topPage()->objectName(), QStringLiteral("homePage"));
        QVERIFY(focused() && app->topPage()->isAncestorOf(focused()));
    }

    // A slow log-in: what is typed behind its overlay waits for the page,
    // an Enter goes nowhere.
    void keysBehindTheOverlay()
    {
        const QString endpoint = QString::fromLatin1(endpoints::emailPwdLogin);
        service.setDefaultReply(endpoint, FakeReply::envelope(500, QStringLiteral("密码错误")));
        app = std::make_unique<AppFixture>();
        sharedController<LoginController>()->rememberMailAccount(QString::fromLatin1(kAddress));
        QVERIFY(app->start());
        app->navigator()->start(QStringLiteral("/login/login"));
        QQuickItem* password = loginPassword();
        QVERIFY(password);
        QTRY_VERIFY_WITH_TIMEOUT(password->hasActiveFocus(), deadline());
        typeText(app->window, QStringLiteral("wrong1"));
        QQuickItem* box = findItemByName(named(QStringLiteral("loginAgreement")), QStringLiteral("agreementBox"));
        click(box);
        QTRY_VERIFY_WITH_TIMEOUT(box->property("checked").toBool(), deadline());
        click(password);
        QTRY_VERIFY_WITH_TIMEOUT(password->hasActiveFocus(), deadline());
        service.holdRepliesTo(endpoint);
        QTest::keyClick(app->window, Qt::Key_Return);
        QVERIFY(service.waitForRequests(1));
        QVERIFY(sharedController<LoadingOverlay>()->isVisible());
        QTest::keyClick(app->window, Qt::Key_X, Qt::NoModifier, 30);
        QTest::keyClick(app->window, Qt::Key_Return, Qt::NoModifier, 30);
        service.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!sharedController<LoadingOverlay>()->isVisible(), deadline());
        QVERIFY(app->settle());
        QTRY_COMPARE_WITH_TIMEOUT(password->property("text").toString(), QStringLiteral("wrong1x"), deadline());
        QVERIFY(password->hasActiveFocus());
        QCOMPARE(service.requestsTo(endpoint), 1);
        service.setDefaultReply(endpoint, FakeReply::envelope(200, QStringLiteral("登录成功"), ovantu::testing::fakeLoginUser()));
    }

    void noteLoadingLetsTheUserLeave_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("←") << false;
    }
    // A stored note whose answer does not come: the page says it loads,
    // and Escape or ← leave it at once; the late answer changes nothing.
    void noteLoadingLetsTheUserLeave()
    {
        QFETCH(bool, byEscape);
        const QString byId = QString::fromLatin1(endpoints::caseById);
        service.setDefaultReply(QString::fromLatin1(endpoints::caseList),
                                ovantu::testsupport::caseListReply(ovantu::testsupport::caseRecords(3)));
        ovantu::testsupport::answerStoredCase(service, 0);
        startLoggedIn();
        QQuickItem* home = app->topPage();
        click(findItemByName(home, QStringLiteral("railEntry4")));
        QQuickItem* tile = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tile = findItemByName(home, QStringLiteral("caseTile0"))) && tile->isVisible(), deadline());
        QVERIFY(app->settle());
        service.holdRepliesTo(byId);
        click(tile);
        QTRY_COMPARE_WITH_TIMEOUT(app->topPage()->objectName(), QStringLiteral("bijiDetailPage"), deadline());
        QVERIFY(service.waitForRequests(1));
        QVERIFY(app->settle());
        QQuickItem* sign = named(QStringLiteral("noteLoading"));
        QVERIFY(sign && sign->isVisible());
        if (byEscape)
            QTest::keyClick(app->window, Qt::Key_Escape);
        else
            click(named(QStringLiteral("backButton")));
        // Far sooner than the request's own timeout.
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 1, 5000);
        QVERIFY(app->settle());
        service.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(byId), 1, deadline());
        QVERIFY(app->settle());
        QCOMPARE(app->navigator()->depth(), 1);
        QCOMPARE(app->topPage()->objectName(), QStringLiteral("homePage"));
    }
};

QTEST_MAIN(TypeAheadTest)
#include "type_ahead_test.moc"
