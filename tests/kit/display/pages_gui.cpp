// The display kit's Qt side: the calendar page state, the share pictures and
// the share sheet, the growth-stage panel's setting, the tab index and the
// true-solar moment; screenshots of the calendar page and the share sheet.
#include "Deadline.h"
#include "TestStore.h"
#include "ContrastCheck.h"
#include "KeyCasting.h"
#include "QmlWarnings.h"
#include "RowOpening.h"
#include "Settle.h"
#include "TestFolder.h"
#include "VisualTree.h"
#include "calendar/DateTime.h"
#include "frame/AppTheme.h"
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "kit/display/CalendarPageState.h"
#include "kit/display/models/CalendarMonth.h"
#include "kit/display/ChartPanels.h"
#include "kit/display/ShareImage.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <time.h>

using ovantu::testsupport::deadline;

Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;
using namespace ovantu::kitdisplay;

namespace {

qint64 msOf(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return calendar::epochMillisecondsOfChinaDateTime({y, mo, d, h, mi, s, ms});
}

calendar::DateTime timeOf(qint64 ms) { return calendar::chinaDateTimeFromEpochMilliseconds(ms); }

QByteArray solidPng(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return encodePng(image);
}

// A stand-in chart capture: a framed board with a few characters.
QByteArray chartPng()
{
    QImage image(560, 320, QImage::Format_ARGB32);
    image.fill(QColor("#FFF8EE"));
    QPainter p(&image);
    p.setPen(QPen(QColor("#C23B22"), 2));
    p.drawRect(10, 10, 540, 300);
    QFont f;
    f.setPixelSize(36);
    p.setFont(f);
    const QStringList cells{"甲辰", "丙寅", "戊午", "壬子"};
    for (int i = 0; i < cells.size(); ++i)
        p.drawText(QRect(30 + i * 130, 120, 120, 60), Qt::AlignCenter, cells[i]);
    p.end();
    return encodePng(image);
}

const char* kCalendarWindow = R"(
import QtQuick
import QtQuick.Controls
import Ovantu.Kit.Display
ApplicationWindow {
    width: 1280; height: 768; visible: true
    color: "#F5F5F5"
    CalendarPage { objectName: "page"; anchors.fill: parent }
}
)";

// Texts on surfaces for the readability check.
const char* kContrastWindow = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 400; height: 300; visible: true
    color: "#FFFFFF"
    Column {
        Text { objectName: "black"; text: "黑字白底"; color: "#000000"; font.pixelSize: 20 }
        Text { objectName: "pale"; text: "浅字白底"; color: "#DDDDDD"; font.pixelSize: 20 }
        Text { objectName: "mark"; text: "红色标记"; color: "#FF8A80"; font.pixelSize: 20 }
        Text { objectName: "hidden"; text: "看不见"; color: "#FFFFFF"; visible: false }
        Rectangle {
            width: 200; height: 40; color: "#2C2C2C"
            Text { objectName: "onDark"; text: "深底白字"; color: "#FFFFFF"; font.pixelSize: 20 }
            Text { objectName: "darkOnDark"; x: 100; text: "深底黑字"; color: "#313033"; font.pixelSize: 20 }
        }
        Rectangle {
            width: 200; height: 40; color: "#2C2C2C"; opacity: 0
            Text { text: "透明的"; color: "#2C2C2C" }
        }
        TextField { objectName: "typed"; width: 200; text: "输入的字"; color: "#F0F0F0"
                    background: Rectangle { color: "#FFFFFF" } }
    }
}
)";

const char* kShareWindow = R"(
import QtQuick
import QtQuick.Controls
import Ovantu.Kit.Display
ApplicationWindow {
    width: 1280; height: 768; visible: true
    color: "#F5F5F5"
    Text { x: 40; y: 40; text: "八字排盘"; font.pixelSize: 24 }
    ShareImageDialog { objectName: "share" }
    CalendarSheet { objectName: "calendarSheet" }
}
)";

// The calendar sheet over an open menu sheet, as the chart pages' menus open
// it, over a page that scrolls.
const char* kCalendarOverMenuWindow = R"(
import QtQuick
import QtQuick.Controls
import Ovantu.Kit
import Ovantu.Kit.Display
ApplicationWindow {
    width: 1280; height: 768; visible: true
    color: "#F5F5F5"
    Flickable { anchors.fill: parent; contentHeight: 3000 }
    BottomSheet { objectName: "menu"; height: 200; covered: calendar.visible }
    CalendarSheet { id: calendar; objectName: "calendarSheet" }
}
)";

const char* kComponentsWindow = R"(
import QtQuick
import QtQuick.Controls
import Ovantu.Kit.Display
ApplicationWindow {
    width: 1280; height: 768; visible: true
    color: "#F5F5F5"
    property var info: ["甲", "辰", "丙", "寅", "戊", "午", "壬", "子", "寅卯", "寅卯", "子丑", "寅卯",
                        "覆灯火", "炉中火", "天上火", "桑柘木", "", "", "甲寅", ""]
    Column {
        x: 20; y: 20; width: 600; spacing: 10
        ChartTimeRow { objectName: "timeRow"; width: parent.width; value: "2024年2月24日 00:30" }
        ChartDateHeader { objectName: "dateHeader"; width: parent.width; text: "2024年2月24日(正月十五)00:30" }
        SectionHeaderRow { width: parent.width; text: "大运"; showButton: false }
        PillarHeader { objectName: "labelled"; width: parent.width; pillarInfo: info; background: "#FFFFFF" }
        PillarHeader { objectName: "compactHeader"; width: parent.width; pillarInfo: info; labelledLayout: false; background: "#FFFFFF" }
        CommonShenShaPanel { objectName: "shensha0"; width: parent.width; pillarInfo: info; layout: 0 }
        CommonShenShaPanel { objectName: "shensha1"; width: 360; pillarInfo: info; layout: 1 }
    }
    Column {
        x: 660; y: 20; width: 580; spacing: 10
        GrowthStagePanel { objectName: "growth"; width: parent.width; height: 260; stem: "戊" }
        Row {
            spacing: 10
            TextLinesCard { objectName: "lines"; lines: ["指", "定", "起", "卦"]; colour: "#34A471" }
            TextLinesCard { objectName: "emptyLines"; lines: [] }
            RecastButton { objectName: "recast" }
            Item { width: 100; height: 20; DashedBorderPainter { anchors.fill: parent; colour: "#888888" } }
        }
        YaoLineEditorRow { objectName: "yangRow"; label: "初爻"; yang: true; moving: true }
        YaoLineEditorRow { objectName: "yinRow"; label: "二爻"; yang: false }
        HexagramLine { yang: true; moving: true }
        HexagramLine { yang: false; moving: true }
        HexagramLine { yang: false }
    }
}
)";

} // namespace


