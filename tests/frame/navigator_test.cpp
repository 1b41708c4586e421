/*
 * Checks the route table, the page stack and the choice of the first page. Navigator holds a stack
 * of paths: start sets the bottom one, pushNamed adds a page with arguments and a result callback,
 * replace swaps the top page, and pop removes it and hands its result to whoever pushed it. Paths
 * are checked against the route table first, so an unknown one leaves the stack alone. The last
 * tests choose between home and login from the session token.
 */
#include "TestStore.h"

#include "frame/AppRoutes.h"
#include "frame/Navigator.h"
#include "frame/SessionSeam.h"

#include <QSignalSpy>
#include <QTest>

#include <set>

using namespace ovantu;

class NavigatorTest : public QObject {
    Q_OBJECT
private slots:
    // The navigator is shared, so without this the stack of one test would still stand in the
    // next.
    void cleanup() { ControllerRegistry::instance().clear(); }

    void routeTableHasTheTwentyTwoPaths()
    {
        const QStringList expected{"/init", "/home", "/settings/navigate", "/settings/function",
                                   "/settings/meihuacolor", "/settings/servicemode", "/webview/webview",
                                   "/liuyao/detail", "/liuren/detail", "/meihua/detail", "/explain/explain",
                                   "/bazi/detail", "/qimen/detail", "/jinkou/detail", "/about/about",
                                   "/account/about", "/login/login", "/resetpwd/resetpwd", "/avatar/avatar",
                                   "/biji_detail/biji_detail", "/destroy/destroy", "/export/export"};
        QStringList paths;
        for (const AppRoute& route : AppRoutes::pages())
            paths << QString::fromLatin1(route.path);
        // The order is compared as well as the paths, so a route that is added or moved must be
        // changed here too.
        QCOMPARE(paths, expected);
        for (const QString& path : expected) {
            QVERIFY2(AppRoutes::find(path), qPrintable(path));
            QVERIFY2(AppRoutes::pageUrl(path).isValid(), qPrintable(path));
        }
        // Paths match exactly; a trailing slash already makes an unknown route.
        QVERIFY(!AppRoutes::find("/home/"));
        QVERIFY(AppRoutes::pageUrl("/nothing").isEmpty());
        // Without the page modules every route shows the placeholder.
        QCOMPARE(AppRoutes::pageUrl("/bazi/detail"), AppRoutes::placeholderUrl());
    }

    void pushUnlessOnTop()
    {
        auto* nav = sharedController<Navigator>();
        // Set up before start, so the count of 1 below also shows that neither start nor a refused
        // push asks for a push.
        QSignalSpy pushes(nav, &Navigator::pushRequested);
        QVERIFY(nav->start("/home"));
        QVERIFY(!nav->pushNamed("/home"));
        QVERIFY(nav->pushNamed("/liuyao/detail", {{"isNavigated", true}, {"id", 0}}));
        QVERIFY(!nav->pushNamed("/liuyao/detail"));
        QCOMPARE(nav->paths(), QStringList({"/home", "/liuyao/detail"}));
        QCOMPARE(pushes.count(), 1);
        // The third argument of the signal is the map given to pushNamed.
        QCOMPARE(pushes[0][2].toMap().value("isNavigated").toBool(), true);
        QCOMPARE(nav->currentArguments().value("id").toInt(), 0);
        // The same path lower in the stack is pushed again.
        QVERIFY(nav->pushNamed("/home"));
        // The stack is now /home, /liuyao/detail, /home: only the top entry is compared with the
        // new path.
        QCOMPARE(nav->depth(), 3);
    }

    void unknownPathChangesNothing()
    {
        auto* nav = sharedController<Navigator>();
        nav->start("/home");
        // Created after the valid start, so that only the three refused calls could add to its
        // count.
        QSignalSpy changes(nav, &Navigator::stackChanged);
        QVERIFY(!nav->pushNamed("/no/such"));
        QVERIFY(!nav->replace("/no/such"));
        QVERIFY(!nav->start("/no/such"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(nav->paths(), QStringList({"/home"}));
    }

    void popResultReachesThePusher()
    {
        auto* nav = sharedController<Navigator>();
        nav->start("/home");
        QVariant received;
        int calls = 0;
        // The callback belongs to the page pushed here. The first pop takes /settings/function,
        // which has none; the second takes /resetpwd/resetpwd and passes true on.
        nav->pushNamed("/resetpwd/resetpwd", {}, [&](const QVariant& r) {
            received = r;
            ++calls;
        });
        nav->pushNamed("/settings/function");
        QVERIFY(nav->pop());
        QCOMPARE(calls, 0); // the page above it went, not the one it pushed
        QVERIFY(nav->pop(true));
        QCOMPARE(calls, 1);
        QCOMPARE(received, QVariant(true));
        // With one page left pop returns false, so the stack never runs empty.
        QVERIFY(!nav->pop()); // the last page stays
        QCOMPARE(nav->currentPath(), QString("/home"));
    }

    void replaceDropsThePushersResult()
    {
        auto* nav = sharedController<Navigator>();
        nav->start("/home");
        int calls = 0;
        nav->pushNamed("/destroy/destroy", {}, [&](const QVariant&) { ++calls; });
        QSignalSpy replaces(nav, &Navigator::replaceRequested);
        QVERIFY(nav->replace("/login/login"));
        QCOMPARE(replaces.count(), 1);
        QCOMPARE(nav->paths(), QStringList({"/home", "/login/login"}));
        // /login/login took the place of the page that had the callback but did not inherit it, so
        // popping it calls nothing.
        nav->pop();
        QCOMPARE(calls, 0);
    }

    void initialRoute_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("route");
        QTest::newRow("decipherable token") << QVariant("ENC:abc") << "/home";
        QTest::newRow("undecipherable token") << QVariant("garbage") << "/login/login";
        QTest::newRow("deciphers to empty") << QVariant("ENC:") << "/login/login";
        QTest::newRow("empty text") << QVariant("") << "/login/login";
        QTest::newRow("absent") << QVariant() << "/login/login";
    }
    void initialRoute()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, route);
        TestStore fixture;
        // An invalid QVariant leaves the key unset, so an absent token is tested apart from a
        // stored empty one.
        if (stored.isValid())
            PreferenceStore::instance().setString("token", stored.toString());
        // Stands in for the credential cipher.
        setTokenDecipher([](const QString& text) -> std::optional<QString> {
            if (!text.startsWith("ENC:"))
                return std::nullopt;
            return text.mid(4);
        });
        QCOMPARE(initialRouteFor(currentSessionToken()), route);
        // The cipher is set through a free function and outlives the test, so it has to be taken
        // out again.
        setTokenDecipher({});
        // With no cipher installed no token deciphers.
        QCOMPARE(initialRouteFor(currentSessionToken()), QString("/login/login"));
    }

    void sessionSourceWins()
    {
        TestStore fixture;
        // Nothing is stored and no cipher is set here, yet the route is home: the source's text is
        // used as it is.
        setSessionTokenSource([] { return QString("plain"); });
        QCOMPARE(initialRouteFor(currentSessionToken()), QString("/home"));
        // Like the cipher, the source stays installed until it is replaced.
        setSessionTokenSource({});
    }
};

QTEST_GUILESS_MAIN(NavigatorTest)
#include "navigator_test.moc"
