/*
 * Drives the account pages' QML in a real window and checks what a user would see and cause. Each
 * test builds a ServiceWorld, logs in or seeds a controller if the page needs it, then loads one
 * page into a PageWindow, finds items by objectName and sends them clicks and keys. Results are
 * read back from item properties, the page's state object, the world's recorded toasts, the stored
 * session or the navigation stack. The world is declared before the window, so the window goes
 * first when the test ends.
 */
#include "PagesTestSupport.h"
#include "QmlWarnings.h"
#include "Settle.h"
#include "TestFolder.h"
#include "frame/AppTheme.h"
#include "service/LoginController.h"
#include "service/pages/AvatarPageStates.h"
#include "service/pages/LoginPageState.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace ovantu;
using namespace ovantu::testing;

namespace {

// One account page in a window of the application's size, with the overlay
// and toast hosts of the root page.
struct PageWindow {
    // The engine owns the root objects it creates, so window is only borrowed and dangles once the
    // engine is reset.
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;

    // The page argument is a QML type name pasted into the host source. False means the QML gave
    // no root object, the root is no window, or the window was never exposed.
    bool load(const QString& page)
    {
        // Qt Quick Controls takes its style before the first Controls import, and one choice holds
        // for the process, so a static initialiser sets it once ahead of the first engine.
        static const bool styled = [] {
            QQuickStyle::setStyle(QStringLiteral("Material"));
            return true;
        }();
        (void)styled;
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The host names the page item "page", which pageState() and the tests look up, and feeds
        // the window's size to Adapt.screenSize so the layout is computed for 1280 by 768.
        const QByteArray host = "import QtQuick\nimport QtQuick.Controls as QQC2\nimport QtQuick.Controls.Material\n"
                                "import Ovantu.Controls\nimport Ovantu.Account\n"
                                "QQC2.ApplicationWindow {\n id: win\n width: 1280; height: 768; visible: true\n"
                                " font.family: Theme.fontFamily\n color: Theme.pageBackground\n"
                                " Material.primary: Theme.primaryColour\n Material.accent: Theme.primary\n"
                                " Binding { target: Adapt; property: \"screenSize\"; value: Qt.size(win.width, win.height) }\n"
                                " " + page.toUtf8() + " { objectName: \"page\"; anchors.fill: parent }\n"
                                " LoadingHost {}\n ToastHost {}\n}\n";
        engine->loadData(host);
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        return window && QTest::qWaitForWindowExposed(window);
    }

    ~PageWindow()
    {
        // The QML items go before the registry is cleared, so no binding is left reading a
        // controller while the registry is emptied.
        engine.reset();
        ControllerRegistry::instance().clear();
    }

    // Searches the whole object tree by objectName and returns null when nothing matches; the
    // tests also use that null to wait for an item to appear or go.
    QQuickItem* item(const char* name) const { return window->findChild<QQuickItem*>(QLatin1String(name)); }
    QObject* pageState() const { return item("page")->property("pageState").value<QObject*>(); }

