// The dark theme as a user sees it, beyond the chart pages: every page of the
// route table and of the home shell's entries, the sheets of the chart menus
// (the calendar sheet, the 长生 sheet) and every dialog, each text against
// the surface under it (the home rail stays a fixed light surface and is left
// out). And the barriers: the page under a share sheet opened from the BaZi
// menu is the bare page dimmed twice, once by the covered menu's barrier and
// once by the share sheet's, never lightened.

#include "AppFixture.h"
#include "Deadline.h"
#include "FakeService.h"
#include "QmlWarnings.h"
#include "ReadabilityTesting.h"
#include "TestFolder.h"
#include "VisualTree.h"

#include "frame/AppConfig.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "service/UserSessionController.h"

#include <QDir>
#include <QQuickItem>
#include <QtMath>

#include <algorithm>
#include <functional>

using namespace ovantu;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using ovantu::testing::visibleText;
using ovantu::testsupport::deadline;

namespace {

// 2024-01-01 12:00 China Standard Time.
constexpr qint64 kMoment = 1704081600000;

QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The first shown item at a path "a/b" (b inside a) under `root`, or the text
// "text:…".
QQuickItem* itemAt(QQuickItem* root, const QString& path)
{
    if (path.startsWith(u"text:"))
        return visibleText(root, path.mid(5));
    QQuickItem* item = root;
    for (const QString& name : path.split(u'/'))
        item = item ? findItemByName(item, name) : nullptr;
    return item && item->isVisible() && item->width() > 0 ? item : nullptr;
}

// What the design fixes: the marks of the light cards the chart pages keep in
// the dark theme (left out on light surfaces only), and the white labels of
// the buttons filled with the primary green and of the chart's grey line
// chips, on their own fills.
const testsupport::Readability kDesign{
    {QColor(0xFF34A471), QColor(0xFF9E9E9E), QColor(0xFFC4C4C4)},
    {{QColor(0xFFFFFFFF), QColor(0xFF34A471)}, {QColor(0xFFFFFFFF), QColor(0xFFC5C5C5)}},
};

bool isOpenPopup(QObject* o)
{
    return o->inherits("QQuickPopup") && !o->inherits("QQuickToolTip") && o->property("visible").toBool()
        && !QString::fromLatin1(o->metaObject()->className()).startsWith(u"ToastHost");
}

} // namespace

class DarkThemeTest : public QObject {
    Q_OBJECT

    FakeService service;
    std::unique_ptr<AppFixture> app;

    void click(QQuickItem* item) { QTest::mouseClick(app->window, Qt::LeftButton, {}, centreOf(item)); }

    // The shown popups of the window and of the pages (a page in place has no
    // object parent), the top one last.
    QList<QObject*> openPopups() const
    {
        QList<QObject*> all = app->window->findChildren<QObject*>();
        if (QQuickItem* page = app->topPage())
            all += page->findChildren<QObject*>();
        QList<QObject*> out;
        for (QObject* o : all) {
            if (isOpenPopup(o) && !out.contains(o))
                out << o;
        }
        return out;
    }

    bool popupsSettled() const
    {
        return QTest::qWaitFor([this] {
            const QList<QObject*> open = openPopups();
            return std::ranges::all_of(open, [](QObject* p) { return p->property("opened").toBool(); });
        }, deadline());
    }

    QObject* popupNamed(const QString& name) const
    {
        for (QObject* p : openPopups()) {
            if (p->objectName() == name)
                return p;
        }
        return nullptr;
    }

    // Closes what is open and lets the closing end: an engine torn down
    // under an open popup crashes in this Qt.
    void closeAndStop()
    {
        if (!app)
            return;
        for (QObject* p : openPopups())
            QMetaObject::invokeMethod(p, "close");
        (void)QTest::qWaitFor([this] { return openPopups().isEmpty(); }, deadline());
        app.reset();
    }

    static QQuickItem* popupItem(QObject* popup)
    {
        auto* content = popup->property("contentItem").value<QQuickItem*>();
        return content ? content->parentItem() : nullptr;
    }

