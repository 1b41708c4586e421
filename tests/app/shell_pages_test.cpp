#include "AppFixture.h"
#include "LeavingRecorders.h"
#include "Deadline.h"
#include "FakeService.h"
#include "QmlWarnings.h"
#include "TestFolder.h"

#include "frame/AppConfig.h"
#include "frame/AppTheme.h"
#include "frame/FeedbackServices.h"
#include "frame/LibraryLogic.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "app/pages/ShellStates.h"

#include "app/AppRoot.h"
#include "calendar/DateTime.h"
#include "liuren/pages/LiuRenInputPageState.h"
#include "liuyao/pages/LiuYaoInputPageState.h"
#include "service/LoginController.h"
#include "service/UserSessionController.h"
#include "service/pages/AvatarPageStates.h"

#include <QDateTime>
#include <QTimeZone>
#include <QDir>
#include <QTemporaryDir>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QWheelEvent>

#include <functional>

using namespace ovantu;
using ovantu::testing::FakeService;
using ovantu::testing::FakeReply;
using ovantu::testing::RecordedRequest;
using ovantu::testsupport::deadline;

namespace {

// Searches the visual tree too: view delegates need not be QObject children.
QQuickItem* child(QObject* root, const QString& name)
{
    auto* item = qobject_cast<QQuickItem*>(root);
    if (!item)
        return nullptr;
    if (QQuickItem* found = item->findChild<QQuickItem*>(name))
        return found;
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* c : children) {
        if (c->objectName() == name)
            return c;
        if (QQuickItem* found = child(c, name))
            return found;
    }
    return nullptr;
}

// The texts of the visible text items at or below `item`, joined.
QString shownText(QQuickItem* item)
{
    if (!item || !item->isVisible())
        return {};
    QString text = item->inherits("QQuickText") ? item->property("text").toString() : QString();
    for (QQuickItem* c : item->childItems())
        text += shownText(c);
    return text;
}

// The open wheel picker sheet of `page`.
QObject* openedSheet(QQuickItem* page)
{
    for (QObject* o : page->findChildren<QObject*>()) {
        if (QString::fromLatin1(o->metaObject()->className()).startsWith(QLatin1String("WheelPickerSheet"))
            && o->property("visible").toBool())
            return o;
    }
    return nullptr;
}

// Switches of the function settings page by key.
bool switchOn(QQuickItem* page, const char* key)
{
    QQuickItem* s = child(page, QStringLiteral("switch_") + QLatin1String(key));
    return s && s->property("checked").toBool();
}

// The sheet of `page` whose class name starts with `type` and that is shown.
QObject* shownSheet(QQuickItem* page, const char* type)
{
    for (QObject* o : page->findChildren<QObject*>()) {
        if (QString::fromLatin1(o->metaObject()->className()).startsWith(QLatin1String(type))
            && o->property("visible").toBool())
            return o;
    }
    return nullptr;
}

const QStringList kShanghai{"上海市", "上海城区", "黄浦区", "121.48461", "31.23162"};
const QStringList kUrumqi{"新疆维吾尔自治区", "乌鲁木齐市", "天山区", "87.6", "43.8"};

// The 干支 row's text of a chart's pillar info list, as the rail pages write it.
QString rowTextOf(const QStringList& pillars)
{
    if (pillars.size() < 8)
        return pillars.join(QLatin1Char(','));
    return pillars[1] + "年 " + pillars[3] + "月 " + pillars[4] + pillars[5] + "日 " + pillars[7] + "时";
}

} // namespace

class ShellPagesTest : public QObject {
    Q_OBJECT

    FakeService service;
    UrlRecorder urls;

    std::unique_ptr<AppFixture> app;

    int loginChecks() const
    {
        int n = 0;
        for (const RecordedRequest& r : service.requests())
            n += r.path == QLatin1String("/userCenter/isLogin");
        return n;
    }

    QQuickItem* open(const QString& path)
    {
        app->navigator()->start(path);
        // Views create their delegates at the next polish, which the wait
        // lets pass.
        if (!app->settle())
            return nullptr;
        return app->topPage();
    }