    // Clicks the centre of the item in window coordinates: an unscaled 100 by 40 item at (200,
    // 300) is hit at (250, 320). A missing item fails the test here, but QVERIFY2 returns only
    // from this helper and the caller runs on.
    void click(const char* name) const
    {
        QQuickItem* target = item(name);
        QVERIFY2(target, name);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    bool screenshot(const QString& name) const
    {
        if (!ovantu::testsupport::waitSettled(window))
            return false;
        return window->grabWindow().save(ovantu::testsupport::shotFile(name));
    }
};

// Sends one key click per byte, so the text must be ASCII. The keys go to the item with active
// focus, which the caller sets first.
void typeText(QWindow* window, const char* text)
{
    for (const char* c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

} // namespace

class PagesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    // Qt Test calls init before each test function and initTestCase once before them all, so the
    // setting is applied anew for every test.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void loginPage()
    {
        ServiceWorld world;
        // Stored before the page loads, because the email field is expected to show it at once. It
        // also leaves the password as the only empty input for the login click below.
        sharedController<LoginController>()->rememberMailAccount(QStringLiteral("someone@example.com"));
        PageWindow page;
        QVERIFY(page.load(QStringLiteral("LoginPage")));
        auto* state = qobject_cast<LoginPageState*>(page.pageState());
        QVERIFY(state);
        QCOMPARE(page.item("loginEmailField")->property("text").toString(), QStringLiteral("someone@example.com"));
        // The footer may start with the placeholder version, so the test waits for the text to
        // change before the screenshot.
        QVERIFY(waitUntil([&] { return page.item("footer")->property("text").toString() != QStringLiteral("Ovantu排盘 vUnknown"); }));
        QVERIFY(page.screenshot(QStringLiteral("accountpages-login.png")));

        // The form column keeps 360 units from both window edges.
        QQuickItem* field = page.item("loginEmailField");
        QCOMPARE(field->mapToScene(QPointF(0, 0)).x(), 360.0);
        // 1280 - 720 = 560, so a field starting at 360 ends at 920 and leaves 360 on the right.
        QCOMPARE(field->width(), 1280.0 - 720.0);

        // 登录 with the password empty: its toast only.
        page.click("loginButton");
        QCOMPARE(world.feedback.toasts, QStringList{QStringLiteral("密码不能为空")});

        page.click("toRegister");
        QCOMPARE(state->mode(), LoginPageState::Register);
        QCOMPARE(page.item("formTitle")->property("text").toString(), QStringLiteral("账号注册"));
        QVERIFY(page.item("registerCodeButton")->isVisible());
        QVERIFY(page.screenshot(QStringLiteral("accountpages-register.png")));
    }

    void codeFieldStripsLettersTypedOrPasted()
    {
        ServiceWorld world;
        PageWindow page;
        QVERIFY(page.load(QStringLiteral("LoginPage")));
        auto* state = qobject_cast<LoginPageState*>(page.pageState());
        state->setMode(LoginPageState::Register);
        QQuickItem* field = page.item("registerCodeField");
        // The field belongs to the register form and can take key input only once it is shown.
        QVERIFY(waitUntil([&] { return field->isVisible(); }));
        field->forceActiveFocus();
        typeText(page.window, "1a2");
        QCOMPARE(field->property("text").toString(), QStringLiteral("12"));
        // Pasting after "12" offers the digits 3, 4 and 5, yet the expected text is "1234": a
        // length limit acts on the paste as well as the letter filter.
        QGuiApplication::clipboard()->setText(QStringLiteral("x3y4z5"));
        QTest::keySequence(page.window, QKeySequence::Paste);
        QCOMPARE(field->property("text").toString(), QStringLiteral("1234"));
        QCOMPARE(state->registerCode(), QStringLiteral("1234"));
    }

    void accountPageAndLogout()
    {
        ServiceWorld world;
        logIn(QStringLiteral("tok"), "abcdef@example.com");
        sharedController<Navigator>()->start(QStringLiteral("/home"));
        PageWindow page;
        QVERIFY(page.load(QStringLiteral("AccountPage")));
        // The greeting masks the address: "abc" stays, "def" shows as three stars, and the domain
        // is kept whole.
        QCOMPARE(page.item("greeting")->property("text").toString(), QStringLiteral("您好，abc***@example.com"));
        QVERIFY(page.screenshot(QStringLiteral("accountpages-account.png")));
        sharedController<AppTheme>()->setDark(true);
        QVERIFY(page.screenshot(QStringLiteral("accountpages-account-dark.png")));
        sharedController<AppTheme>()->setDark(false);

        page.click("logoutButton");
        auto* dialog = page.item("page")->property("logoutDialog").value<QObject*>();
        QVERIFY(waitUntil([&] { return dialog->property("opened").toBool(); }));
        QVERIFY(page.screenshot(QStringLiteral("accountpages-logout-dialog.png")));
        // Started before the accept click, so the measured time covers the whole pause. Slow
        // polling can only lengthen it, which is why just a lower bound is checked, 10 ms under
        // the pause.
        QElapsedTimer clock;
        clock.start();
        page.click("dialogAccept");
        QVERIFY(waitUntil([&] { return !dialog->property("visible").toBool(); }, 10000));
        QVERIFY(waitUntil([] { return !hasStored(sessionkeys::token); }, 10000));
        // The session goes 0.3 s later: the clock is read once it is seen gone.
        QVERIFY2(clock.elapsed() >= 290, QByteArray::number(clock.elapsed()));
        // Logout replaces the whole stack, so /home is no longer below the login page.
        QCOMPARE(stackPaths(), QStringList{QStringLiteral("/login/login")});
    }

    // The pause before a confirmed logout belongs to the session it ends:
    // when that session's window and controllers go first, the pause ends
    // nothing, and the next session stays.
    void logoutPauseEndsWithItsSession()
    {
        {
            ServiceWorld world;
            logIn();
            sharedController<Navigator>()->start(QStringLiteral("/home"));
            PageWindow page;
            QVERIFY(page.load(QStringLiteral("AccountPage")));
            page.click("logoutButton");
            auto* dialog = page.item("page")->property("logoutDialog").value<QObject*>();
            QVERIFY(waitUntil([&] { return dialog->property("opened").toBool(); }));
            page.click("dialogAccept");
            QVERIFY(!dialog->property("opened").toBool());
            // Read straight after the click, without waiting: the dialog has begun to close but
            // the token must still be there, which shows the pause is running when this scope
            // ends.
            QVERIFY(hasStored(sessionkeys::token));
        }
        ServiceWorld world;
        logIn(QStringLiteral("tok-2"));
        sharedController<Navigator>()->start(QStringLiteral("/home"));
        // Twice the pause: a wait for what must not happen has a fixed end.
        QTest::qWait(600);
        // A late logout would remove the token and put /login/login on the stack, so both are
        // checked.
        QVERIFY(hasStored(sessionkeys::token));
        QCOMPARE(stackPaths(), QStringList{QStringLiteral("/home")});
    }

    void deletionDialogRefusesATrailingBlank()
    {
        ServiceWorld world;
        logIn();
        PageWindow page;
        QVERIFY(page.load(QStringLiteral("DeleteAccountPage")));
        page.click("confirmButton");
        auto* dialog = page.item("page")->property("deletionDialog").value<QObject*>();
        QVERIFY(waitUntil([&] { return dialog->property("opened").toBool(); }));
        QQuickItem* field = page.item("confirmationField");
        field->forceActiveFocus();
        typeText(page.window, "abcdefghijklmnopqrstu");
        // 21 letters are typed and the field keeps 16.
        QCOMPARE(field->property("text").toString().size(), 16);
        field->setProperty("text", QString());
        // The phrase is inserted by a call because typeText handles only ASCII. With its blank it
        // has 5 characters, well under 16, so the limit does not cut the blank off.
        QMetaObject::invokeMethod(field, "insert", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("确认注销 ")));
        QVERIFY(page.screenshot(QStringLiteral("accountpages-delete-dialog.png")));
        page.click("dialogAccept");
        QCOMPARE(world.feedback.toasts, QStringList{QStringLiteral("输入错误，请检查后重试")});
        // A refused phrase leaves the dialog open for another try, whereas an accepted one clears
        // opened at once, as in the logout test.
        QVERIFY(dialog->property("opened").toBool());
    }