    // The app in the dark theme on the home shell, logged in, chart pages pushed.
    void startApp()
    {
        app = std::make_unique<AppFixture>();
        PreferenceStore::instance().setInt(QStringLiteral("theme"), 0);
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), 0);
        installModules();
        QVERIFY(app->start());
        app->navigator()->start(QStringLiteral("/home"));
        QVERIFY(app->settle());
        sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
    }

    // The module's chart page as a user reaches it: the home shell's module
    // tabs, the module's tab, and the input panel's cast (pushed).
    QQuickItem* castChart(const QString& tab, const char* panelName, const char* panelState,
                          const std::function<void(QObject*)>& cast)
    {
        QQuickItem* keep = nullptr;
        app->openModuleTab(tab, QString::fromLatin1(panelName), keep);
        QQuickItem* panel = keep ? findItemByName(keep, QString::fromLatin1(panelName)) : nullptr;
        if (!panel)
            return nullptr;
        QObject* state = panel->property(panelState).value<QObject*>();
        if (!state)
            return nullptr;
        cast(state);
        if (!QTest::qWaitFor([this] { return app->navigator()->depth() == 2; }, deadline()) || !app->settle())
            return nullptr;
        return app->topPage();
    }

    QQuickItem* castBaZi()
    {
        return castChart(QStringLiteral("八字"), "inputForm", "formState", [](QObject* panel) {
            QMetaObject::invokeMethod(panel, "onGenderChanged", Q_ARG(int, 2));
            QMetaObject::invokeMethod(panel, "onDatePicked", Q_ARG(double, double(kMoment)), Q_ARG(int, 0));
            bool ok = false;
            QMetaObject::invokeMethod(panel, "submitCast", Q_RETURN_ARG(bool, ok));
        });
    }

    QQuickItem* castMeiHua()
    {
        return castChart(QStringLiteral("梅花"), "inputPage", "state",
                         [](QObject* panel) { QMetaObject::invokeMethod(panel, "onCast", Q_ARG(int, 0)); });
    }

    // Clicks each of the steps' items in turn (a path as itemAt takes it,
    // looked up in the window), letting the sheets open between them.
    bool follow(const QStringList& steps)
    {
        for (const QString& step : steps) {
            QQuickItem* item = nullptr;
            if (!QTest::qWaitFor([&] { return (item = itemAt(app->window->contentItem(), step)); },
                                 deadline())) {
                qWarning() << "no" << step;
                return false;
            }
            click(item);
            if (!app->settle())
                return false;
            if (!popupsSettled())
                return false;
        }
        return app->settle();
    }

