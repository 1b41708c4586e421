/*
 * Starts the application in an AppFixture and checks what its root does: the first route a stored
 * token leads to, the colours and overlays of the stored theme, the notice about a damaged
 * database, and pushing, popping and replacing pages. A test that depends on stored preferences
 * builds the fixture first, writes the PreferenceStore next and calls start() last. Results are
 * read from the navigator, the top page and the shared controllers, after settle() wherever a page
 * or overlay has to appear. The token hooks live outside the fixture, so cleanup() resets them.
 */
#include "AppFixture.h"
#include "QmlWarnings.h"

#include "frame/AppRoutes.h"
#include "frame/AppTheme.h"
#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "frame/SessionSeam.h"
#include "service/CredentialCipher.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace ovantu;

namespace {

// Stands in for the credential cipher until the service module installs its own.
std::optional<QString> testDecipher(const QString& text)
{
    // The prefix alone decides: "ENC:t0k3n" gives "t0k3n", while an empty string or any text
    // without the prefix gives no value, which counts as undecipherable.
    if (!text.startsWith(QLatin1String("ENC:")))
        return std::nullopt;
    return text.mid(4);
}

// The page on top is the route's page: its own QML type, or the placeholder
// showing the path while the page's module is not built.
bool showsRoute(QQuickItem* page, const QString& path)
{
    // An unknown path has no route, and `route` is dereferenced below, so that case has to end
    // here as a mismatch.
    const AppRoute* route = AppRoutes::find(path);
    if (!page || !route)
        return false;
    // The placeholder can stand for several routes, so its type says nothing about which one is
    // shown; only the path it was handed does.
    if (AppRoutes::pageUrl(path) == AppRoutes::placeholderUrl())
        return page->property("routePath").toString() == path;
    // The engine adds a suffix such as _QMLTYPE_12 to the class name of a QML type, so only the
    // beginning can be compared.
    return QString::fromLatin1(page->metaObject()->className()).startsWith(QLatin1String(route->pageName));
}

} // namespace

class AppRootTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void cleanup()
    {
        // Done here and not at the end of the tests, because a failed QVERIFY returns early from a
        // test function while cleanup() still runs after it.
        setTokenDecipher({});
        setSessionTokenSource({});
    }

    void initialRoute_data()
    {
        // A QVariant column can tell an empty token from none: "" is written to the store, while
        // the invalid QVariant() leaves the key unwritten.
        QTest::addColumn<QVariant>("token");
        QTest::addColumn<QString>("route");
        QTest::newRow("decipherable") << QVariant("ENC:t0k3n") << "/home";
        QTest::newRow("undecipherable") << QVariant("bm90IGEgdG9rZW4=") << "/login/login";
        QTest::newRow("empty") << QVariant("") << "/login/login";
        QTest::newRow("absent") << QVariant() << "/login/login";
    }
    void initialRoute()
    {
        QFETCH(QVariant, token);
        QFETCH(QString, route);
        AppFixture app;
        if (token.isValid())
            PreferenceStore::instance().setString("token", token.toString());
        // The route is compared as soon as start() returns, so the decipher has to be in place
        // before it.
        setTokenDecipher(testDecipher);
        QVERIFY(app.start());
        // Compares the whole list of paths, so a login page lying on top of a home page would fail
        // as well.
        QCOMPARE(app.navigator()->paths(), QStringList{route});
        QVERIFY(showsRoute(app.topPage(), route));
    }

    // With the service module wired in, the session controller deciphers the
    // stored token with the real credential cipher.
    void initialRouteThroughTheSessionController_data()
    {
        QTest::addColumn<bool>("enciphered");
        QTest::addColumn<QString>("route");
        QTest::newRow("enciphered token") << true << "/home";
        QTest::newRow("plain text is no cipher text") << false << "/login/login";
    }
    void initialRouteThroughTheSessionController()
    {
        QFETCH(bool, enciphered);
        QFETCH(QString, route);
        AppFixture app;
        // The plain row stores the same "t0k3n" without enciphering it, so the two rows differ
        // only in whether the real cipher can read the token.
        PreferenceStore::instance().setString("token", enciphered ? encryptCredential("t0k3n") : "t0k3n");
        installModules();
        QVERIFY(app.start());
        // The route is already chosen, so this does not affect the comparison. cleanup() would
        // clear the source only after `app` is destroyed.
        setSessionTokenSource({});
        QCOMPARE(app.navigator()->currentPath(), route);
    }

    void chineseLocale()
    {
        installChineseLocale();
        QCOMPARE(QLocale().name(), QString("zh_CN"));
        // Qt's own texts of its standard buttons.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
    }

    void themeFromTheStore_data()
    {
        QTest::addColumn<QVariant>("theme");
        QTest::addColumn<bool>("dark");
        // Only the stored 0 means dark; 1, 2 and a missing value all give the light theme.
        QTest::newRow("0") << QVariant(0) << true;
        QTest::newRow("1") << QVariant(1) << false;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("absent") << QVariant() << false;
    }
    void themeFromTheStore()
    {
        QFETCH(QVariant, theme);
        QFETCH(bool, dark);
        AppFixture app;
        if (theme.isValid())
            PreferenceStore::instance().setInt("theme", theme.toInt());
        QVERIFY(app.start());
        QCOMPARE(sharedController<AppTheme>()->isDark(), dark);
        // The colours are written as AARRGGBB, so the leading FF makes both backgrounds opaque.
        QCOMPARE(app.window->color(), QColor::fromRgba(dark ? 0xFF111111 : 0xFFF5F5F5));
        QVERIFY(app.settle());
        // One screenshot set per theme is enough to look at.
        if (theme.isValid() && theme.toInt() != 0)
            return;
        // Only two rows get here, "0" for the dark set and "absent" for the light one, so neither
        // overwrites the other's pictures.
        const QString name = dark ? "dark" : "light";
        QVERIFY(app.saveScreenshot("appframe-root-" + name + ".png"));
        // The shared overlays on top of the page.
        sharedController<ToastService>()->show("至少保留1个模块");
        sharedController<BaseController>()->showLoginRequiredDialog();
        QVERIFY(app.settle());
        QVERIFY(app.saveScreenshot("appframe-dialog-" + name + ".png"));
        // Closed first, so that the login dialog does not stand in the picture of the loading
        // overlay.
        sharedController<BaseController>()->closeLoginRequiredDialog(false);
        sharedController<LoadingOverlay>()->show();
        QVERIFY(app.settle());
        QVERIFY(app.saveScreenshot("appframe-loading-" + name + ".png"));
    }

    // The run command names a damaged case database it kept aside: the
    // application shows it once, in both themes readable over the first page.
    void announcesADamagedCaseDatabaseOnce_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void announcesADamagedCaseDatabaseOnce()
    {
        QFETCH(bool, dark);
        AppFixture app;
        PreferenceStore::instance().setInt("theme", dark ? 0 : 1);
        QVERIFY(app.start());
        QVERIFY(app.settle());
        const QString kept = QStringLiteral("/home/user/.local/share/Ovantu/Ovantu/service/"
                                            "ovantu-service.sqlite.damaged-20260102-030405");
        // Set after start() and before the spy is attached, so the one signal counted below comes
        // from the two explicit calls.
        qputenv("OVANTU_DAMAGED_DATABASE", kept.toUtf8());
        auto* toast = sharedController<ToastService>();
        QSignalSpy shown(toast, &ToastService::shown);
        announceDamagedCaseDatabase();
        announceDamagedCaseDatabase(); // a second look finds nothing to tell
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toString(),
                 QStringLiteral("案例数据库已损坏，原文件已保留为 %1，并已新建数据库").arg(kept));
        QVERIFY(qEnvironmentVariableIsEmpty("OVANTU_DAMAGED_DATABASE"));
        QVERIFY(app.settle());
        QVERIFY(toast->isVisible());
        QVERIFY(app.saveScreenshot(QStringLiteral("appframe-damaged-database-%1.png")
                                       .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
        // Still up after the usual two seconds of a toast.
        // A pause kept on purpose: past the two seconds a toast usually stands.
        QTest::qWait(2500);
        QVERIFY(toast->isVisible());
    }

    // Under any data folder the toast names the kept file whole: a long
    // folder (a home of 40 characters and longer) gives way in its middle,
    // never the file's name; one that fits is shown whole.
    void theDamageNoticeNamesTheKeptFileWhole_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("whole");
        QTest::newRow("home of 10") << QStringLiteral("/home/user") << true;
        // "/home/" has 6 characters, so 34 more make 40, and 194 more make 200 in the next row.
        QTest::newRow("home of 40") << QStringLiteral("/home/") + QString(34, QLatin1Char('h')) << false;
        QTest::newRow("home of 200") << QStringLiteral("/home/") + QString(194, QLatin1Char('h')) << false;
        // Each of these characters takes two UTF-16 units, so the loop adds 27 of them to go from
        // 6 to 60. A cut at an arbitrary unit could split one in half.
        QString astral = QStringLiteral("/home/");
        while (astral.size() < 60)
            astral += QString::fromUcs4(U"\U0001F600");
        QTest::newRow("home of characters outside the basic plane") << astral << false;
    }
    void theDamageNoticeNamesTheKeptFileWhole()
    {
        QFETCH(QString, home);
        QFETCH(bool, whole);
        const QString name = QStringLiteral("ovantu-service.sqlite.damaged-20260102-030405");
        // The folders add 36 characters and the name 45, so a home of 10 makes a path of 91 and a
        // home of 40 one of 121.
        const QString kept = home + QStringLiteral("/.local/share/Ovantu/Ovantu/service/") + name;
        AppFixture app;
        QVERIFY(app.start());
        QVERIFY(app.settle());
        qputenv("OVANTU_DAMAGED_DATABASE", kept.toUtf8());
        auto* toast = sharedController<ToastService>();
        QSignalSpy shown(toast, &ToastService::shown);
        announceDamagedCaseDatabase();
        QCOMPARE(shown.count(), 1);
        const QString text = shown.at(0).at(0).toString();
        QVERIFY2(text.size() <= ToastService::kMaxTextLength, qPrintable(text));
        QVERIFY2(text.startsWith(QStringLiteral("案例数据库已损坏，原文件已保留为 /home/")), qPrintable(text));
        QVERIFY2(text.endsWith(QLatin1Char('/') + name + QStringLiteral("，并已新建数据库")), qPrintable(text));
        // Checked in both directions: a path expected to fit must appear unchanged, and a row
        // marked false fails if its path was not shortened.
        QCOMPARE(text == QStringLiteral("案例数据库已损坏，原文件已保留为 %1，并已新建数据库").arg(kept), whole);
        if (!whole)
            QVERIFY2(text.contains(QStringLiteral("…")) && text.contains(QStringLiteral("/service/") + name),
                     qPrintable(text));
        for (qsizetype i = 0; i < text.size(); ++i) { // whole characters only
            // Both halves need checking: a cut after the first half leaves a lone high surrogate,
            // and one before the second half leaves a lone low surrogate.
            if (text.at(i).isHighSurrogate())
                QVERIFY(i + 1 < text.size() && text.at(i + 1).isLowSurrogate());
            if (text.at(i).isLowSurrogate())
                QVERIFY(i > 0 && text.at(i - 1).isHighSurrogate());
        }
        QVERIFY(app.settle());
        QVERIFY(toast->isVisible());
        if (QTest::currentDataTag() == QLatin1String("home of 40"))
            QVERIFY(app.saveScreenshot(QStringLiteral("appframe-damaged-database-home40.png")));
    }

    void everyRouteOpens()
    {
        AppFixture app;
        QVERIFY(app.start());
        for (const AppRoute& route : AppRoutes::pages()) {
            const QString path = QString::fromLatin1(route.path);
            // Pushing the path already on top is refused, so the start page's own route would fail
            // the check below.
            if (path == app.navigator()->currentPath())
                continue;
            QVERIFY2(app.navigator()->pushNamed(path, {{"isNavigated", true}}), route.path);
            QVERIFY(app.settle());
            QVERIFY2(showsRoute(app.topPage(), path), route.path);
            QCOMPARE(app.topPage()->property("routeArguments").toMap().value("isNavigated"), QVariant(true));
            // Going back each time leaves the start page on top, so each route is opened from the
            // same place and the depth ends at 1.
            QVERIFY(app.navigator()->pop());
            QVERIFY(app.settle());
        }
        QCOMPARE(app.stack()->property("depth").toInt(), 1);
    }

    void pushingThePathOnTopDoesNothing()
    {
        AppFixture app;
        QVERIFY(app.start());
        QVERIFY(app.navigator()->pushNamed("/settings/function"));
        QVERIFY(app.settle());
        QVERIFY(!app.navigator()->pushNamed("/settings/function"));
        QVERIFY(app.settle());
        QCOMPARE(app.stack()->property("depth").toInt(), 2);
        // The QML stack and the navigator each keep a depth, and a refused push must leave both at
        // 2.
        QCOMPARE(app.navigator()->depth(), 2);
    }

    // A page pushed from QML pops with a result that reaches the pusher's callback.
    void popResultReachesTheQmlPusher()
    {
        AppFixture app;
        QVERIFY(app.start());
        // Built on the application's own engine, so that Navigator in the snippet is the one
        // driving this window. `received` starts as "nothing", so a true at the end shows that the
        // callback ran.
        QQmlComponent pusher(app.engine.get());
        pusher.setData(R"(
import QtQuick
import Ovantu.Controls
QtObject {
    property var received: "nothing"
    function open() { Navigator.pushNamed("/resetpwd/resetpwd", {}, function (r) { received = r }) }
    function close() { Navigator.pop(true) }
}
)",
                       QUrl("qrc:/pusher.qml"));
        // Declared after `app`, so the object is destroyed before the engine it belongs to.
        std::unique_ptr<QObject> object(pusher.create());
        QVERIFY2(object, qPrintable(pusher.errorString()));
        QMetaObject::invokeMethod(object.get(), "open");
        QVERIFY(app.settle());
        QVERIFY(showsRoute(app.topPage(), "/resetpwd/resetpwd"));
        QMetaObject::invokeMethod(object.get(), "close");
        QVERIFY(app.settle());
        QCOMPARE(object->property("received"), QVariant(true));
        QCOMPARE(app.stack()->property("depth").toInt(), 1);
    }

    void pageThatFailsToBuildShowsThePlaceholder()
    {
        AppFixture app;
        QVERIFY(app.start());
        // The page that does not build says so: the warning this test expects.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("page of /liuyao/detail failed to build, showing the "
                                                               "placeholder: qrc:/qt/qml/Ovantu/Nowhere.qml")));
        // Emitting the signal directly hands the stack a URL of the test's choosing. The expected
        // warning has to be registered beforehand, and Qt Test fails the function if it never
        // comes.
        emit app.navigator()->pushRequested("/liuyao/detail", QUrl("qrc:/qt/qml/Ovantu/Nowhere.qml"), {});
        QVERIFY(app.settle());
        QCOMPARE(app.stack()->property("depth").toInt(), 2);
        QCOMPARE(app.topPage()->property("routePath").toString(), QString("/liuyao/detail"));
    }

    void replaceSwapsTheTopPage()
    {
        AppFixture app;
        // This token deciphers, so the application starts on the home page and the login page
        // shown later can only come from replace().
        PreferenceStore::instance().setString("token", "ENC:x");
        setTokenDecipher(testDecipher);
        QVERIFY(app.start());
        QVERIFY(app.navigator()->pushNamed("/account/about"));
        QVERIFY(app.settle());
        QVERIFY(app.navigator()->replace("/login/login"));
        QVERIFY(app.settle());
        QVERIFY(showsRoute(app.topPage(), "/login/login"));
        // Still 2: the login page took the place of the about page, and the home page stays
        // beneath it.
        QCOMPARE(app.stack()->property("depth").toInt(), 2);
    }
};

QTEST_MAIN(AppRootTest)
#include "app_root_test.moc"