    void resetPageShows()
    {
        ServiceWorld world;
        PageWindow page;
        QVERIFY(page.load(QStringLiteral("ResetPasswordPage")));
        QVERIFY(page.item("codeButton")->isVisible());
        QVERIFY(page.screenshot(QStringLiteral("accountpages-reset.png")));
        page.click("codeButton");
        QCOMPARE(world.feedback.toasts, QStringList{QStringLiteral("邮箱不能为空")});
    }

    void cropPageOverTheAvatarPage()
    {
        ServiceWorld world;
        logIn();
        QImage picture(900, 600, QImage::Format_RGB32);
        picture.fill(QColor(0x34, 0xA4, 0x71));
        // White lines every 60 pixels, from x = 0 to 840, make scale and position visible in the
        // crop screenshot. The picture is 3:2, so a square frame cannot come from its shape.
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 900; x += 60)
                picture.setPixelColor(x, y, Qt::white);
        const QString path = world.dir.filePath(QStringLiteral("picked.png"));
        QVERIFY(picture.save(path));

        PageWindow page;
        QVERIFY(page.load(QStringLiteral("AvatarPage")));
        QVERIFY(page.screenshot(QStringLiteral("accountpages-avatar.png")));
        // Passes the path straight to the page's function, so no file picker is involved.
        QMetaObject::invokeMethod(page.item("page"), "openCropPage", Q_ARG(QString, path));
        QVERIFY(waitUntil([&] { return page.item("avatarCropPage") != nullptr; }));
        auto* crop = qobject_cast<AvatarCropPageState*>(page.item("avatarCropPage")->property("pageState").value<QObject*>());
        QVERIFY(crop);
        QVERIFY(waitUntil([&] { return crop->isLoaded(); }));
        QVERIFY(page.screenshot(QStringLiteral("accountpages-crop.png")));
        // The frame on screen is square.
        QQuickItem* frame = page.item("cropFrame");
        QVERIFY(qAbs(frame->width() - frame->height()) < 0.5);
        // The back arrow closes the crop page without a result.
        QQuickItem* back = page.item("avatarCropPage")->findChild<QQuickItem*>(QStringLiteral("backButton"));
        // The button was looked up under the crop page, not the whole window as click() does, so a
        // back button of the page beneath cannot be hit instead.
        const QPointF centre = back->mapToScene(QPointF(back->width() / 2, back->height() / 2));
        QTest::mouseClick(page.window, Qt::LeftButton, {}, centre.toPoint());
        QVERIFY(waitUntil([&] { return page.item("avatarCropPage") == nullptr; }));
    }
};

// The test class is declared in this source file, so its moc output has to be included here too.
QTEST_MAIN(PagesTest)
#include "pages_test.moc"