    // 账号 → 功能设置 → the 早晚子时区分 switch to `on` → back to the home shell.
    void flipZiShi(QQuickItem* home, bool on)
    {
        click(child(home, QStringLiteral("railEntry0")));
        QVERIFY(app->settle());
        click(child(home, QStringLiteral("functionSettingsRow")));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/settings/function"),
                                  deadline());
        app->settle();
        QQuickItem* settings = app->topPage();
        QCOMPARE(switchOn(settings, "isZiShi"), !on);
        click(child(settings, QStringLiteral("switch_isZiShi")));
        QCOMPARE(switchOn(settings, "isZiShi"), on);
        click(child(settings, QStringLiteral("backButton")));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/home"), deadline());
        app->settle();
    }

    // The 干支 row of a rail page, then the year branch one notch on in the
    // pillar picker, 确定.
    void pickYearByHand(QQuickItem* page)
    {
        click(child(page, QStringLiteral("pillarsRow")));
        QObject* sheet = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((sheet = openedSheet(page)) != nullptr, deadline());
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), deadline());
        auto* content = sheet->property("contentItem").value<QQuickItem*>();
        QQuickItem* wheel = child(content, QStringLiteral("wheel0"));
        QVERIFY(wheel);
        const QPointF at = wheel->mapToScene(QPointF(wheel->width() / 2, wheel->height() / 2));
        QWheelEvent turn(at, app->window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(app->window, &turn);
        QVERIFY(app->settle());
        click(child(content, QStringLiteral("rightButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), deadline());
    }

    // The 地区 row of a chart page, then 确定 on the region sheet as it opens.
    void confirmOwnRegion(QQuickItem* page)
    {
        click(child(page, QStringLiteral("regionRow")));
        QObject* sheet = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((sheet = shownSheet(page, "RegionPickerSheet")) != nullptr, deadline());
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), deadline());
        click(child(sheet->property("contentItem").value<QQuickItem*>(), QStringLiteral("rightButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), deadline());
    }

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QVERIFY(service.start());
        qputenv("OVANTU_API_BASE_URL", service.baseUrl().toUtf8());
        AppConfig::reload();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "handle");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        app = std::make_unique<AppFixture>();
        service.clearRequests();
        urls.urls.clear();
    }
    void cleanup() { app.reset(); }

    void railKeepsPagesAndChecksLoginOnEveryTap()
    {
        QVERIFY(app->start());
        QQuickItem* home = open(QStringLiteral("/home"));
        QVERIFY(home);
        QObject* state = home->property("pageState").value<QObject*>();
        QCOMPARE(state->property("selectedIndex").toInt(), 0);

        click(child(home, QStringLiteral("railEntry5")));
        QCOMPARE(state->property("selectedIndex").toInt(), 5);
        QQuickItem* calendarTab = child(home, QStringLiteral("entryPage5"));
        QObject* calendar = calendarTab->property("item").value<QObject*>()->property("pageState").value<QObject*>();
        QVERIFY(calendar);
        QMetaObject::invokeMethod(calendar, "onDaySelected", Q_ARG(int, 2024), Q_ARG(int, 3), Q_ARG(int, 9));
        const qint64 chosen = calendar->property("selectedDay").toLongLong();
        // A page is built when its entry is first shown.
        QVERIFY(!child(home, QStringLiteral("entryPage1"))->property("item").value<QQuickItem*>());

        click(child(home, QStringLiteral("railEntry1")));
        QCOMPARE(state->property("selectedIndex").toInt(), 1);
        QQuickItem* liuYao = child(home, QStringLiteral("entryPage1"))->property("item").value<QQuickItem*>();
        QVERIFY(liuYao);
        click(child(home, QStringLiteral("railEntry5")));
        // Both pages are the same objects, the calendar still on the chosen day.
        QCOMPARE(child(home, QStringLiteral("entryPage1"))->property("item").value<QQuickItem*>(), liuYao);
        QCOMPARE(calendar->property("selectedDay").toLongLong(), chosen);

        // A tap on the selected entry still checks the login.
        click(child(home, QStringLiteral("railEntry5")));
        QVERIFY(service.waitForRequests(4));
        QCOMPARE(loginChecks(), 4);
        QCOMPARE(state->property("selectedIndex").toInt(), 5);
    }

    // The picker sheets of every chart entry take the theme's accent, in
    // both themes.
    void moduleSheetsTakeTheThemeAccent_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void moduleSheetsTakeTheThemeAccent()
    {
        QFETCH(bool, dark);
        PreferenceStore::instance().setInt(QStringLiteral("theme"), dark ? 0 : 1);
        QVERIFY(app->start());
        QQuickItem* home = open(QStringLiteral("/home"));
        const QColor accent = sharedController<AppTheme>()->primary();
        for (int entry : {1, 2, 3}) {
            click(child(home, QStringLiteral("railEntry%1").arg(entry)));
            QQuickItem* page = child(home, QStringLiteral("entryPage%1").arg(entry))->property("item").value<QQuickItem*>();
            QVERIFY(page);
            int sheets = 0;
            for (QObject* o : page->findChildren<QObject*>()) {
                const QString type = QString::fromLatin1(o->metaObject()->className());
                if (!type.contains(QLatin1String("PickerSheet")))
                    continue;
                ++sheets;
                QVERIFY2(o->property("doneColour").value<QColor>() == accent, qPrintable(type));
            }
            QVERIFY2(sheets > 0, qPrintable(QString::number(entry)));
            // Opened, its 确定 is drawn in the accent.
            QObject* dateSheet = nullptr;
            for (QObject* o : page->findChildren<QObject*>()) {
                if (QString::fromLatin1(o->metaObject()->className()).startsWith(QLatin1String("DateTimePickerSheet")))
                    dateSheet = o;
            }
            QVERIFY(dateSheet);
            QMetaObject::invokeMethod(dateSheet, "openAt", Q_ARG(double, 1714527000000.0), Q_ARG(int, 0));
            QTRY_VERIFY_WITH_TIMEOUT(dateSheet->property("opened").toBool(), deadline());
            QQuickItem* done = child(dateSheet->property("contentItem").value<QQuickItem*>(), QStringLiteral("rightButton"));
            QVERIFY(done);
            // The button's label, wherever the button holds it.
            QQuickItem* label = nullptr;
            for (QQuickItem* c : done->findChildren<QQuickItem*>()) {
                if (!label && c->inherits("QQuickText"))
                    label = c;
            }
            QVERIFY(label);
            QCOMPARE(label->property("color").value<QColor>(), accent);
            if (entry == 2)
                QVERIFY(app->saveScreenshot(dark ? QStringLiteral("homeshell-liuren-date-dark.png")
                                                 : QStringLiteral("homeshell-liuren-date.png")));
            QMetaObject::invokeMethod(dateSheet, "close");
            QTRY_VERIFY_WITH_TIMEOUT(!dateSheet->property("visible").toBool(), deadline());
        }
    }

    // The avatar's image picker opens in the Pictures folder (else the home
    // folder), speaks Chinese where Qt has the words, and shows its whole
    // filter.
    void avatarFileDialog()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_PICTURES_DIR");
        AvatarPageState state;
        QCOMPARE(state.pictureFolder(), QUrl::fromLocalFile(home.path()));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
        const QString pictures = home.filePath(QStringLiteral("Pictures"));
        for (const char* name : {"山水.png", "avatar.jpg"}) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            QVERIFY(image.save(pictures + QLatin1Char('/') + QString::fromUtf8(name), "PNG"));
        }
        QCOMPARE(state.pictureFolder(), QUrl::fromLocalFile(pictures));

        installChineseLocale();
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/avatar/avatar"));
        QVERIFY(page);
        click(child(page, QStringLiteral("pickButton")));
        QObject* picker = page->property("imagePicker").value<QObject*>();
        QVERIFY(picker);
        QTRY_VERIFY_WITH_TIMEOUT(picker->property("visible").toBool(), deadline());
        QCOMPARE(picker->property("currentFolder").toUrl(), QUrl::fromLocalFile(pictures));
        QVERIFY(app->settle());
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-avatar-file-dialog.png")));
        if (QCoreApplication::translate("QFileDialog", "Files of type:") != QLatin1String("Files of type:"))
            QCOMPARE(QCoreApplication::translate("FileDialog", "Filter"), QStringLiteral("文件类型："));
        // The filter box is wide enough for its text.
        QQuickItem* combo = nullptr;
        std::function<void(QQuickItem*)> seek = [&](QQuickItem* item) {
            if (!combo && QString::fromLatin1(item->metaObject()->className()).contains(QLatin1String("ComboBox")))
                combo = item;
            for (QQuickItem* c : item->childItems())
                seek(c);
        };
        seek(app->window->contentItem());
        QVERIFY(combo);
        QCOMPARE(combo->property("displayText").toString(), QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"));
        const auto text = combo->property("contentItem").value<QQuickItem*>();
        QVERIFY(text);
        QVERIFY2(text->property("contentWidth").toReal() <= text->width() + 0.5,
                 qPrintable(QStringLiteral("%1 > %2").arg(text->property("contentWidth").toReal()).arg(text->width())));
        QMetaObject::invokeMethod(picker, "close");
        qputenv("HOME", oldHome);
    }

    void railStaysLightInTheDarkTheme()
    {
        PreferenceStore::instance().setInt(QStringLiteral("theme"), 0);
        QVERIFY(app->start());
        QQuickItem* home = open(QStringLiteral("/home"));
        QCOMPARE(child(home, QStringLiteral("rail"))->property("color").value<QColor>(), QColor(0xE5, 0xE8, 0xED));
        auto label = [&](int i) {
            return child(child(home, QStringLiteral("railEntry%1").arg(i)), QStringLiteral("railLabel"))
                ->property("color").value<QColor>();
        };
        QCOMPARE(label(1), QColor::fromRgba(0xDD000000));
        // The selected entry keeps the light theme's primary on the light rail.
        QCOMPARE(label(0), QColor::fromRgba(0xFF34A471));
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-home-dark.png")));
    }

    void homeShellScreenshotLight()
    {
        QVERIFY(app->start());
        QQuickItem* home = open(QStringLiteral("/home"));
        QVERIFY(home);
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-home-light.png")));
        click(child(home, QStringLiteral("railEntry5")));
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-home-calendar.png")));
    }

    // 早晚子时区分 switched on in 功能设置 while the Liu Yao rail page lives
    // counts from that page's next 立即起卦: 23:30 is then the 子时 of the
    // calendar date (甲子日), no longer of the next day (乙丑日).
    void ziHourSwitchCountsForTheLivingLiuYaoPage()
    {
        QVERIFY(app->start());
        QQuickItem* home = open(QStringLiteral("/home"));
        QVERIFY(home);
        click(child(home, QStringLiteral("railEntry1")));
        auto* liuYao = child(home, QStringLiteral("entryPage1"))->property("item").value<QQuickItem*>();
        QVERIFY(liuYao);
        QObject* state = liuYao->property("state").value<QObject*>();
        QVERIFY(state);
        const auto castAtLateNight = [&] {
            // The moment as the date picker's 确定 leaves it (2026-12-16 23:30 CST).
            QMetaObject::invokeMethod(state, "onDateConfirm", Q_ARG(double, 1797435000000.0), Q_ARG(int, 0));
            click(child(liuYao, QStringLiteral("castButton")));
            const QStringList p = state->property("pillarInfo").toStringList();
            return p.size() < 8 ? p.join(QLatin1Char(',')) : p[4] + p[5] + "日 " + p[6] + p[7] + "时";
        };
        QCOMPARE(castAtLateNight(), QStringLiteral("乙丑日 丙子时"));

        // 账号 → 功能设置 → the switch → back → 六爻.
        flipZiShi(home, true);
        click(child(home, QStringLiteral("railEntry1")));
        QCOMPARE(child(home, QStringLiteral("entryPage1"))->property("item").value<QQuickItem*>(), liuYao);
        // A chart stands until 重置.
        click(child(liuYao, QStringLiteral("resetButton")));
        QCOMPARE(castAtLateNight(), QStringLiteral("甲子日 丙子时"));
    }

    // While the 干支 pillars of the 六爻 and 六壬 rail pages come from their
    // moment, 早晚子时区分 switched in 功能设置 shows in their 干支 rows at once:
    // at 2026-12-16 23:50 they read 甲子日 before any cast, as the next cast
    // does. Pillars picked by hand in the pillar picker stay as picked.
    void ziHourSwitchMovesTheRailPillarRows()
    {
        QVERIFY(app->start());
        QQuickItem* home = open(QStringLiteral("/home"));
        QVERIFY(home);
        const auto railPage = [&](int entry) {
            click(child(home, QStringLiteral("railEntry%1").arg(entry)));
            if (!app->settle())
                return static_cast<QQuickItem*>(nullptr);
            return child(home, QStringLiteral("entryPage%1").arg(entry))->property("item").value<QQuickItem*>();
        };
        QQuickItem* liuYao = railPage(1);
        QQuickItem* liuRen = railPage(2);
        QVERIFY(liuYao && liuRen);
        QObject* liuYaoState = liuYao->property("state").value<QObject*>();
        QObject* liuRenState = liuRen->property("chartState").value<QObject*>();
        QVERIFY(liuYaoState && liuRenState);
        // The moment as the date picker's 确定 leaves it (2026-12-16 23:50 CST).
        const qint64 lateNight = 1797436200000;
        QVERIFY(QMetaObject::invokeMethod(liuYaoState, "onDateConfirm", Q_ARG(double, double(lateNight)), Q_ARG(int, 0)));
        QVERIFY(QMetaObject::invokeMethod(liuRenState, "confirmDate", Q_ARG(qint64, lateNight), Q_ARG(int, 0)));
        const auto liuRenRecord = [liuRenState] {
            QVariantMap record;
            QMetaObject::invokeMethod(liuRenState, "chartRecordMap", Q_RETURN_ARG(QVariantMap, record));
            return record;
        };
        const QVariantMap liuRenChart = liuRenRecord();
        const auto rowOf = [](QQuickItem* page) { return shownText(child(page, QStringLiteral("pillarsRow"))); };
        // Each row read while its page is shown.
        QCOMPARE(railPage(1), liuYao);
        QVERIFY2(rowOf(liuYao).contains(QStringLiteral("乙丑日")), qPrintable(rowOf(liuYao)));
        QCOMPARE(railPage(2), liuRen);
        QVERIFY2(rowOf(liuRen).contains(QStringLiteral("乙丑日")), qPrintable(rowOf(liuRen)));

        flipZiShi(home, true);
        QCOMPARE(railPage(1), liuYao);
        QVERIFY(app->saveScreenshot(QStringLiteral("zishi-rows-liuyao.png")));
        QVERIFY2(rowOf(liuYao).contains(QStringLiteral("甲子日")), qPrintable(rowOf(liuYao)));
        QVERIFY(!liuYaoState->property("hasCast").toBool());
        QCOMPARE(railPage(2), liuRen);
        QVERIFY(app->saveScreenshot(QStringLiteral("zishi-rows-liuren.png")));
        QVERIFY2(rowOf(liuRen).contains(QStringLiteral("甲子日")), qPrintable(rowOf(liuRen)));
        QCOMPARE(liuRenRecord(), liuRenChart); // no cast meanwhile

        // Picked by hand: the year branch one notch on in the pillar picker, 确定.
        const auto pickByHand = [this](QQuickItem* page) { pickYearByHand(page); };
        QCOMPARE(railPage(1), liuYao);
        const QString liuYaoMoment = rowOf(liuYao);
        pickByHand(liuYao);
        const QString liuYaoPicked = rowOf(liuYao);
        QVERIFY2(liuYaoPicked != liuYaoMoment, qPrintable(liuYaoPicked));
        QCOMPARE(railPage(2), liuRen);
        const QString liuRenMoment = rowOf(liuRen);
        pickByHand(liuRen);
        const QString liuRenPicked = rowOf(liuRen);
        QVERIFY2(liuRenPicked != liuRenMoment, qPrintable(liuRenPicked));
        flipZiShi(home, false);
        QCOMPARE(railPage(1), liuYao);
        QCOMPARE(rowOf(liuYao), liuYaoPicked);
        QCOMPARE(railPage(2), liuRen);
        QCOMPARE(rowOf(liuRen), liuRenPicked);
        // The next cast takes the pillars as picked: 甲子日, where the moment
        // now gives 乙丑日.
        QCOMPARE(railPage(1), liuYao);
        click(child(liuYao, QStringLiteral("castButton")));
        QVERIFY(liuYaoState->property("hasCast").toBool());
        const QStringList cast = liuYaoState->property("pillarInfo").toStringList();
        QVERIFY(cast.size() >= 8);
        QCOMPARE(cast[4] + cast[5], QStringLiteral("甲子"));
    }

    // While the 干支 pillars of the 六爻 and 六壬 rail pages come from their
    // moment, the row shows the pillars of the moment the next 立即起卦 /
    // 立即起课 takes: after a region confirmed on the page (its 地区 row and
    // 确定) or on another page, with 早晚子时区分 either way, late at night and
    // before dawn where the true solar time lies in another hour or day.
    void railPillarRowsShowTheNextCast_data()
    {
        QTest::addColumn<int>("entry"); // 1 六爻, 2 六壬
        QTest::addColumn<bool>("ziShi");
        QTest::addColumn<QDateTime>("clock");
        QTest::addColumn<bool>("ownRegion");
        QTest::addColumn<QStringList>("pageRegion");
        QTest::addColumn<QStringList>("otherRegion");
        const auto at = [](int day, int hour, int minute) {
            return QDateTime::fromMSecsSinceEpoch(
                calendar::epochMillisecondsOfChinaDateTime({2026, 12, day, hour, minute, 0, 0}), QTimeZone(8 * 3600));
        };
        for (int entry : {1, 2}) {
            const QByteArray page = entry == 1 ? "六爻" : "六壬";
            QTest::newRow(page + ": own 北京 at 23:05") << entry << false << at(16, 23, 5) << true << QStringList()
                                                       << QStringList();
            QTest::newRow(page + ": own, then 上海 elsewhere, at 22:58")
                << entry << false << at(16, 22, 58) << true << QStringList() << kShanghai;
            QTest::newRow(page + ": 早晚子时区分, own, then 上海 elsewhere, at 23:50")
                << entry << true << at(16, 23, 50) << true << QStringList() << kShanghai;
            QTest::newRow(page + ": 乌鲁木齐 at 04:23") << entry << false << at(17, 4, 23) << false << kUrumqi
                                                     << QStringList();
        }
    }
    void railPillarRowsShowTheNextCast()
    {
        QFETCH(int, entry);
        QFETCH(bool, ziShi);
        QFETCH(QDateTime, clock);
        QFETCH(bool, ownRegion);
        QFETCH(QStringList, pageRegion);
        QFETCH(QStringList, otherRegion);
        QVERIFY(app->start());
        QQuickItem* home = open(QStringLiteral("/home"));
        QVERIFY(home);
        if (ziShi)
            flipZiShi(home, true);
        click(child(home, QStringLiteral("railEntry%1").arg(entry)));
        QVERIFY(app->settle());
        auto* page = child(home, QStringLiteral("entryPage%1").arg(entry))->property("item").value<QQuickItem*>();
        QVERIFY(page);
        QObject* state = page->property(entry == 1 ? "state" : "chartState").value<QObject*>();
        QVERIFY(state);
        // The moment as the date picker's 确定 leaves it.
        if (entry == 1)
            QVERIFY(QMetaObject::invokeMethod(state, "onDateConfirm", Q_ARG(double, double(clock.toMSecsSinceEpoch())),
                                              Q_ARG(int, 0)));
        else
            QVERIFY(QMetaObject::invokeMethod(state, "confirmDate", Q_ARG(qint64, clock.toMSecsSinceEpoch()),
                                              Q_ARG(int, 0)));
        const auto rowOf = [page] { return shownText(child(page, QStringLiteral("pillarsRow"))); };
        if (ownRegion)
            confirmOwnRegion(page);
        if (!pageRegion.isEmpty()) // the region sheet's 确定 with that region on its wheels
            QVERIFY(QMetaObject::invokeMethod(state, entry == 1 ? "onRegionConfirm" : "confirmRegion",
                                              Q_ARG(QStringList, pageRegion)));
        if (!otherRegion.isEmpty()) {
            // Confirmed on the module's input page, which shares the region.
            if (entry == 1)
                liuyaopages::LiuYaoInputPageState().onRegionConfirm(otherRegion);
            else
                liurenpages::LiuRenInputPageState().confirmRegion(otherRegion);
        }
        const QString row = rowOf();
        QVERIFY(!row.isEmpty());
        click(child(page, QStringLiteral("castButton")));
        QTRY_VERIFY_WITH_TIMEOUT(state->property(entry == 1 ? "hasCast" : "resultShown").toBool(),
                                 deadline());
        // The row: its label, then the pillars.
        const QString cast = rowTextOf(state->property("pillarInfo").toStringList());
        QVERIFY2(row.endsWith(cast), qPrintable(row + QStringLiteral(" / cast ") + cast));
    }

    // Pillars picked by hand stay through a region confirmed on another page.
    void railPillarRowsKeepAHandPick()
    {
        QVERIFY(app->start());
        QQuickItem* home = open(QStringLiteral("/home"));
        QVERIFY(home);
        for (int entry : {1, 2}) {
            click(child(home, QStringLiteral("railEntry%1").arg(entry)));
            QVERIFY(app->settle());
            auto* page = child(home, QStringLiteral("entryPage%1").arg(entry))->property("item").value<QQuickItem*>();
            QVERIFY(page);
            QObject* state = page->property(entry == 1 ? "state" : "chartState").value<QObject*>();
            const qint64 lateNight = 1797436200000; // 2026-12-16 23:50 CST
            if (entry == 1)
                QVERIFY(QMetaObject::invokeMethod(state, "onDateConfirm", Q_ARG(double, double(lateNight)), Q_ARG(int, 0)));
            else
                QVERIFY(QMetaObject::invokeMethod(state, "confirmDate", Q_ARG(qint64, lateNight), Q_ARG(int, 0)));
            // Own region, so the page casts at true solar time.
            confirmOwnRegion(page);
            pickYearByHand(page);
            const QString picked = shownText(child(page, QStringLiteral("pillarsRow")));
            liurenpages::LiuRenInputPageState().confirmRegion(entry == 1 ? kUrumqi : kShanghai);
            QCOMPARE(shownText(child(page, QStringLiteral("pillarsRow"))), picked);
            click(child(page, QStringLiteral("castButton")));
            QTRY_VERIFY_WITH_TIMEOUT(state->property(entry == 1 ? "hasCast" : "resultShown").toBool(),
                                     deadline());
            const QStringList cast = state->property("pillarInfo").toStringList();
            QVERIFY(cast.size() >= 8);
            QVERIFY2(picked.contains(cast[4] + cast[5] + "日"), qPrintable(picked + " / " + rowTextOf(cast)));
        }
    }

    // A press made the moment a service call has answered reaches the page:
    // the back arrow of 重置密码, pressed as the code request's answer takes
    // the loading overlay down, goes back to the login page.
    void pressAfterTheAnswerReachesThePage()
    {
        QVERIFY(app->start());
        open(QStringLiteral("/login/login"));
        app->navigator()->pushNamed(QStringLiteral("/resetpwd/resetpwd"), {});
        QVERIFY(app->settle());
        QQuickItem* page = app->topPage();
        QCOMPARE(page->objectName(), QStringLiteral("resetPasswordPage"));
        typeKeys(child(page, QStringLiteral("emailField")), QStringLiteral("abcdef@example.com"));
        service.holdRepliesTo(QStringLiteral("/userCenter/sendEmailCode"));
        service.enqueue(FakeReply::envelope(200, QStringLiteral("发送成功"), 1));
        click(child(page, QStringLiteral("codeButton")));
        auto* loading = sharedController<LoadingOverlay>();
        QTRY_VERIFY_WITH_TIMEOUT(loading->isVisible(), deadline());
        QQuickItem* back = child(page, QStringLiteral("backButton"));
        QVERIFY(back);
        bool pressed = false;
        // At once as the overlay goes, before any frame of a fade.
        connect(loading, &LoadingOverlay::visibleChanged, this, [&] {
            if (!loading->isVisible() && !pressed) {
                pressed = true;
                click(back);
            }
        });
        service.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(pressed, deadline());
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/login/login"),
                                  deadline());
    }

    // While the overlay stands, keys reach nothing beneath it: Tab, Space,
    // Enter, Escape and typing change no field, page or request.
    void keysStopAtTheLoadingOverlay()
    {
        QVERIFY(app->start());
        open(QStringLiteral("/login/login"));
        app->navigator()->pushNamed(QStringLiteral("/resetpwd/resetpwd"), {});
        QVERIFY(app->settle());
        QQuickItem* page = app->topPage();
        QQuickItem* email = child(page, QStringLiteral("emailField"));
        typeKeys(email, QStringLiteral("abcdef@example.com"));
        service.holdRepliesTo(QStringLiteral("/userCenter/sendEmailCode"));
        service.enqueue(FakeReply::envelope(200, QStringLiteral("发送成功"), 1));
        click(child(page, QStringLiteral("codeButton")));
        auto* loading = sharedController<LoadingOverlay>();
        QTRY_VERIFY_WITH_TIMEOUT(loading->isVisible(), deadline());
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/userCenter/sendEmailCode")), 1,
                                  deadline());
        const qsizetype requests = service.requests().size();
        const QString path = app->navigator()->currentPath();
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(app->window, Qt::Key_Tab);
            QTest::keyClick(app->window, Qt::Key_Space);
        }
        QTest::keyClick(app->window, Qt::Key_Return);
        for (char c : {'x', 'y', 'z'})
            QTest::keyClick(app->window, c);
        QTest::keyClick(app->window, Qt::Key_Backspace);
        QTest::keyClick(app->window, Qt::Key_Escape);
        QVERIFY(loading->isVisible());
        service.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!loading->isVisible(), deadline());
        QVERIFY(app->settle());
        QCOMPARE(app->navigator()->currentPath(), path);
        QCOMPARE(email->property("text").toString(), QStringLiteral("abcdef@example.com"));
        QCOMPARE(service.requests().size(), requests);
    }

    // An address with white space around it (as a paste leaves it) is
    // checked, sent and stored without it: no "邮箱格式不正确".
    void addressesAreTrimmedBeforeTheyAreChecked()
    {
        QVERIFY(app->start());
        QStringList toasts;
        connect(sharedController<ToastService>(), &ToastService::shown, this,
                [&](const QString& text) { toasts.append(text); });
        QQuickItem* page = open(QStringLiteral("/login/login"));
        QCOMPARE(page->objectName(), QStringLiteral("loginPage"));
        typeKeys(child(page, QStringLiteral("loginEmailField")), QStringLiteral(" abcdef@example.com  "));
        typeKeys(child(page, QStringLiteral("loginPasswordField")), QStringLiteral("secret9"));
        click(child(child(page, QStringLiteral("loginAgreement")), QStringLiteral("agreementBox")));
        service.enqueue(FakeReply::envelope(200, QStringLiteral("登录成功"), nlohmann::ordered_json::parse(R"(
            {"userId":12,"userName":"abcdef@example.com","deptId":0,"deptName":null,"nickName":"","roles":[],
             "avatar":"","token":"T-123","vipType":0,"vipEndTime":0})")));
        click(child(page, QStringLiteral("loginButton")));
        QTRY_VERIFY_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/userCenter/emailPwdLogin")) == 1,
                                 deadline());
        QVERIFY2(!toasts.contains(QStringLiteral("邮箱格式不正确")), qPrintable(toasts.join('|')));
        QCOMPARE(QString::fromStdString(service.lastBodyTo(QStringLiteral("/userCenter/emailPwdLogin"))
                                            .value("email", std::string())),
                 QStringLiteral("abcdef@example.com"));
        // Stored as sent: the next visit of the login page shows it so.
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains(QStringLiteral("登录成功")), deadline());
        QCOMPARE(sharedController<LoginController>()->mailAccount(), QStringLiteral("abcdef@example.com"));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/home"), deadline());
        QVERIFY(app->settle());

        // 重置密码: the code goes to the address without its blanks.
        app->navigator()->pushNamed(QStringLiteral("/resetpwd/resetpwd"), {});
        QVERIFY(app->settle());
        QQuickItem* reset = app->topPage();
        typeKeys(child(reset, QStringLiteral("emailField")), QStringLiteral("abcdef@example.com "));
        service.enqueue(FakeReply::envelope(200, QStringLiteral("发送成功"), 1));
        click(child(reset, QStringLiteral("codeButton")));
        QTRY_VERIFY_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/userCenter/sendEmailCode")) == 1,
                                 deadline());
        QVERIFY2(!toasts.contains(QStringLiteral("邮箱格式不正确")), qPrintable(toasts.join('|')));
        QCOMPARE(QString::fromStdString(service.lastBodyTo(QStringLiteral("/userCenter/sendEmailCode"))
                                            .value("email", std::string())),
                 QStringLiteral("abcdef@example.com"));
    }

    void caseEntryShowsTheLibrary()
    {
        QVERIFY(app->start());
        QQuickItem* home = open(QStringLiteral("/home"));
        click(child(home, QStringLiteral("railEntry4")));
        QQuickItem* library = child(home, QStringLiteral("entryPage4"))->property("item").value<QQuickItem*>();
        QVERIFY(library);
        QCOMPARE(library->objectName(), QStringLiteral("caseLibraryPage"));
        QVERIFY(library->property("pageState").value<QObject*>());
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-cases.png")));
    }

    void seventhEntryShowsTheModuleTabs()
    {
        QVERIFY(app->start());
        QQuickItem* home = open(QStringLiteral("/home"));
        click(child(home, QStringLiteral("railEntry6")));
        QQuickItem* tabs = child(home, QStringLiteral("moduleTabs"));
        QVERIFY(tabs);
        QCOMPARE(tabs->property("tabs").toStringList(), sharedController<LibraryLogic>()->visibleTabs());
        QQuickItem* calendarTab = child(tabs, QStringLiteral("moduleTab_日历"));
        QVERIFY(calendarTab->property("item").value<QObject*>()->property("pageState").value<QObject*>());
        const int meihuaIndex = int(tabs->property("tabs").toStringList().indexOf(QStringLiteral("梅花")));
        child(tabs, QStringLiteral("moduleTabBar"))->setProperty("currentIndex", meihuaIndex);
        QQuickItem* meihua = child(tabs, QStringLiteral("moduleTab_梅花"))->property("item").value<QQuickItem*>();
        QVERIFY(meihua);
        // The 梅花 tab holds the Mei Hua input panel on the module tab host.
        QQuickItem* panel = child(meihua, QStringLiteral("inputPage"));
        QVERIFY(panel);
        QVERIFY(panel->property("state").value<QObject*>());
        QVERIFY(!child(meihua, QStringLiteral("moduleName")));
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-module-tabs.png")));

        // An edit of the module order applies from the next start: the tabs,
        // the shown one and its page stay as they are.
        const QStringList before = tabs->property("tabs").toStringList();
        sharedController<LibraryLogic>()->setNavigateItemTagSort(QStringLiteral("梅花"), 5);
        sharedController<LibraryLogic>()->setNavigateItemTag(QStringLiteral("六爻"), false);
        QVERIFY(sharedController<LibraryLogic>()->visibleTabs() != before);
        // A pause kept on purpose: the shown tabs stay as they were within it.
        QTest::qWait(50);
        QCOMPARE(tabs->property("tabs").toStringList(), before);
        QCOMPARE(child(tabs, QStringLiteral("moduleTabBar"))->property("currentIndex").toInt(), meihuaIndex);
        QCOMPARE(child(tabs, QStringLiteral("moduleTab_梅花"))->property("item").value<QQuickItem*>(), meihua);
    }

    void accountRowsOpenWhatTheyName_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("path");
        QTest::newRow("avatar") << "avatarRow" << "/avatar/avatar";
        QTest::newRow("function") << "functionSettingsRow" << "/settings/function";
        QTest::newRow("modules") << "moduleSettingsRow" << "/settings/navigate";
        QTest::newRow("about") << "aboutRow" << "/about/about";
    }
    void accountRowsOpenWhatTheyName()
    {
        QFETCH(QString, row);
        QFETCH(QString, path);
        QVERIFY(app->start());
        QQuickItem* home = open(QStringLiteral("/home"));
        click(child(home, row));
        app->settle();
        QCOMPARE(app->navigator()->currentPath(), path);
    }

    void consentAlreadyGivenGoesHome()
    {
        PreferenceStore::instance().setBool(QStringLiteral("isAgree"), true);
        QVERIFY(app->start());
        open(QStringLiteral("/init"));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/home"), deadline());
    }

    void consentAgreeStoresAndGoesHome()
    {
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/init"));
        QObject* dialog = page->property("consentDialog").value<QObject*>();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-consent.png")));
        QMetaObject::invokeMethod(dialog, "accepted");
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/home"), deadline());
        QCOMPARE(PreferenceStore::instance().getBool(QStringLiteral("isAgree"), false), true);
    }

    void consentRefusalEndsTheApplication()
    {
        ExitRecorder exits;
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/init"));
        QObject* dialog = page->property("consentDialog").value<QObject*>();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        QMetaObject::invokeMethod(dialog, "cancelled");
        QTRY_COMPARE_WITH_TIMEOUT(exits.codes, QList<int>{0}, deadline());
        QVERIFY(PreferenceStore::instance().contains(QStringLiteral("isAgree")));
        QCOMPARE(PreferenceStore::instance().getBool(QStringLiteral("isAgree"), true), false);
    }

    void aboutPolicyLinks()
    {
        TestStore store;
        const QString base = QStringLiteral("https://x.example/p.html");
        QCOMPARE(policyUrl(base, 1700000000999), base + QStringLiteral("?t=1700000000"));
        PreferenceStore::instance().setInt(QStringLiteral("theme"), 1);
        QCOMPARE(policyUrl(base, 1700000000999), base + QStringLiteral("?t=1700000000"));
        PreferenceStore::instance().setInt(QStringLiteral("theme"), 0);
        QCOMPARE(policyUrl(base, 5000), base + QStringLiteral("?t=5&theme=dark"));
        QVERIFY(policyUrl(base, 5000) != policyUrl(base, 6000));
    }

    void aboutPageOpensThroughThePlatform()
    {
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/about/about"));
        QVERIFY(child(page, QStringLiteral("versionText"))->property("text").toString().startsWith(u'v'));
        click(child(page, QStringLiteral("privacyRow")));
        QCOMPARE(urls.urls.size(), 1);
        const QString url = urls.urls.first().toString();
        QVERIFY2(url.startsWith(AppConfig::instance().value(QStringLiteral("privacyUrl")) + QStringLiteral("?t=")),
                 qPrintable(url));
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-about.png")));
    }

    void functionSettingsOnAnEmptyStore()
    {
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/settings/function"));
        QVERIFY(page);
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-function-settings.png")));
        const QStringList on{QStringLiteral("isDunGan"), QStringLiteral("isSetTipInfo"),
                             QStringLiteral("isXinMenWangFei"), QStringLiteral("isShiErZhangSheng")};
        for (const char* name : {"isZiShi", "isSunday", "ordinaryZiTi", "isYcDirectView", "isQkhqb", "isColor",
                                   "isGwView", "isZhbcz", "isCanGua", "liuYaoXingXiuNaYin", "isTongDao",
                                   "isDunGan", "isZhongMen", "isStarGateShun", "isSetTipInfo", "isXinMenWangFei",
                                   "isShiErZhangSheng"})
            QCOMPARE(switchOn(page, name), on.contains(QLatin1String(name)));
        auto label = [&](const char* key) {
            return child(child(page, QStringLiteral("menu_") + QLatin1String(key)), QStringLiteral("menuLabel"))
                ->property("text").toString();
        };
        QCOMPARE(label("liuYaoSimpleShenShaValue"), QStringLiteral("显示两行"));
        QCOMPARE(label("liuRenSimpleShenShaValue"), QStringLiteral("显示两行"));
        QCOMPARE(label("isLiuRenhjValue"), QStringLiteral("中气换将"));
        QCOMPARE(label("isJkjthValue"), QStringLiteral("亥"));
        QCOMPARE(label("isJkjhjValue"), QStringLiteral("节气换将"));
        QCOMPARE(child(page, QStringLiteral("serviceModeText"))->property("text").toString(),
                 QStringLiteral("常规模式"));

        // 错综 on, then 参卦 on: 错综 goes off; 参卦 off leaves 错综 alone.
        click(child(page, QStringLiteral("switch_isZhbcz")));
        QVERIFY(switchOn(page, "isZhbcz"));
        QQuickItem* canGua = child(page, QStringLiteral("switch_isCanGua"));
        click(canGua);
        QVERIFY(switchOn(page, "isCanGua"));
        QVERIFY(!switchOn(page, "isZhbcz"));
        QCOMPARE(PreferenceStore::instance().getBool(QStringLiteral("isZhbcz"), true), false);
        QCOMPARE(PreferenceStore::instance().getBool(QStringLiteral("isCanGua"), false), true);
        click(canGua);
        QVERIFY(!switchOn(page, "isCanGua"));
        QVERIFY(!switchOn(page, "isZhbcz"));

        // The two 常用神煞 rows write their own keys.
        QObject* state = page->property("pageState").value<QObject*>();
        QMetaObject::invokeMethod(state, "chooseMenu", Q_ARG(QString, "liuYaoSimpleShenShaValue"), Q_ARG(int, 2));
        QCOMPARE(PreferenceStore::instance().getInt(QStringLiteral("liuYaoSimpleShenShaValue")), 2);
        QVERIFY(!PreferenceStore::instance().contains(QStringLiteral("liuRenSimpleShenShaValue")));
        QCOMPARE(label("liuYaoSimpleShenShaValue"), QStringLiteral("显示四行"));
    }

    // A 功能设置 menu by keys alone: Space on its row opens it on the chosen
    // entry with the mark, Up and Down go round the entries, Enter chooses
    // the marked one and Escape leaves the choice alone; either way the row's
    // button has the focus back, marked.
    void functionSettingsMenuByKeys()
    {
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/settings/function"));
        QVERIFY(page);
        QQuickItem* button = child(page, QStringLiteral("menu_isLiuRenhjValue"));
        QVERIFY(button);
        QQuickWindow* window = app->window;
        const auto marked = [](QQuickItem* item) {
            auto* mark = item ? item->findChild<QQuickItem*>(QStringLiteral("focusMark")) : nullptr;
            return mark && mark->isVisible() && item->property("visualFocus").toBool();
        };
        const auto focusedEntry = [&]() -> QString {
            QQuickItem* focused = window->activeFocusItem();
            return focused && focused->inherits("QQuickMenuItem") && marked(focused)
                       ? focused->property("text").toString()
                       : QString();
        };
        const auto key = [&](Qt::Key k) {
            QTest::keyClick(window, k);
            app->settle();
        };
        for (int i = 0; i < 40 && window->activeFocusItem() != button; ++i)
            key(Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), button);
        QVERIFY(marked(button));

        key(Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(focusedEntry(), QStringLiteral("中气换将"), deadline());
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedEntry(), QStringLiteral("日躔换将"), deadline());
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedEntry(), QStringLiteral("节气换将"), deadline());
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedEntry(), QStringLiteral("日躔换将"), deadline());
        // Nothing is chosen while the keys move through the menu.
        QVERIFY(!PreferenceStore::instance().contains(QStringLiteral("isLiuRenhjValue")));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(window->activeFocusItem(), button, deadline());
        QTRY_VERIFY_WITH_TIMEOUT(marked(button), deadline());
        QCOMPARE(PreferenceStore::instance().getInt(QStringLiteral("isLiuRenhjValue")), 2);
        QCOMPARE(child(button, QStringLiteral("menuLabel"))->property("text").toString(), QStringLiteral("日躔换将"));

        // Open again: on the entry now chosen; Escape keeps it.
        key(Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(focusedEntry(), QStringLiteral("日躔换将"), deadline());
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedEntry(), QStringLiteral("中气换将"), deadline());
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(window->activeFocusItem(), button, deadline());
        QTRY_VERIFY_WITH_TIMEOUT(marked(button), deadline());
        QCOMPARE(PreferenceStore::instance().getInt(QStringLiteral("isLiuRenhjValue")), 2);
        QCOMPARE(child(button, QStringLiteral("menuLabel"))->property("text").toString(), QStringLiteral("日躔换将"));
    }

    void functionSettingsUnlistedValues()
    {
        PreferenceStore::instance().setInt(QStringLiteral("isJkjhjValue"), 3);
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), 5);
        PreferenceStore::instance().setInt(QStringLiteral("theme"), 0);
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/settings/function"));
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-function-settings-dark.png")));
        QObject* state = page->property("pageState").value<QObject*>();
        QString label;
        QMetaObject::invokeMethod(state, "menuLabel", Q_RETURN_ARG(QString, label), Q_ARG(QString, "isJkjhjValue"));
        QCOMPARE(label, QString());
        QCOMPARE(child(page, QStringLiteral("serviceModeText"))->property("text").toString(),
                 QStringLiteral("对比模式"));
        QMetaObject::invokeMethod(state, "chooseMenu", Q_ARG(QString, "isJkjhjValue"), Q_ARG(int, 2));
        QMetaObject::invokeMethod(state, "menuLabel", Q_RETURN_ARG(QString, label), Q_ARG(QString, "isJkjhjValue"));
        QCOMPARE(label, QStringLiteral("日躔换将"));
    }

    void trigramColours()
    {
        PreferenceStore::instance().setString(QStringLiteral("dynamicColorKan"), QStringLiteral("#123456"));
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/settings/meihuacolor"));
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-colours.png")));
        auto* state = page->property("pageState").value<TrigramColourState*>();
        QVERIFY(state);
        const QStringList expected{"f4de22", "f4de22", "d34242", "1aad19", "1aad19", "123456", "c68b51", "c68b51"};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(state->hexOf(i), expected[i]);
        QCOMPARE(state->colours()[5].value<QColor>(), QColor(18, 52, 86));
        QCOMPARE(TrigramColourState::colourToHex(hexToColour(QStringLiteral("f4de22"))), QStringLiteral("f4de22"));

        // A colour with an alpha part is stored opaque, without "#".
        state->store(5, QColor::fromRgba(0x80abcdef));
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("dynamicColorKan")), QStringLiteral("abcdef"));

        // 恢复默认 then 取消 changes nothing; 确定 writes all eight.
        QObject* restore = page->property("restoreDialog").value<QObject*>();
        click(child(page, QStringLiteral("restoreButton")));
        QTRY_VERIFY_WITH_TIMEOUT(restore->property("opened").toBool(), deadline());
        QMetaObject::invokeMethod(restore, "cancelled");
        QCOMPARE(state->hexOf(5), QStringLiteral("abcdef"));
        QVERIFY(!PreferenceStore::instance().contains(QStringLiteral("dynamicColorQian")));
        QMetaObject::invokeMethod(restore, "accepted");
        QCOMPARE(state->hexOf(5), QStringLiteral("705f59"));
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("dynamicColorQian")), QStringLiteral("f4de22"));
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("dynamicColorKan")), QStringLiteral("705f59"));

        // 选择 without touching the picker stores the current colour again.
        QTRY_VERIFY_WITH_TIMEOUT(!restore->property("visible").toBool(), deadline());
        click(child(page, QStringLiteral("trigramRow2")));
        QObject* dialog = page->property("colourDialog").value<QObject*>();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("【离】颜色设置"));
        // The hue slider's groove is the spectrum it picks from, red to red.
        QQuickItem* spectrum = child(app->window->contentItem(), QStringLiteral("hueSpectrum"));
        QVERIFY(spectrum);
        QVERIFY(app->settle());
        const QImage shot = app->window->grabWindow();
        QVERIFY(shot.save(ovantu::testsupport::shotFile(QStringLiteral("homeshell-colour-picker.png"))));
        const QPointF groove = spectrum->mapToScene(QPointF(0, spectrum->height() / 2));
        auto hueAt = [&](qreal fraction) {
            return shot.pixelColor((groove + QPointF(spectrum->width() * fraction, 0)).toPoint()).hsvHueF();
        };
        QVERIFY(qAbs(hueAt(1.0 / 3) - 1.0 / 3) < 0.05); // green
        QVERIFY(qAbs(hueAt(2.0 / 3) - 2.0 / 3) < 0.05); // blue
        QMetaObject::invokeMethod(dialog, "accepted");
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("dynamicColorLi")), QStringLiteral("d34242"));
    }

    // 卦象颜色 → Enter on 【乾】: the dialog opens with its hexadecimal value
    // selected, so a colour typed at once (keys 30 ms apart from the moment
    // it begins to rise) replaces it, and Enter stores that colour.
    void colourTypedAtOnceReplacesTheShownValue()
    {
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/settings/meihuacolor"));
        QVERIFY(page);
        QQuickItem* row = child(page, QStringLiteral("trigramRow0"));
        QVERIFY(row);
        QObject* dialog = page->property("colourDialog").value<QObject*>();
        QVERIFY(dialog);
        const auto holds = [&] {
            QQuickItem* f = app->window->activeFocusItem();
            return f && (f == row || row->isAncestorOf(f));
        };
        for (int i = 0; i < 40 && !holds(); ++i)
            QTest::keyClick(app->window, Qt::Key_Tab);
        QVERIFY(holds());
        QTest::keyClick(app->window, Qt::Key_Return);
        for (char c : QByteArrayLiteral("aa0000")) {
            QTest::keyClick(app->window, c);
            QTest::qWait(30);
        }
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        QQuickItem* hex = child(app->window->contentItem(), QStringLiteral("hexField"));
        QVERIFY(hex);
        QTRY_COMPARE_WITH_TIMEOUT(hex->property("text").toString(), QStringLiteral("aa0000"), deadline());
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("dynamicColorQian")), QStringLiteral("aa0000"));
    }

    void moduleOrder()
    {
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/settings/navigate"));
        auto* state = page->property("pageState").value<ModuleSettingsState*>();
        const QStringList defaults{"日历", "梅花", "六壬", "奇门", "六爻", "八字", "金口", "紫微"};
        QCOMPARE(state->rows(), defaults);
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-module-order.png")));
        state->onReorder(0, 3);
        QCOMPARE(state->rows(), (QStringList{"梅花", "六壬", "日历", "奇门", "六爻", "八字", "金口", "紫微"}));
        LibraryLogic* logic = sharedController<LibraryLogic>();
        QCOMPARE(logic->getNavigateItemSort(QStringLiteral("梅花")), 0);
        QCOMPARE(logic->getNavigateItemSort(QStringLiteral("日历")), 2);
        QCOMPARE(PreferenceStore::instance().getTabArray().size(), 8);
        QCOMPARE(logic->visibleTabs().first(), QStringLiteral("梅花"));

        // Hide seven, then the eighth is refused with the toast.
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        for (int i = 0; i < 7; ++i)
            QVERIFY(state->onSwitch(state->rows()[i], false));
        QVERIFY(!state->onSwitch(state->rows()[7], false));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("至少保留1个模块"));
        QVERIFY(child(page, QStringLiteral("moduleSwitch_紫微"))->property("checked").toBool());
        QCOMPARE(logic->visibleTabs(), QStringList{QStringLiteral("紫微")});
        // Showing one while only one is shown is allowed.
        QVERIFY(state->onSwitch(QStringLiteral("日历"), true));
    }

    void moduleOrderDoneEndsAfter300ms()
    {
        ExitRecorder exits;
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/settings/navigate"));
        QObject* dialog = page->property("doneDialog").value<QObject*>();
        QMetaObject::invokeMethod(dialog, "cancelled");
        // A pause kept on purpose: the application does not end within it.
        QTest::qWait(400);
        QVERIFY(exits.codes.isEmpty());
        exits.clock.start();
        QMetaObject::invokeMethod(dialog, "accepted");
        QTRY_COMPARE_WITH_TIMEOUT(exits.codes, QList<int>{0}, deadline());
        QVERIFY(exits.elapsedAtExit >= 290);
    }

    void serviceModeCancelRoundTrips()
    {
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/settings/servicemode"));
        auto* state = page->property("pageState").value<ServiceModeState*>();
        QObject* dialog = page->property("confirmDialog").value<QObject*>();
        QCOMPARE(state->selectedMode(), 0);
        QVERIFY(!state->select(0));
        click(child(page, QStringLiteral("modeRadio1")));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        QVERIFY(app->saveScreenshot(QStringLiteral("homeshell-service-mode.png")));
        // The question on one line at 1280×768.
        QQuickItem* question = child(app->window->contentItem(), QStringLiteral("confirmText"));
        QVERIFY(question);
        QCOMPARE(question->property("lineCount").toInt(), 1);
        // "取消" and "继续切换" share the row evenly (the 1-unit divider
        // leaves one of them a unit narrower).
        QQuickItem* cancel = child(app->window->contentItem(), QStringLiteral("dialogCancel"));
        QQuickItem* accept = child(app->window->contentItem(), QStringLiteral("dialogAccept"));
        QVERIFY(cancel && accept);
        QVERIFY2(qAbs(cancel->width() - accept->width()) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(cancel->width()).arg(accept->width())));
        QCOMPARE(PreferenceStore::instance().getInt(QStringLiteral("isServiceModeVal")), 1);
        QCOMPARE(state->confirmText(), QStringLiteral("切换至“对比模式”，需要重启应用，确定继续切换？"));
        QMetaObject::invokeMethod(dialog, "cancelled");
        QCOMPARE(state->selectedMode(), 0);
        QCOMPARE(PreferenceStore::instance().getInt(QStringLiteral("isServiceModeVal")), 0);
        QVERIFY(child(page, QStringLiteral("modeRadio0"))->property("checked").toBool());
        QVERIFY(!child(page, QStringLiteral("modeRadio1"))->property("checked").toBool());
    }

    // The window closed while the question is open: the store holds the mode
    // of before, so the next start does not switch without consent.
    void serviceModeClosedUnansweredKeepsTheStoredMode()
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/settings/servicemode"));
        QObject* dialog = page->property("confirmDialog").value<QObject*>();
        click(child(page, QStringLiteral("modeRadio1")));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        QCOMPARE(PreferenceStore::instance().getInt(QStringLiteral("isServiceModeVal")), 1);
        // As the window's close button asks it.
        QVERIFY(app->window->close());
        QTRY_VERIFY_WITH_TIMEOUT(!app->window->isVisible(), deadline());
        QCOMPARE(PreferenceStore::instance().getInt(QStringLiteral("isServiceModeVal")), 0);
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }

    // Every question of the settings and account pages by keyboard alone,
    // opened by a click as a user does: the keys open on 取消 where the
    // confirmation ends the application or signs out, on the confirming
    // button otherwise (or on the field), unmarked after the click; Tab and
    // Shift+Tab go round the dialog's controls; Escape is 取消; Enter presses
    // the focused button, or 确定 from the field; nothing else changes.
    void dialogsOwnTheKeys_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("first");
        QTest::newRow("service mode") << "/settings/servicemode" << "modeRadio1" << "confirmDialog" << "dialogCancel";
        QTest::newRow("module order") << "/settings/navigate" << "doneButton" << "doneDialog" << "dialogCancel";
        QTest::newRow("restore colours") << "/settings/meihuacolor" << "restoreButton" << "restoreDialog"
                                         << "dialogAccept";
        QTest::newRow("colour") << "/settings/meihuacolor" << "trigramRow2" << "colourDialog" << "hexField";
        QTest::newRow("logout") << "/account/about" << "logoutButton" << "logoutDialog" << "dialogCancel";
        QTest::newRow("delete account") << "/destroy/destroy" << "confirmButton" << "deletionDialog"
                                        << "confirmationField";
    }
    void dialogsOwnTheKeys()
    {
        QFETCH(QString, route);
        QFETCH(QString, opener);
        QFETCH(QString, dialogName);
        QFETCH(QString, first);
        ExitRecorder exits;
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), 0);
        sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
        QVERIFY(app->start());
        QQuickItem* page = open(route);
        QVERIFY(page);
        QObject* dialog = page->property(dialogName.toLatin1()).value<QObject*>();
        QVERIFY(dialog);
        QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
        const auto focused = [&] { return app->window->activeFocusItem(); };
        const auto name = [&] { return focused() ? focused()->objectName() : QStringLiteral("nothing"); };
        // What the page and the store hold, against which nothing may change.
        const auto held = [&] {
            PreferenceStore& store = PreferenceStore::instance();
            QStringList out{QString::number(store.getInt(QStringLiteral("isServiceModeVal")).value_or(-1))};
            for (const char* trigram : {"Qian", "Dui", "Li", "Zhen", "Xun", "Kan", "Gen", "Kun"})
                out << store.getString(QStringLiteral("dynamicColor") + QLatin1String(trigram)).value_or(QString());
            for (const QVariantList& tab : store.getTabArray())
                out << tab.value(0).toString() + tab.value(1).toString();
            out << sharedController<UserSessionController>()->token() << app->navigator()->currentPath()
                << QString::number(service.requests().size());
            return out;
        };
        const auto openIt = [&] {
            click(child(page, opener));
            QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
            QTRY_COMPARE_WITH_TIMEOUT(name(), first, deadline());
            // Opened by a click: the focus there, unmarked until a key.
            if (focused()->property("visualFocus").isValid())
                QVERIFY(!focused()->property("visualFocus").toBool());
        };
        // The case list the start asks for has come in: every request after
        // it would be the dialog's.
        QVERIFY(service.waitForRequests(1, 10000));
        const QStringList before = held();
        openIt();
        // The service mode is stored while its question is open (取消 takes
        // it back).
        const QStringList whileOpen = held();
        QVERIFY(app->saveScreenshot(QStringLiteral("shots-keydlg/dialog-%1-light.png").arg(dialogName)));
        sharedController<AppTheme>()->setDark(true);
        QVERIFY(app->saveScreenshot(QStringLiteral("shots-keydlg/dialog-%1-dark.png").arg(dialogName)));
        sharedController<AppTheme>()->setDark(false);
        // Round by Tab and back by Shift+Tab, the keys never beneath.
        QQuickItem* start = focused();
        QList<QQuickItem*> forth;
        for (int i = 0; i < 30 && (forth.isEmpty() || forth.last() != start); ++i) {
            QTest::keyClick(app->window, Qt::Key_Tab);
            QVERIFY2(content->isAncestorOf(focused()), qPrintable(QStringLiteral("Tab left for ") + name()));
            forth << focused();
        }
        QCOMPARE(forth.last(), start);
        QVERIFY(forth.size() >= 2);
        for (int i = forth.size() - 2; i >= -1; --i) {
            QTest::keyClick(app->window, Qt::Key_Backtab);
            QCOMPARE(focused(), i >= 0 ? forth[i] : start);
        }
        QCOMPARE(held(), whileOpen);
        // Escape is 取消.
        QTest::keyClick(app->window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        QCOMPARE(held(), before);
        // Enter presses the focused button: 取消 first where the
        // confirmation cannot be taken back.
        openIt();
        const bool cancelFirst = first == u"dialogCancel";
        if (dialogName == u"deletionDialog") {
            // Enter in the field presses 确认注销, which asks for the words.
            QTest::keyClick(app->window, Qt::Key_Return);
            // A pause kept on purpose: nothing is held and the dialog stays within it.
            QTest::qWait(300);
            QCOMPARE(held(), whileOpen);
            QVERIFY(dialog->property("visible").toBool());
            QTest::keyClick(app->window, Qt::Key_Escape);
        } else {
            QTest::keyClick(app->window, Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        if (cancelFirst || dialogName == u"deletionDialog") {
            QCOMPARE(held(), before);
        } else {
            // 确定 (or Enter in the colour field: 选择) wrote the colours.
            QTRY_VERIFY_WITH_TIMEOUT(held() != before, deadline());
        }
        // A pause kept on purpose: the application does not end within it.
        QTest::qWait(400);
        QVERIFY(exits.codes.isEmpty());
    }

    void serviceModeContinueEndsAfter1600ms()
    {
        ExitRecorder exits;
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), 1);
        QVERIFY(app->start());
        QQuickItem* page = open(QStringLiteral("/settings/servicemode"));
        auto* state = page->property("pageState").value<ServiceModeState*>();
        QVERIFY(state->select(0));
        exits.clock.start();
        state->continueSwitch();
        QVERIFY(sharedController<LoadingOverlay>()->isVisible());
        // Not before 1600 ms (the time of the exit is recorded), however
        // long the wait for it takes on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(exits.codes, QList<int>{0}, deadline());
        QVERIFY(exits.elapsedAtExit >= 1590);
        QVERIFY(!sharedController<LoadingOverlay>()->isVisible());
        QCOMPARE(PreferenceStore::instance().getInt(QStringLiteral("isServiceModeVal")), 0);
    }

    void tabHostsReadTheModeOnce_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("compare");
        QTest::newRow("absent") << -1 << false;
        QTest::newRow("常规") << 0 << false;
        QTest::newRow("对比") << 1 << true;
        QTest::newRow("other") << 5 << false;
    }
    void tabHostsReadTheModeOnce()
    {
        QFETCH(int, stored);
        QFETCH(bool, compare);
        TestStore store;
        if (stored >= 0)
            PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), stored);
        TabHostState host;
        host.initTabHostState();
        QCOMPARE(host.compareMode(), compare);
        QVERIFY(host.panelValue() < 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(host.panelValue(), 1.0, deadline());
        // Read once: a later change does not reach the host.
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), compare ? 0 : 1);
        host.initTabHostState();
        QCOMPARE(host.compareMode(), compare);
    }
};

QTEST_MAIN(ShellPagesTest)
#include "shell_pages_test.moc"