private slots:
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QVERIFY(service.start());
        qputenv("OVANTU_API_BASE_URL", service.baseUrl().toUtf8());
        AppConfig::reload();
    }
    void cleanup() { closeAndStop(); }
    void cleanupTestCase() { setSessionTokenSource({}); }

    // Every page of the route table and of the home shell's entries, and the
    // dialog a page opens, in the dark theme: its texts against the surface
    // under them. The rail beside the home entries is a fixed light surface
    // and is not checked.
    void pagesAndDialogsAreReadable_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<QStringList>("steps");   // clicks that open what is checked
        QTest::addColumn<QString>("target");      // the popup checked, or "" for the page
        QTest::addColumn<int>("texts");           // at least this many texts seen

        const auto row = [&](const char* name, const char* route, const QStringList& steps = {},
                             const char* target = "", int texts = 2, const QVariantMap& args = {}) {
            QTest::newRow(name) << QString::fromLatin1(route) << args << steps << QString::fromLatin1(target) << texts;
        };
        row("home account", "/home", {}, "pageView");
        row("home liu yao", "/home", {"railEntry1"}, "pageView", 5);
        row("home liu ren", "/home", {"railEntry2"}, "pageView", 5);
        row("home qi men", "/home", {"railEntry3"}, "pageView", 5);
        row("home case library", "/home", {"railEntry4"}, "pageView");
        row("home calendar", "/home", {"railEntry5"}, "pageView", 20);
        row("home module tabs", "/home", {"railEntry6"}, "pageView", 5);
        row("consent", "/init", {}, "consentDialog", 3);
        row("module order", "/settings/navigate", {}, "", 5);
        row("module order dialog", "/settings/navigate", {"doneButton"}, "doneDialog", 3);
        row("function settings", "/settings/function", {}, "", 8);
        row("trigram colours", "/settings/meihuacolor", {}, "", 8);
        row("trigram colour dialog", "/settings/meihuacolor", {"trigramRow0"}, "colourDialog", 3);
        row("trigram restore dialog", "/settings/meihuacolor", {"restoreButton"}, "restoreDialog", 3);
        row("service mode", "/settings/servicemode", {}, "", 2);
        row("service mode dialog", "/settings/servicemode", {"modeRadio1"}, "confirmDialog", 3);
        row("hexagram text", "/explain/explain", {}, "", 3, {{QStringLiteral("idx"), QStringLiteral("111111")}});
        row("about", "/about/about", {}, "", 3);
        row("account", "/account/about", {}, "", 3);
        row("logout dialog", "/account/about", {"logoutButton"}, "logoutDialog", 3);
        row("login", "/login/login", {}, "", 3);
        row("reset password", "/resetpwd/resetpwd", {}, "", 3);
        row("avatar", "/avatar/avatar", {}, "", 1);
        row("note", "/biji_detail/biji_detail", {}, "", 1);
        row("delete account", "/destroy/destroy", {}, "", 3);
        row("delete account dialog", "/destroy/destroy", {"confirmButton"}, "deletionDialog", 3);
        row("export", "/export/export", {}, "", 2);
    }
    void pagesAndDialogsAreReadable()
    {
        QFETCH(QString, route);
        QFETCH(QVariantMap, arguments);
        QFETCH(QStringList, steps);
        QFETCH(QString, target);
        QFETCH(int, texts);
        startApp();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app->navigator()->start(route, arguments));
        QVERIFY(app->settle());
        QVERIFY(follow(steps));
        QQuickItem* root = app->topPage();
        if (!target.isEmpty()) {
            // What the last step opens may come after a job of its own.
            QTRY_VERIFY_WITH_TIMEOUT(popupNamed(target) || findItemByName(app->topPage(), target),
                                     deadline());
            QVERIFY(app->settle());
            if (QObject* popup = popupNamed(target))
                root = popupItem(popup);
            else
                root = findItemByName(app->topPage(), target);
        }
        QVERIFY2(root, qPrintable(target));
        const QString picture = QStringLiteral("shots-dark/") + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-');
        const QString problems = testsupport::unreadableTexts(app->window, kDesign, texts, picture, root);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // The sheets of the chart menus in the dark theme: the calendar sheet of
    // the BaZi menu and the 长生 sheet of the Mei Hua chart.
    void chartSheetsAreReadable()
    {
        startApp();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(castBaZi());
        QVERIFY(follow({QStringLiteral("appBarMore"), QStringLiteral("calendarEntry")}));
        QObject* calendar = nullptr;
        for (QObject* p : openPopups()) {
            if (QString::fromLatin1(p->metaObject()->className()).startsWith(u"CalendarSheet"))
                calendar = p;
        }
        QVERIFY(calendar);
        QVERIFY(app->settle());
        QString problems = testsupport::unreadableTexts(app->window, kDesign, 30, QStringLiteral("shots-dark/calendar-sheet"),
                                                        popupItem(calendar));
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        closeAndStop();
        startApp();
        QVERIFY(castMeiHua());
        QVERIFY(follow({QStringLiteral("chipGrowth")}));
        QObject* growth = popupNamed(QStringLiteral("growthSheet"));
        QVERIFY(growth);
        problems = testsupport::unreadableTexts(app->window, kDesign, 30, QStringLiteral("shots-dark/growth-sheet"),
                                                popupItem(growth));
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // A share sheet opened from the BaZi menu stands over the menu, which
    // stays open beneath it: the page under both is the bare page dimmed by
    // the menu's barrier and again by the share sheet's, 54 % black each
    // (each channel × 0.46²), darker than under the menu alone.
    void theShareSheetOverTheMenuDimsThePageTwice()
    {
        startApp();
        if (QTest::currentTestFailed())
            return;
        QQuickItem* page = castBaZi();
        QVERIFY(page);
        QVERIFY(app->settle());
        const QImage bare = app->window->grabWindow().convertToFormat(QImage::Format_RGB32);
        QVERIFY(follow({QStringLiteral("appBarMore"), QStringLiteral("shareEntry")}));
        // The share sheet rises once the chart's picture has been taken.
        QObject* share = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((share = popupNamed(QStringLiteral("shareDialog"))), deadline());
        QVERIFY(app->settle());
        QObject* menu = popupNamed(QStringLiteral("moreSheet"));
        QVERIFY2(menu, "the menu closed under the share sheet");
        const QImage dimmed = app->window->grabWindow().convertToFormat(QImage::Format_RGB32);
        dimmed.save(ovantu::testsupport::shotFile(QStringLiteral("shots-dark/share-over-menu.png")));

        // The window above the share sheet: neither sheet covers it.
        QQuickItem* sheet = popupItem(share);
        const int top = qFloor(sheet->mapToScene(QPointF(0, 0)).y() * bare.devicePixelRatio());
        QVERIFY(top > 40);
        const double keep = 1.0 - 0x8A / 255.0; // 0.459
        const auto twice = [&](int c) { return qRound(qRound(c * keep) * keep); };
        int looked = 0;
        QStringList wrong;
        for (int y = 2; y < top - 2; y += 7) {
            for (int x = 2; x < bare.width() - 2; x += 13) {
                const QRgb b = bare.pixel(x, y);
                const QRgb d = dimmed.pixel(x, y);
                ++looked;
                const int dr = qAbs(qRed(d) - twice(qRed(b)));
                const int dg = qAbs(qGreen(d) - twice(qGreen(b)));
                const int db = qAbs(qBlue(d) - twice(qBlue(b)));
                if (std::max({dr, dg, db}) > 2 && wrong.size() < 5)
                    wrong << QStringLiteral("(%1, %2): %3 under the sheets, %4 bare")
                                 .arg(x).arg(y).arg(QColor(d).name(), QColor(b).name());
            }
        }
        QVERIFY(looked > 100);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // The dark theme's bare page, #111111, becomes #040404.
        QCOMPARE(twice(0x11), 4);
    }
};

QTEST_MAIN(DarkThemeTest)
#include "dark_theme_test.moc"