// The day cells of a month grid where they stand, row by row.
static QList<QQuickItem*> dayCellsInOrder(QQuickItem* grid)
{
    QList<QQuickItem*> cells;
    for (QQuickItem* child : grid->childItems()) {
        if (child->property("dayNumber").isValid())
            cells.append(child);
    }
    std::sort(cells.begin(), cells.end(), [](const QQuickItem* a, const QQuickItem* b) {
        const QPointF p = a->mapToScene(QPointF(0, 0)), q = b->mapToScene(QPointF(0, 0));
        return p.y() < q.y() - 1 || (std::abs(p.y() - q.y()) <= 1 && p.x() < q.x());
    });
    return cells;
}

class PagesTest : public QObject {
    Q_OBJECT

    StoreFolder m_dir;
    QQmlEngine* m_engine = nullptr;

    QQuickWindow* load(const char* source)
    {
        QQmlComponent component(m_engine);
        component.setData(source, QUrl());
        QObject* root = component.create();
        if (!root)
            qWarning() << component.errorString();
        auto* window = qobject_cast<QQuickWindow*>(root);
        if (window)
            (void)QTest::qWaitForWindowExposed(window);
        return window;
    }
    static QString shotPath(const char* name) { return ovantu::testsupport::shotFile(QString::fromLatin1(name)); }

private slots:
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void cleanupTestCase() { ControllerRegistry::instance().clear(); }

    void freshStateIsEmpty()
    {
        CalendarPageState s;
        QVERIFY(s.yiList().isEmpty());
        QVERIFY(s.jiList().isEmpty());
        QCOMPARE(s.lunarLine(), QString());
        QCOMPARE(s.pillarLine(), QString());
        QVERIFY(s.termInfo().isEmpty());
        QCOMPARE(s.pickerMode(), 0);
        QCOMPARE(s.cells().size(), 42);
        CalendarPageState other;
        QCOMPARE(sharedController<SettingsController>(), sharedController<SettingsController>());
    }

    void dayTapsPagingTodayAndPicker()
    {
        qint64 clock = msOf(2024, 2, 20, 0, 30);
        CalendarPageState s;
        s.setClockForTesting([&clock] { return clock; });
        s.initState();
        QCOMPARE(s.loadCount(), 1);
        QVERIFY(!s.openedAt().isEmpty());
        QSignalSpy card(&s, &CalendarPageState::cardChanged);

        s.onDaySelected(2024, 2, 24);
        QCOMPARE(s.pillarLine(), QString("甲辰年 丙寅月 戊午日 壬子时"));
        QCOMPARE(s.loadCount(), 2);
        s.onDaySelected(2024, 2, 24); // the same day: nothing recomputed
        QCOMPARE(s.loadCount(), 2);
        QCOMPARE(card.count(), 1);
        QCOMPARE(s.lunarLine(), QString("农历正月十五"));

        s.onPageChanged(1);
        QCOMPARE(timeOf(s.selectedDay()).month, 3);
        QCOMPARE(timeOf(s.selectedDay()).day, 1);
        QCOMPARE(s.focusedDay(), s.selectedDay());
        QCOMPARE(s.monthTitle(), QString("2024年3月"));
        QCOMPARE(s.loadCount(), 3);

        s.onTodayPressed();
        QCOMPARE(s.loadCount(), 4);
        s.onTodayPressed(); // today already shown: still recomputed
        QCOMPARE(s.loadCount(), 5);
        QCOMPARE(timeOf(s.selectedDay()).day, 20);

        // Focused day at 00:00: the picker opens with the current hour and minute.
        s.onPageChanged(1);
        const calendar::DateTime initial = timeOf(s.pickerInitialMoment());
        QCOMPARE(initial.month, 3);
        QCOMPARE(initial.hour, 0);
        QCOMPARE(initial.minute, 30);

        QSignalSpy mode(&s, &CalendarPageState::pickerModeChanged);
        s.onPickerConfirmed(msOf(2020, 5, 23, 8, 0), 1);
        QCOMPARE(s.pickerMode(), 1);
        QCOMPARE(mode.count(), 1);
        QCOMPARE(s.lunarLine(), QString("农历闰四月初一"));
        QCOMPARE(s.monthTitle(), QString("2020年5月"));
        QCOMPARE(timeOf(s.pickerInitialMoment()).hour, 8);

        // Paging past the range does nothing.
        s.onPickerConfirmed(msOf(1900, 1, 5), 0);
        const int loads = s.loadCount();
        s.onPageChanged(-1);
        QCOMPARE(s.loadCount(), loads);
        QCOMPARE(s.monthTitle(), QString("1900年1月"));
    }

    void ziHourFollowsTheSetting()
    {
        qint64 clock = msOf(2024, 2, 1, 23, 30);
        auto* settings = sharedController<SettingsController>();
        for (bool isZiShi : {false, true}) {
            settings->setBoolValue("isZiShi", isZiShi);
            CalendarPageState s;
            s.setClockForTesting([&clock] { return clock; });
            s.initState();
            s.onDaySelected(2024, 2, 23);
            QVERIFY2(s.pillarLine().contains(isZiShi ? "丁巳日" : "戊午日"), qPrintable(s.pillarLine()));
            QVERIFY(s.pillarLine().endsWith("子时"));
        }
        settings->setBoolValue("isZiShi", false);
    }

