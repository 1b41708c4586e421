// 重置密码 from the account page while logged in, driven as a user does,
// against a running `ovantu-service`: the service ends every session of the
// user, the app logs in again with the new password and stays on its pages;
// the session of another device is gone.

#include "ClientWorld.h"
#include "Deadline.h"
#include "QmlWarnings.h"
#include "QmlWindowTesting.h"

#include "frame/Navigator.h"
#include "service/ApiRepository.h"
#include "service/LoginController.h"
#include "service/UserSessionController.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <optional>

using namespace ovantu;
using ovantu::server::testing::ClientWorld;
using ovantu::server::testing::postOver;
using ovantu::testing::waitUntil;
using ovantu::testsupport::deadline;

namespace {

constexpr auto kEmail = "reset@example.com";

// The account pages in a window whose stack follows the navigator, as the
// root page's does.
struct AccountWindow {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> owned;
    QQuickWindow* window = nullptr;

    bool show()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        owned = testing::showNavigatorWindow(&engine, QStringLiteral("Ovantu.Account"), QStringLiteral("AccountPage {}"),
                                             QStringLiteral("/account/about"));
        window = owned.get();
        return window != nullptr;
    }

    QQuickItem* topPage() const
    {
        auto* stack = window->findChild<QQuickItem*>(QStringLiteral("stack"));
        return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    }

    QQuickItem* named(const QString& name) const
    {
        QQuickItem* page = topPage();
        return page ? page->findChild<QQuickItem*>(name) : nullptr;
    }

    void tap(QQuickItem* item) const
    {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    // Focuses the text input in `field` by a tap and types `text` key by key.
    void type(QQuickItem* field, const QString& text) const
    {
        QVERIFY(field);
        QQuickItem* input = field->inherits("QQuickTextInput") ? field : nullptr;
        for (QQuickItem* child : field->findChildren<QQuickItem*>()) {
            if (!input && child->inherits("QQuickTextInput"))
                input = child;
        }
        QVERIFY(input);
        tap(input);
        QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), deadline());
        for (QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    }
};

// The service's answer code to isLogin under `token`.
int isLoginCode(ClientWorld& world, const QByteArray& token)
{
    QNetworkAccessManager network;
    return postOver(network, world.server.baseUrl + QStringLiteral("/userCenter/isLogin"), "{}", token)
        .json()
        .value("code", 0);
}

} // namespace

class ResetSessionE2e : public QObject {
    Q_OBJECT
private slots:
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void resetWhileLoggedInKeepsTheSession()
    {
        ClientWorld world;
        QVERIFY(world.registerAccount(kEmail, "abc123"));
        QVERIFY(world.logIn(kEmail, "abc123"));
        auto* session = sharedController<UserSessionController>();
        const QString oldToken = session->token();
        // Another device logged in as the same user.
        QNetworkAccessManager network;
        const auto other = postOver(network, world.server.baseUrl + QStringLiteral("/userCenter/emailPwdLogin"),
                                    QByteArray::fromStdString(requestbodies::emailLogin("abc123", kEmail).dump()));
        const QByteArray otherToken = QByteArray::fromStdString(other.json()["data"].value("token", std::string()));
        QVERIFY(!otherToken.isEmpty());
        QCOMPARE(isLoginCode(world, otherToken), 200);

        AccountWindow w;
        QVERIFY(w.show());
        auto* navigator = sharedController<Navigator>();
        QTRY_COMPARE_WITH_TIMEOUT(navigator->currentPath(), QStringLiteral("/account/about"), deadline());
        w.tap(w.named(QStringLiteral("resetRow")));
        QTRY_COMPARE_WITH_TIMEOUT(navigator->currentPath(), QStringLiteral("/resetpwd/resetpwd"), deadline());
        QTRY_VERIFY_WITH_TIMEOUT(w.named(QStringLiteral("emailField")), deadline());

        w.type(w.named(QStringLiteral("emailField")), QString::fromLatin1(kEmail));
        w.tap(w.named(QStringLiteral("codeButton")));
        // The code the service logged for the reset (not the registration's).
        const QString code = world.server.codeFor(QString::fromLatin1(kEmail), QStringLiteral("password reset"));
        QVERIFY(!code.isEmpty());
        w.type(w.named(QStringLiteral("codeField")), code);
        w.type(w.named(QStringLiteral("passwordField")), QStringLiteral("new456"));
        world.feedback.clear();
        w.tap(w.named(QStringLiteral("submitButton")));

        // Back on the account page, logged in under a new token.
        QTRY_VERIFY2_WITH_TIMEOUT(navigator->currentPath() == QStringLiteral("/account/about"),
                                  qPrintable(world.feedback.events.join(' ') + " | " + world.server.lines().join('\n')), deadline());
        QCOMPARE(navigator->paths(), QStringList{QStringLiteral("/account/about")});
        QVERIFY(world.feedback.toasts.contains(QStringLiteral("操作成功")));
        QVERIFY(!world.feedback.events.contains(QStringLiteral("login")));
        QVERIFY(session->isLoggedIn());
        QVERIFY(session->token() != oldToken);
        QCOMPARE(sharedController<LoginController>()->mailPassword(), QStringLiteral("new456"));

        // The app's own isLogin passes with its new token.
        std::optional<int> code200;
        sharedController<LoginController>()->repository().isLogin(
            nullptr, [&](const ApiReply& reply) { code200 = reply.body.value("code", 0); });
        QVERIFY(waitUntil([&] { return code200.has_value(); }));
        QCOMPARE(*code200, 200);
        QCOMPARE(isLoginCode(world, session->token().toUtf8()), 200);
        // The old session and the other device's are gone.
        QCOMPARE(isLoginCode(world, oldToken.toUtf8()), 401);
        QCOMPARE(isLoginCode(world, otherToken), 401);
    }
};

QTEST_MAIN(ResetSessionE2e)
#include "reset_session_e2e.moc"