    void holidayMarksInTheGrid()
    {
        qint64 clock = msOf(2020, 1, 10, 9, 0);
        CalendarPageState s;
        s.setClockForTesting([&clock] { return clock; });
        s.initState();
        QMap<int, QString> marks;
        for (const QVariant& v : s.cells()) {
            const QVariantMap c = v.toMap();
            if (c["month"].toInt() == 1)
                marks[c["day"].toInt()] = c["holidayMark"].toString();
        }
        QCOMPARE(marks[19], QString("班"));
        QCOMPARE(marks[25], QString("休"));
        s.onDaySelected(2020, 1, 25);
        QCOMPARE(s.holidayName(), QString("春节"));
    }

    void composeGeometry()
    {
        const QColor bg(0xFFFFFFFF);
        const auto single = composeShareImage(solidPng(300, 200, Qt::red), {}, bg, "梅花排盘", false, false);
        QVERIFY(single);
        QCOMPARE(single->size(), QSize(300, 380));
        QCOMPARE(single->pixelColor(0, 120), QColor(Qt::red));
        QCOMPARE(single->pixelColor(299, 319), QColor(Qt::red));
        QCOMPARE(single->pixelColor(0, 119), bg);
        QCOMPARE(single->pixelColor(0, 320), bg);
        QCOMPARE(shareTitleText("梅花排盘"), QString("Ovantu排盘 梅花排盘"));
        // The title band holds grey text between y = 60 and 120.
        bool grey = false;
        for (int y = 60; y < 120 && !grey; ++y)
            for (int x = 0; x < 300 && !grey; ++x)
                grey = single->pixelColor(x, y) != bg;
        QVERIFY(grey);

        // In place (offset): the picture grows by the 106-pixel strip and keeps
        // the chart's last column; the title is centred on the full width.
        QImage marked(300, 200, QImage::Format_ARGB32);
        marked.fill(Qt::red);
        for (int y = 0; y < 200; ++y)
            marked.setPixelColor(299, y, Qt::blue);
        const auto offset = composeShareImage(encodePng(marked), {}, bg, "金口诀排盘", false, true);
        QVERIFY(offset);
        QCOMPARE(offset->size(), QSize(406, 380));
        QCOMPARE(offset->pixelColor(105, 200), bg);
        QCOMPARE(offset->pixelColor(106, 120), QColor(Qt::red));
        QCOMPARE(offset->pixelColor(404, 319), QColor(Qt::red));
        QCOMPARE(offset->pixelColor(405, 200), QColor(Qt::blue));
        QCOMPARE(offset->pixelColor(106, 119), bg);
        QCOMPARE(offset->pixelColor(200, 320), bg);
        // The title's ink is as far from the left edge as from the right one.
        int first = offset->width(), last = -1;
        for (int y = 60; y < 120; ++y)
            for (int x = 0; x < offset->width(); ++x)
                if (offset->pixelColor(x, y) != bg) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        QVERIFY(last > first);
        QVERIFY2(std::abs(first - (offset->width() - 1 - last)) <= 3, qPrintable(QString("%1 %2").arg(first).arg(last)));
        // As a route: W x (H + 180).
        QCOMPARE(composeShareImage(encodePng(marked), {}, bg, "金口诀排盘", false, false)->size(), QSize(300, 380));
        QCOMPARE(composeShareImage(encodePng(marked), {}, bg, "金口诀排盘", false, false)->pixelColor(299, 200),
                 QColor(Qt::blue));

        const auto stacked = composeShareImage(solidPng(300, 200, Qt::red), solidPng(280, 150, Qt::blue), bg,
                                               "八字排盘", true, false);
        QVERIFY(stacked);
        QCOMPARE(stacked->size(), QSize(300, 530));
        QCOMPARE(stacked->pixelColor(0, 319), QColor(Qt::red));
        QCOMPARE(stacked->pixelColor(0, 320), QColor(Qt::blue));
        QCOMPARE(stacked->pixelColor(279, 469), QColor(Qt::blue));
        QCOMPARE(stacked->pixelColor(280, 400), bg);
        // Not stacked: png2 is never read.
        QCOMPARE(composeShareImage(solidPng(300, 200, Qt::red), "junk", bg, "x", false, false)->size(), QSize(300, 380));
        // Undecodable captures give nothing.
        QVERIFY(!composeShareImage({}, {}, bg, "x", false, false));
        QVERIFY(!composeShareImage(solidPng(10, 10, Qt::red), {}, bg, "x", true, false));
    }

    void shareButtons()
    {
        ShareImageDialogState s;
        const QString folder = m_dir.filePath("Downloads");
        s.setSaveFolderForTesting(folder);
        s.setTitle("梅花排盘");
        QSignalSpy toast(sharedController<ToastService>(), &ToastService::shown);
        // Nothing to compose: a toast, no file, nothing on the clipboard.
        QVERIFY(!s.onShareImage());
        QCOMPARE(s.onSaveImage(), QString());
        QCOMPARE(toast.count(), 2);
        QVERIFY(s.previewSource().isEmpty());

        s.setPng1(solidPng(300, 200, Qt::red));
        QCOMPARE(s.previewSize(), QSize(300, 380));
        QVERIFY(s.previewSource().startsWith("data:image/png;base64,"));
        QVERIFY(s.onShareImage());
        QCOMPARE(toast.last().at(0).toString(), QString("复制成功"));
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(300, 380));
        const QString path = s.onSaveImage();
        QVERIFY(path.startsWith(folder));
        QVERIFY(QFileInfo(path).fileName().startsWith("梅花排盘_"));
        QVERIFY(toast.last().at(0).toString().contains(QDir::toNativeSeparators(path)));
        QCOMPARE(QImage(path).size(), QSize(300, 380));
        // A whole request is one change; the preview follows it.
        QSignalSpy inputs(&s, &ShareImageDialogState::inputsChanged);
        s.setRequest(solidPng(300, 200, Qt::red), solidPng(280, 150, Qt::blue), true, true, "八字排盘");
        QCOMPARE(inputs.count(), 1);
        QCOMPARE(s.previewSize(), QSize(406, 530));
        QCOMPARE(QImage::fromData(s.composePng(), "PNG").size(), QSize(406, 530));
        s.setRequest(s.png1(), s.png2(), true, true, "八字排盘");
        QCOMPARE(inputs.count(), 1);
        s.setRequest({}, {}, false, false, "八字排盘");
        QCOMPARE(inputs.count(), 2);
        QVERIFY(s.previewSource().isEmpty());
        QVERIFY(!s.checkPicture());
        // A title cannot steer the file elsewhere.
        QCOMPARE(shareFileName("../../etc/x", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone(8 * 3600))),
                 QString("etcx_20240102_030405.png"));
    }

    // A picture's name carries China Standard Time whatever the machine's
    // zone, here five hours behind UTC: the given instant's, and China's
    // clock for a saved picture.
    void sharePictureNamesCarryChinaTime()
    {
        const QByteArray zone = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "XYZ+5");
        tzset();
        const auto restore = qScopeGuard([&] {
            if (hadZone)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            tzset();
        });
        QCOMPARE(QDateTime(QDate(2026, 12, 16), QTime(12, 0)).offsetFromUtc(), -5 * 3600);
        const struct {
            QDateTime at;
            const char* name;
        } cases[] = {
            {QDateTime(QDate(2026, 12, 16), QTime(7, 55, 7), QTimeZone::utc()), "八字排盘_20261216_155507.png"},
            // Still the 16th on the machine, already the 17th in China.
            {QDateTime(QDate(2026, 12, 16), QTime(16, 30), QTimeZone::utc()), "八字排盘_20261217_003000.png"},
            {QDateTime(QDate(2026, 12, 16), QTime(11, 30)), "八字排盘_20261217_003000.png"},
            {QDateTime(QDate(2026, 12, 17), QTime(0, 30), QTimeZone(8 * 3600)), "八字排盘_20261217_003000.png"},
        };
        for (const auto& c : cases)
            QCOMPARE(shareFileName("八字排盘", c.at), QString::fromUtf8(c.name));

        ShareImageDialogState s;
        s.setSaveFolderForTesting(m_dir.filePath("China"));
        s.setTitle("八字排盘");
        s.setPng1(solidPng(30, 20, Qt::red));
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const QString path = s.onSaveImage();
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
        QVERIFY(!path.isEmpty());
        const QString stamp = QFileInfo(path).completeBaseName().section(u'_', 1);
        const QDateTime named(QDate::fromString(stamp.section(u'_', 0, 0), "yyyyMMdd"),
                              QTime::fromString(stamp.section(u'_', 1, 1), "HHmmss"), QTimeZone(8 * 3600));
        QVERIFY2(named >= before && named <= after, qPrintable(stamp));
    }

    // A region that is not shown gives empty bytes, later, as a render would;
    // a call while a capture runs is refused and adds no second signal.
    void captureOfAnUnmountedRegionGivesEmptyBytes()
    {
        ChartCapture capture;
        QSignalSpy done(&capture, &ChartCapture::captured);
        QSignalSpy busy(&capture, &ChartCapture::busyChanged);
        QQuickItem loose;
        QVERIFY(capture.capture(&loose, &loose));
        QVERIFY(capture.busy());
        QVERIFY(!capture.capture(nullptr));
        QCOMPARE(done.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, deadline());
        QVERIFY(!capture.busy());
        QCOMPARE(busy.count(), 2);
        QVERIFY(done.at(0).at(0).toByteArray().isEmpty());
        QVERIFY(done.at(0).at(1).toByteArray().isEmpty());
        QVERIFY(capture.capture(nullptr));
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, deadline());
        // A pause kept on purpose: within it no further answer may come.
        QTest::qWait(20);
        QCOMPARE(done.count(), 2);
    }

    void growthPanelKeepsTheEarthRule()
    {
        auto* settings = sharedController<SettingsController>();
        settings->setIntValue("isWaterSoil", 0);
        GrowthStagePanelController a;
        a.initState("甲");
        QCOMPARE(a.cells().at(0).toMap()["branch"].toString(), QString("亥"));
        QVERIFY(a.cells().at(4).toMap()["red"].toBool());
        a.selectRow(12);
        QCOMPARE(a.cells().at(0).toMap()["branch"].toString(), QString("寅"));
        a.selectEarthRule(1);
        QCOMPARE(a.cells().at(0).toMap()["branch"].toString(), QString("申"));
        QCOMPARE(settings->isWaterSoil(), 1);
        GrowthStagePanelController b;
        b.initState("戊");
        QCOMPARE(b.waterSoil(), 1);
        QCOMPARE(b.cells().at(0).toMap()["branch"].toString(), QString("申"));
        settings->setIntValue("isWaterSoil", 0);
    }

    void tabIndexNotifiesEvenForTheSameIndex()
    {
        TabIndexLogic t;
        QSignalSpy spy(&t, &TabIndexLogic::tabIndexChanged);
        QCOMPARE(t.tabIndex(), 0);
        t.setTabIndex(0);
        t.setTabIndex(2);
        t.setTabIndex(2);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(t.tabIndex(), 2);
    }

    void trueSolarTimeFromTheClockMoment()
    {
        auto* base = sharedController<BaseController>();
        const QStringList beijing = BaseController::defaultRegion();
        // What two region confirmations leave behind, with rows stored for
        // another date (the 0710 row) under "cityNameTimes": the moment is
        // computed from the clock moment and the region, never from those rows.
        base->setRegion(beijing);
        base->setRegion(beijing);
        base->setTimeCorrections(QList<TextMap>{{{"opt", "-"}, {"date", "0:14:12"}}, {{"opt", "-"}, {"date", "0:5:19"}}});
        struct Case {
            qint64 clock;
            qint64 expected;
        };
        const Case cases[] = {
            {msOf(2024, 1, 1, 12, 0, 0), msOf(2024, 1, 1, 11, 42, 39)},
            {msOf(2024, 7, 10, 12, 0, 0), msOf(2024, 7, 10, 11, 40, 29)},
            // Milliseconds dropped; 0224 row − 0:13:23.
            {msOf(2024, 2, 24, 0, 30, 0, 123), msOf(2024, 2, 24, 0, 30) - (14 * 60 + 12 + 13 * 60 + 23) * 1000},
        };
        for (const Case& c : cases) {
            const auto moment = ChartKit::trueSolarMomentOf(c.clock);
            QVERIFY(moment);
            QCOMPARE(moment->milliseconds, c.expected);
            // Again from the same clock moment: no compounding.
            QCOMPARE(ChartKit::trueSolarMomentOf(c.clock)->milliseconds, c.expected);
            QCOMPARE(ChartKit::correctionRowMaps(*moment).size(), 2);
            // The shared region and the same region handed over agree.
            QCOMPARE(ChartKit::trueSolarMomentOf(c.clock, beijing)->milliseconds, c.expected);
        }
        const auto moment = ChartKit::trueSolarMomentOf(msOf(2024, 1, 1, 12, 0, 0));
        QVERIFY(moment);
        QCOMPARE(ChartKit::correctionRowMaps(*moment),
                 (QList<TextMap>{{{"opt", "-"}, {"date", "0:14:12"}}, {{"opt", "-"}, {"date", "0:3:09"}}}));

        // Failures give nothing, never throw: a correction out of 1900-2099,
        // a stored region whose longitude is no number, a region without one.
        QVERIFY(!ChartKit::trueSolarMomentOf(msOf(1900, 1, 1, 0, 10, 0, 500)));
        base->setRegion(QStringList{"北京市", "北京城区", "东城区", "东经", "39.9"});
        QVERIFY(!ChartKit::trueSolarMomentOf(msOf(2024, 1, 1, 12, 0)));
        QVERIFY(!ChartKit::trueSolarMomentOf(msOf(2024, 1, 1, 12, 0), QStringList{"北京市"}));
        base->setRegion(beijing);
        base->setTimeCorrections(BaseController::defaultTimeCorrections());
    }

    void contrastCheckFindsUnreadableTexts()
    {
        QQuickWindow* window = load(kContrastWindow);
        QVERIFY(window);
        QVERIFY(testsupport::waitSettled(window));
        testsupport::ContrastCheck check;
        check.exclude(QColor("#FF8A80"));
        const auto findings = check.findings(window);
        QStringList where;
        for (const auto& f : findings)
            where << f.where.section('/', -1);
        where.sort();
        QCOMPARE(where, (QStringList{"darkOnDark", "pale", "typed"}));
        QCOMPARE(check.checkedCount(), 5);
        for (const auto& f : findings) {
            if (f.where.endsWith("pale")) {
                QCOMPARE(f.background, QColor("#FFFFFF"));
                QVERIFY(f.ratio < 1.5);
            }
            if (f.where.endsWith("darkOnDark"))
                QCOMPARE(f.background, QColor("#2C2C2C"));
        }
        // Without the exclusion the pale red mark is found too.
        QCOMPARE(testsupport::ContrastCheck().findings(window).size(), 4);
        // Only the given colours are checked.
        QCOMPARE(testsupport::ContrastCheck().onlyColours({QColor("#313033")}).findings(window).size(), 1);
        QVERIFY(!testsupport::ContrastCheck::describe(findings).isEmpty());
        // The ratio itself: black on white 21, equal colours 1, the
        // guideline's threshold between #767676 and white.
        QCOMPARE(qRound(testsupport::contrastRatio(Qt::black, Qt::white) * 100), 2100);
        QCOMPARE(testsupport::contrastRatio(QColor("#2C2C2C"), QColor("#2C2C2C")), 1.0);
        QVERIFY(testsupport::contrastRatio(QColor("#767676"), Qt::white) >= 4.5);
        QVERIFY(testsupport::contrastRatio(QColor("#777777"), Qt::white) < 4.5);
        delete window;
    }

    void calendarPageIsReadableInBothThemes()
    {
        auto* theme = sharedController<AppTheme>();
        for (const bool dark : {false, true}) {
            theme->setDark(dark);
            QQuickWindow* window = load(kCalendarWindow);
            QVERIFY(window);
            window->setColor(theme->pageBackground());
            auto* page = window->findChild<QQuickItem*>("page");
            auto* state = qvariant_cast<CalendarPageState*>(page->property("pageState"));
            state->onPickerConfirmed(msOf(2020, 5, 23, 10, 0), 0);
            QVERIFY(testsupport::waitSettled(window));
            // The colours the calendar's design fixes for its marks: the
            // weekday row, the neighbouring months' days (#333333 in the dark
            // theme), the 班/休 marks, the card's grey lines and its 宜/忌
            // labels, and the theme's primary colour of 今天, today and the
            // picked day.
            testsupport::ContrastCheck check;
            check.exclude({QColor("#919191"), QColor("#CACACA"), QColor("#5C6BC0"), QColor("#D53023"),
                           QColor("#7A7E83"), QColor("#689D3A"), theme->primary()});
            if (dark)
                check.exclude(QColor("#333333"));
            const auto findings = check.findings(window);
            QVERIFY(window->grabWindow().save(shotPath(dark ? "kitdisplay-calendar-dark.png" : "kitdisplay-calendar-light.png")));
            QVERIFY2(findings.isEmpty(), qPrintable(testsupport::ContrastCheck::describe(findings)));
            QVERIFY(check.checkedCount() > 20);
            delete window;
        }
        theme->setDark(false);
    }

    // The month's days are one Tab stop: the mark stands on the selected
    // day, the arrows move it a day or a week, Space or Enter selects the
    // day under it as a click on it does, and the mark follows a day of the
    // next month into its page. Both themes, the mark photographed.
    void dayGridByKeys()
    {
        auto* theme = sharedController<AppTheme>();
        for (const bool dark : {false, true}) {
            theme->setDark(dark);
            std::unique_ptr<QQuickWindow> window(load(kCalendarWindow));
            QVERIFY(window);
            window->setColor(theme->pageBackground());
            auto* page = window->findChild<QQuickItem*>("page");
            auto* state = qvariant_cast<CalendarPageState*>(page->property("pageState"));
            state->onPickerConfirmed(msOf(2020, 5, 13, 10, 0), 0); // a Wednesday
            QQuickItem* grid = ovantu::testing::findItemByName(window->contentItem(), "dayGrid");
            QVERIFY(grid);
            const auto selectedCell = [&] {
                const QVariantList cells = state->cells();
                for (int i = 0; i < cells.size(); ++i)
                    if (cells[i].toMap().value("selected").toBool())
                        return i;
                return -1;
            };
            const int start = selectedCell();
            QVERIFY(start >= 0);
            const QImage before = window->grabWindow();
            QVERIFY(ovantu::testing::tabUntil(window.get(), ovantu::testing::focusOn(grid)));
            QCOMPARE(grid->property("markedIndex").toInt(), start);
            QVERIFY(ovantu::testing::drawnDifferently(window.get(), grid, before));
            QTest::keyClick(window.get(), Qt::Key_Down);
            QTest::keyClick(window.get(), Qt::Key_Right);
            QCOMPARE(grid->property("markedIndex").toInt(), start + 8);
            QCOMPARE(selectedCell(), start); // the arrows only move the mark
            window->grabWindow().save(ovantu::testsupport::shotFile(QStringLiteral("shots-charts/calendar-day-%1.png")).arg(dark ? "dark" : "light"));
            QTest::keyClick(window.get(), Qt::Key_Space);
            QTRY_COMPARE_WITH_TIMEOUT(timeOf(state->selectedDay()).day, 21, deadline());
            QCOMPARE(grid->property("markedIndex").toInt(), selectedCell());
            // Two weeks on, in the grid's last row: a day of June, selected by
            // Enter, pages the grid; a third week lies outside the grid.
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(window.get(), Qt::Key_Down);
            QTest::keyClick(window.get(), Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(state->monthTitle(), QStringLiteral("2020年6月"), deadline());
            QCOMPARE(timeOf(state->selectedDay()).day, 4);
            QCOMPARE(grid->property("markedIndex").toInt(), selectedCell());
            QVERIFY(grid->hasActiveFocus());
        }
        theme->setDark(false);
    }

    void calendarPageScreenshot()
    {
        QQuickWindow* window = load(kCalendarWindow);
        QVERIFY(window);
        auto* page = window->findChild<QQuickItem*>("page");
        QVERIFY(page);
        auto* state = qvariant_cast<CalendarPageState*>(page->property("pageState"));
        QVERIFY(state);
        QVERIFY(state->isStarted());
        // May 2020: 劳动节 with its make-up days and the leap fourth month from the 23rd.
        state->onPickerConfirmed(msOf(2020, 5, 23, 10, 0), 0);
        QVERIFY(testsupport::waitSettled(window)); // past the month's 300 ms slide
        QVERIFY(window->grabWindow().save(shotPath("kitdisplay-calendar.png")));
        auto* holidayLine = window->findChild<QQuickItem*>("holidayLine");
        QVERIFY(holidayLine && !holidayLine->isVisible());
        state->onDaySelected(2020, 5, 1);
        QTRY_VERIFY_WITH_TIMEOUT(holidayLine->isVisible(), deadline());
        QCOMPARE(holidayLine->property("text").toString(), QString("劳动节"));
        QVERIFY(window->grabWindow().save(shotPath("kitdisplay-calendar-holiday.png")));

        // The month title opens the input kit's picker in the last confirmed
        // mode; its confirmation moves the page.
        QVERIFY(QMetaObject::invokeMethod(page, "openPicker"));
        QObject* picker = window->findChild<QObject*>("calendarPicker");
        QVERIFY(picker);
        QTRY_VERIFY_WITH_TIMEOUT(picker->property("visible").toBool(), deadline());
        QVERIFY(QMetaObject::invokeMethod(picker, "confirmed", Q_ARG(double, double(msOf(2023, 3, 22, 9, 0))),
                                          Q_ARG(int, 1)));
        QCOMPARE(state->lunarLine(), QString("农历闰二月初一"));
        QCOMPARE(state->pickerMode(), 1);
        QCOMPARE(state->monthTitle(), QString("2023年3月"));
        delete window;
    }

    void monthArrowsKeepTheirPlace()
    {
        QQuickWindow* window = load(kCalendarWindow);
        QVERIFY(window);
        auto* page = window->findChild<QQuickItem*>("page");
        auto* state = qvariant_cast<CalendarPageState*>(page->property("pageState"));
        auto* previous = window->findChild<QQuickItem*>("previousMonth");
        auto* next = window->findChild<QQuickItem*>("nextMonth");
        QVERIFY(state && previous && next);
        auto placeOf = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)); };
        state->onPickerConfirmed(msOf(2026, 12, 1, 10, 0), 0);
        QVERIFY(testsupport::waitSettled(window));
        QCOMPARE(state->monthTitle(), QString("2026年12月"));
        const QPointF previousAt = placeOf(previous);
        const QPointF nextAt = placeOf(next);
        // The next-month arrow, clicked where it was, pages on.
        QTest::mouseClick(window, Qt::LeftButton, {}, (nextAt + QPointF(next->width() / 2, next->height() / 2)).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(state->monthTitle(), QString("2027年1月"), deadline());
        QVERIFY(testsupport::waitSettled(window));
        QCOMPARE(placeOf(previous), previousAt);
        QCOMPARE(placeOf(next), nextAt);
        delete window;
    }

    // The calendar page on December 2026's 17th, whatever the machine's day:
    // its window (null when it did not come up), its state and month grid.
    std::unique_ptr<QQuickWindow> decemberCalendar(CalendarPageState*& state, QQuickItem*& grid)
    {
        std::unique_ptr<QQuickWindow> window(load(kCalendarWindow));
        auto* page = window ? window->findChild<QQuickItem*>("page") : nullptr;
        state = page ? qvariant_cast<CalendarPageState*>(page->property("pageState")) : nullptr;
        grid = window ? window->findChild<QQuickItem*>("monthGrid") : nullptr;
        if (!state || !grid)
            return nullptr;
        state->onPickerConfirmed(msOf(2026, 12, 17, 10, 0), 0);
        if (!testsupport::waitSettled(window.get()) || state->monthTitle() != QStringLiteral("2026年12月"))
            return nullptr;
        return window;
    }

    // Two taps that reach the calendar in one batch, as they do when the
    // second follows at once or when the application was busy while both
    // came: the first, on a day of a neighbouring month, pages the grid; the
    // second acts on the cell that then stands under it in that month, and
    // no cell of the grid it left takes the press. December 2026 shows the
    // grey 29 and 30 of November in its first row and January's 1st in its
    // sixth; November's grid starts on the 1st and ends on 12 December,
    // January's holds the 6th in its second row.
    void quickTapsAfterAMonthChange_data()
    {
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<int>("secondCell");
        QTest::addColumn<int>("gap"); // ms between the two presses
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("grey 30, grey 29 back to back") << 1 << 0 << 60 << "2026年11月" << 11 << 1;
        QTest::newRow("grey 30, grey 29 150 ms apart, busy") << 1 << 0 << 150 << "2026年11月" << 11 << 1;
        QTest::newRow("January's 1st, a day of December") << 33 << 10 << 60 << "2027年1月" << 1 << 6;
    }
    void quickTapsAfterAMonthChange()
    {
        QFETCH(int, firstCell);
        QFETCH(int, secondCell);
        QFETCH(int, gap);
        QFETCH(QString, title);
        QFETCH(int, month);
        QFETCH(int, day);
        CalendarPageState* state = nullptr;
        QQuickItem* grid = nullptr;
        std::unique_ptr<QQuickWindow> window = decemberCalendar(state, grid);
        QVERIFY(window);
        // The day cells where they stand, row by row.
        const QList<QQuickItem*> cells = dayCellsInOrder(grid);
        QCOMPARE(cells.size(), 42);
        const auto centreOf = [](const QQuickItem* cell) {
            return cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2));
        };
        const QPointF first = centreOf(cells[firstCell]);
        const QPointF second = centreOf(cells[secondCell]);
        const ulong at = testsupport::freshPressTimestamp();
        testsupport::queueTapAt(window.get(), first, at);
        // The application is busy until the second tap has come too:
        // nothing of either is handled before both are there.
        QThread::msleep(ulong(gap));
        testsupport::queueTapAt(window.get(), second, at + ulong(gap));
        testsupport::deliverQueuedInput();
        QVERIFY(testsupport::waitSettled(window.get()));
        QCOMPARE(state->monthTitle(), title);
        const calendar::DateTime selected = timeOf(state->selectedDay());
        QCOMPARE(QList<int>({selected.month, selected.day}), QList<int>({month, day}));
        // The card tells that day's almanac.
        const int year = title.left(4).toInt();
        auto* lunarLine = window->findChild<QQuickItem*>("lunarLine");
        QVERIFY(lunarLine);
        QCOMPARE(lunarLine->property("text").toString(),
                 QString::fromStdString(loadCalendarDay(year, month, day, 0, 0, 0, false).lunarLine));
        QVERIFY(window->grabWindow().save(
            shotPath(qPrintable(QStringLiteral("kitdisplay-calendar-quick-taps-%1.png").arg(QTest::currentDataTag())
                                    .replace(u' ', u'-')))));
    }

    // A double-click on a grey day of a neighbouring month: the first press
    // turns the grid to that month and selects the day; the second, at the
    // same place within the platform's interval, acts on nothing of the new
    // grid (it would select the cell that now stands there). December 2026
    // shows the grey 29 November at its first cell and 2 January at its
    // 35th; January's grid holds 30 January there, November's 1 November.
    void doubleClickOnAGreyDay_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("gap"); // ms between the two presses
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("2 January, 40 ms") << 34 << 40 << "2027年1月" << 1 << 2;
        QTest::newRow("2 January, 250 ms") << 34 << 250 << "2027年1月" << 1 << 2;
        QTest::newRow("29 November, 40 ms") << 0 << 40 << "2026年11月" << 11 << 29;
    }
    void doubleClickOnAGreyDay()
    {
        QFETCH(int, cell);
        QFETCH(int, gap);
        QFETCH(QString, title);
        QFETCH(int, month);
        QFETCH(int, day);
        CalendarPageState* state = nullptr;
        QQuickItem* grid = nullptr;
        std::unique_ptr<QQuickWindow> window = decemberCalendar(state, grid);
        QVERIFY(window);
        const QList<QQuickItem*> cells = dayCellsInOrder(grid);
        QCOMPARE(cells.size(), 42);
        const QPointF at = cells[cell]->mapToScene(QPointF(cells[cell]->width() / 2, cells[cell]->height() / 2));
        const ulong first = testsupport::freshPressTimestamp();
        testsupport::tapAt(window.get(), at, first);
        QTRY_COMPARE_WITH_TIMEOUT(state->monthTitle(), title, deadline());
        QVERIFY(testsupport::waitSettled(window.get()));
        // A hand's second press lands a pixel or two from the first.
        testsupport::tapAt(window.get(), at + QPointF(1, 1), first + ulong(gap));
        QVERIFY(testsupport::waitSettled(window.get()));
        QCOMPARE(state->monthTitle(), title);
        const calendar::DateTime selected = timeOf(state->selectedDay());
        QCOMPARE(QList<int>({selected.month, selected.day}), QList<int>({month, day}));
    }

    void chartComponentsScreenshot()
    {
        QQuickWindow* window = load(kComponentsWindow);
        QVERIFY(window);
        QVERIFY(testsupport::waitSettled(window));
        QVERIFY(window->grabWindow().save(shotPath("kitdisplay-components.png")));
        // The empty card still takes taps; the yin row's gap flips the line as its bars do.
        auto* empty = window->findChild<QQuickItem*>("emptyLines");
        QVERIFY(empty);
        QSignalSpy emptyTap(empty, SIGNAL(tapped()));
        auto* yin = window->findChild<QQuickItem*>("yinRow");
        QSignalSpy barTap(yin, SIGNAL(barTapped()));
        auto click = [window](QQuickItem* item, QPointF at) {
            QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
        };
        click(empty, {empty->width() / 2, empty->height() / 2});
        const double unit = yin->width() / 33;
        click(yin, {unit * 16.5, 18}); // the gap between the halves
        QCOMPARE(emptyTap.count(), 1);
        QCOMPARE(barTap.count(), 1);
        delete window;
    }

    void dashedBorderOfAnEmptyAreaDrawsNothing()
    {
        DashedBorderPainter painter;
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        painter.paint(&p);
        p.end();
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        painter.setSize(QSizeF(100, 20));
        QImage drawn(100, 20, QImage::Format_ARGB32);
        drawn.fill(Qt::white);
        QPainter q(&drawn);
        painter.paint(&q);
        q.end();
        int marked = 0;
        for (int x = 0; x < 100; ++x)
            marked += drawn.pixelColor(x, 0) != QColor(Qt::white) ? 1 : 0;
        QVERIFY(marked > 20 && marked < 90); // dashes along the top edge, with gaps
    }

    // The calendar page scrolls within its sheet, also when the sheet is
    // opened over a menu sheet: at 1280 × 768 the end of the day card lies
    // below the window until the wheel is turned over the sheet, and then no
    // further than the card's end.
    void calendarSheetScrollsByTheWheel()
    {
        QQuickWindow* window = load(kCalendarOverMenuWindow);
        QVERIFY(window);
        QObject* menu = window->findChild<QObject*>("menu");
        QVERIFY(QMetaObject::invokeMethod(menu, "open"));
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), deadline());
        QObject* sheet = window->findChild<QObject*>("calendarSheet");
        QVERIFY(QMetaObject::invokeMethod(sheet, "showCalendarSheet"));
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), deadline());
        QQuickItem* card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = window->findChild<QQuickItem*>("dayCard")) && card->height() > 0,
                                 deadline());
        const auto cardBottom = [card] { return card->mapToScene(QPointF(0, card->height())).y(); };
        QVERIFY2(cardBottom() > window->height(), "the card fits: nothing to scroll");
        auto* grid = window->findChild<QQuickItem*>("monthGrid");
        const auto turn = [&](int angle) {
            const QPoint over = grid->mapToScene(QPointF(grid->width() / 2, grid->height() / 2)).toPoint();
            QWheelEvent event(over, window->mapToGlobal(over), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(window, &event);
            QVERIFY(testsupport::waitSettled(window));
        };
        const qreal top = cardBottom();
        turn(-120);
        QVERIFY2(cardBottom() < top, "one notch moves the page");
        for (int i = 0; i < 6; ++i)
            turn(-120);
        QVERIFY2(cardBottom() <= window->height(), qPrintable(QString::number(cardBottom())));
        QVERIFY2(cardBottom() > window->height() - 30, "scrolled past the end");
        for (int i = 0; i < 10; ++i)
            turn(120);
        QCOMPARE(cardBottom(), top);
        QVERIFY(window->grabWindow().save(shotPath("kitdisplay-calendar-sheet-wheel.png")));
        // Closed, the calendar leaves the menu open and modal again.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), deadline());
        QVERIFY(menu->property("visible").toBool());
        QVERIFY(menu->property("modal").toBool());
        delete window;
    }

    void shareSheetScreenshot()
    {
        QQuickWindow* window = load(kShareWindow);
        QVERIFY(window);
        QObject* share = window->findChild<QObject*>("share");
        QVERIFY(share);
        auto open = [share](const QByteArray& png) {
            bool opened = false;
            const bool called = QMetaObject::invokeMethod(share, "showShareImageDialog", Q_RETURN_ARG(bool, opened),
                                                          Q_ARG(QVariant, png), Q_ARG(QVariant, QByteArray()),
                                                          Q_ARG(bool, false), Q_ARG(bool, false),
                                                          Q_ARG(QString, QString("八字排盘")));
            return called && opened;
        };
        // A failed capture: a toast, and the sheet stays closed.
        QSignalSpy toast(sharedController<ToastService>(), &ToastService::shown);
        QVERIFY(!open(QByteArray()));
        QCOMPARE(toast.count(), 1);
        QVERIFY(!share->property("visible").toBool());
        QVERIFY(open(chartPng()));
        QVERIFY(testsupport::waitSettled(window));
        // The first opening shows the picture: the preview is not one colour.
        auto* preview = window->findChild<QQuickItem*>("preview");
        QVERIFY(preview);
        const auto colours = [&] {
            const QRect box = preview->mapRectToScene(QRectF(0, 0, preview->width(), preview->height())).toRect();
            const QImage shown = window->grabWindow().copy(box.adjusted(12, 12, -12, -12));
            QSet<QRgb> seen;
            for (int y = 0; y < shown.height() && seen.size() < 16; y += 3) {
                for (int x = 0; x < shown.width() && seen.size() < 16; x += 3)
                    seen.insert(shown.pixel(x, y));
            }
            return seen.size();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(preview->width() > 40 && colours() >= 8, "the first preview is empty",
                                  deadline());
        QVERIFY(window->grabWindow().save(shotPath("kitdisplay-share.png")));
        QMetaObject::invokeMethod(share, "close");
        QVERIFY(testsupport::waitSettled(window));
        QObject* sheet = window->findChild<QObject*>("calendarSheet");
        QVERIFY(QMetaObject::invokeMethod(sheet, "showCalendarSheet"));
        QVERIFY(testsupport::waitSettled(window));
        QVERIFY(window->grabWindow().save(shotPath("kitdisplay-calendar-sheet.png")));
        delete window;
    }
};

QTEST_MAIN(PagesTest)
#include "pages_gui.moc"
