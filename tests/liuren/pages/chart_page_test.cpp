// The Liu Ren chart page state: casting by type, the live-hour rule, the
// year-of-life rows, the hidden-stem setting, reset, and the copy text.
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "calendar/DateTime.h"
#include "liuren/pages/LiuRenChartPageState.h"
#include "liuren/pages/LiuRenCopyText.h"
#include "liuren/pages/LiuRenLessonViewState.h"
#include "liuren/pages/LiuRenSettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ovantu;
using namespace ovantu::liurenpages;

namespace {

qint64 msOf(int y, int mo, int d, int h = 0, int mi = 0)
{
    return calendar::epochMillisecondsOfChinaDateTime({y, mo, d, h, mi, 0, 0});
}

QStringList linesOf(const QString& text) { return text.split('\n'); }

const QString kBlank = QStringLiteral("　");

} // namespace

class ChartPageTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    void fixClock(qint64 ms)
    {
        LiuRenChartPageState::setClockForTesting([ms] { return ms; });
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
    }

    void settingsDefaultsOfAnEmptyStore()
    {
        QCOMPARE(readShehaiType(), 1);
        QCOMPARE(readGuirenType(), 1);
        QCOMPARE(readLiuRenhjValue(), 1);
        QCOMPARE(readLiuRenStyleVal(), 2);
        QCOMPARE(readIsDunGan(), true);
        auto* settings = sharedController<SettingsController>();
        QSignalSpy updated(settings, &SettingsController::updated);
        saveGuirenType(settings, 2);
        QCOMPARE(readGuirenType(), 2);
        QCOMPARE(updated.count(), 1);
        saveGuirenType(settings, 1);
    }

    void init()
    {
        sharedController<SettingsController>()->setBoolValue("isDunGan", true);
        fixClock(msOf(2024, 7, 10, 20, 53));
    }

    void firstCastIsAtTheMomentOfConstruction()
    {
        LiuRenChartPageState state;
        state.initState({});
        QCOMPARE(state.castType(), 1);
        QCOMPARE(state.castTypeText(), QStringLiteral("正时起课"));
        QCOMPARE(state.chartDateText(), QStringLiteral("2024年7月10日 20:53"));
        QCOMPARE(state.tianPan().size(), 12);
        QCOMPARE(state.siKe().size(), 8);
        QCOMPARE(state.sanChuan().size(), 3);
        QVERIFY(!state.lessonTypeText().isEmpty());
        QVERIFY(!state.resultShown());
        QCOMPARE(state.chartRecord().type, 1);
        QCOMPARE(state.chartRecord().time, msOf(2024, 7, 10, 20, 53));
        QCOMPARE(state.chartRecord().paiban, 1);
        QCOMPARE(state.chartRecord().guirenfun, 3);
        QVERIFY(state.chartRecord().guazhu1.empty());
        QCOMPARE(state.chartRecordMap().value("type").toInt(), 1);
        // The dry selection follows the moment, dry itself stays zero.
        QCOMPARE(state.dry(), (QList<int>{0, 0, 0, 0, 0}));
        QCOMPARE(state.hourBranchIdx(), 10); // 戌时
    }

    void liveHourRule_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<int>("branch");
        QTest::newRow("1") << qint64(1) << 0;
        QTest::newRow("12") << qint64(12) << 11;
        QTest::newRow("13") << qint64(13) << 0;
        QTest::newRow("0") << qint64(0) << 11;
        QTest::newRow("99999") << qint64(99999) << 2;
    }
    void liveHourRule()
    {
        QFETCH(qint64, number);
        QFETCH(int, branch);
        LiuRenChartPageState state;
        QCOMPARE(state.liveHourBranchIndex(number), branch);
        QCOMPARE(state.sc(), branch);
    }

    void liveHourCastKeepsTheClockHourStem()
    {
        fixClock(msOf(2024, 7, 9, 10, 30)); // 甲 day, 己巳 hour
        LiuRenChartPageState state;
        state.initState({});
        QCOMPARE(state.pillarInfo().value(4), QStringLiteral("甲"));
        state.onNumberFocusChanged(true);
        state.setNumberText("1");
        state.onCastNow();
        QCOMPARE(state.pillarInfo().value(6), QStringLiteral("己"));
        QCOMPARE(state.pillarInfo().value(7), QStringLiteral("子"));
        QCOMPARE(state.castTypeText(), QStringLiteral("活时起课 子时"));
        QCOMPARE(state.chartRecord().sc, 0);
        QVERIFY(state.resultShown());
        state.setNumberText("99999");
        state.onCastNow();
        QCOMPARE(state.castTypeText(), QStringLiteral("活时起课 寅时"));
    }

    void emptyLiveHourNumberToastsAndChangesNothing()
    {
        LiuRenChartPageState state;
        state.initState({});
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        state.onNumberFocusChanged(true);
        state.onNumberFocusChanged(false);
        state.onCastNow();
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("请输入活时"));
        QVERIFY(!state.resultShown());
        QCOMPARE(state.castTypeText(), QStringLiteral("正时起课"));
    }

    void momentAndSolarDateGiveTheSameChart()
    {
        LiuRenChartPageState state;
        state.initState({});
        state.onCastNow();
        const QStringList lines1 = state.plateLines();
        const QString type1 = state.castTypeText();
        state.confirmDate(state.chartDate(), 0);
        state.onCastNow();
        QCOMPARE(state.plateLines(), lines1);
        QCOMPARE(type1, QStringLiteral("正时起课"));
        QCOMPARE(state.chartRecord().sc, 0); // only a live-hour cast records its hour
        QCOMPARE(state.castTypeText(), QStringLiteral("指定阳历"));
    }

    void datePickSetsTextsAndPillars()
    {
        LiuRenChartPageState state;
        state.initState({});
        QSignalSpy changed(&state, &LiuRenChartPageState::changed);
        state.confirmDate(msOf(2024, 7, 9, 8, 5), 0);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(state.dateText(), QStringLiteral("2024-7-9 8:5"));
        QCOMPARE(state.castType(), 4);
        QCOMPARE(state.dryText(), QStringLiteral("辰年 未月 甲戌日 辰时"));
        QCOMPARE(state.dry(), (QList<int>{4, 7, 0, 10, 4}));
        QCOMPARE(state.monthWillText(), QStringLiteral("未")); // after 夏至
        // 重置 keeps the type: the next cast is 指定阳历 of the present moment.
        state.onReset();
        QCOMPARE(state.castType(), 4);
        QCOMPARE(state.dateText(), QStringLiteral("2024-7-9 8:5"));
        state.onCastNow();
        QCOMPARE(state.castTypeText(), QStringLiteral("指定阳历"));
        QCOMPARE(state.chartDate(), msOf(2024, 7, 10, 20, 53));
    }

    void monthGeneralChangesAtTheZhongQi()
    {
        // 雨水 2024 falls on 2024-02-19 12:13 (China time).
        LiuRenChartPageState state;
        state.setMonthWillFromDate(msOf(2024, 2, 19, 12, 30));
        QCOMPARE(state.monthWillText(), QStringLiteral("亥"));
        state.setMonthWillFromDate(msOf(2024, 2, 19, 11, 0));
        QCOMPARE(state.monthWillText(), QStringLiteral("子"));
    }

    void givenPillarsCast()
    {
        LiuRenChartPageState state;
        state.initState({});
        state.onPillarsRowTapped();
        state.confirmPillars(0, 0, 0, 0, 0);
        state.confirmMonthWill(6);
        state.onCastNow();
        QCOMPARE(state.castTypeText(), QStringLiteral("指定干支"));
        QCOMPARE(state.pillarInfo().size(), 20);
        QCOMPARE(state.pillarInfo().value(0), QString());
        QCOMPARE(state.pillarInfo().value(10), QStringLiteral("戌亥"));
        QCOMPARE(state.pillarInfo().value(18), QStringLiteral("甲子"));
        QCOMPARE(state.monthWillIdx(), 6);
        const QStringList lines = linesOf(state.copyText());
        QCOMPARE(lines.value(1), QStringLiteral("子年 子月 甲子日 子时"));
        QCOMPARE(lines.value(2), QStringLiteral("旬空戌亥 旬首甲子 月将午 指定干支"));
    }

    void givenPillarsText()
    {
        QCOMPARE(QString::fromStdString(liurenpages::givenPillarsText({0, 0, 0, 0, 0})),
                 QStringLiteral("子年 子月 甲子日 子时"));
        QCOMPARE(QString::fromStdString(liurenpages::givenPillarsText({11, 2, 9, 11, 6})),
                 QStringLiteral("亥年 寅月 癸亥日 午时"));
    }

    void yearOfLifeRows()
    {
        fixClock(msOf(2020, 7, 10, 12, 0)); // a 子 year
        LiuRenChartPageState state;
        state.initState({});
        state.confirmGuaZhu(1, 1, 1);
        QCOMPARE(state.guazhu1(), (QList<int>{1, 1}));
        QCOMPARE(state.nianMing1Texts(), (QStringList{"男", "子", "寅"}));
        state.confirmGuaZhu(1, 2, 1);
        QCOMPARE(state.nianMing1Texts(), (QStringList{"女", "子", "申"}));
        state.confirmGuaZhu(2, 0, 5);
        QCOMPARE(state.nianMing2Texts(), (QStringList{"", "", ""}));
        state.onCastNow();
        QCOMPARE(state.chartRecord().guazhu1, (std::vector<std::int64_t>{2, 1}));
        QVERIFY(state.chartRecord().guazhu2.empty());
        const QString text = state.copyText();
        QVERIFY(text.contains("年命一:女 本命:子 行年:申\n\n"));
        QVERIFY(!text.contains("年命二"));
    }

    void copyTextLayout()
    {
        LiuRenChartPageState state;
        state.initState({});
        state.onCastNow();
        const QStringList lines = linesOf(state.copyText());
        QCOMPARE(lines.value(0), QStringLiteral("Ovantu 六壬排盘"));
        QCOMPARE(lines.value(1), QStringLiteral("2024年7月10日 20:53"));
        QVERIFY(lines.value(2).startsWith("旬空"));
        QVERIFY(lines.value(2).endsWith(" 正时起课"));
        QCOMPARE(lines.value(3), QString());
        QVERIFY(lines.value(4).startsWith("驿马-"));
        QVERIFY(lines.value(6).startsWith("丧门-"));
        QCOMPARE(lines.value(7), QString());
        // No person: plate line 1 right after the empty line.
        QCOMPARE(lines.value(8), kBlank + kBlank + state.tianJiang()[5] + state.tianJiang()[6]
                                     + state.tianJiang()[7] + state.tianJiang()[8]);
        QCOMPARE(lines.value(11), state.tianJiang()[4] + state.tianGan()[4] + state.tianPan()[4] + kBlank + kBlank
                                      + state.tianPan()[9] + state.tianGan()[9] + state.tianJiang()[9] + kBlank
                                      + state.siKe()[7] + state.siKe()[5] + state.siKe()[3] + state.siKe()[1] + kBlank
                                      + state.sanChuanLiuQin()[1] + state.sanChuanTianGan()[1] + state.sanChuan()[1]
                                      + state.sanChuanTianJiang()[1] + state.sanChuanKongTag()[1]);
        QCOMPARE(lines.value(16), QString());
        QCOMPARE(lines.value(17), "课体:" + state.lessonTypeText());
        QCOMPARE(lines.value(19), QStringLiteral("事项:"));
        QVERIFY(state.copyText().endsWith("事项:\n\n"));
        QCOMPARE(state.copyText(), state.copyText());

        state.setQuestionText("问一\n问二");
        QVERIFY(state.copyText().endsWith("事项:问一\n问二\n\n"));

        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        state.copyLiuRenText();
        QCOMPARE(QGuiApplication::clipboard()->text(), state.copyText());
        QCOMPARE(toasts.value(0).value(0).toString(), QStringLiteral("复制成功"));
    }

    void onlySecondPersonSet()
    {
        LiuRenChartPageState state;
        state.initState({});
        state.confirmGuaZhu(2, 1, 7);
        const QStringList lines = linesOf(state.copyText());
        QVERIFY(lines.value(8).startsWith("年命二:男 本命:午 行年:"));
        QCOMPARE(lines.value(9), QString());
        QVERIFY(!state.copyText().contains("年命一"));
    }

    void hiddenStemsOff()
    {
        sharedController<SettingsController>()->setBoolValue("isDunGan", false);
        LiuRenChartPageState state;
        state.initState({});
        for (const auto& s : state.tianGan())
            QCOMPARE(s, kBlank);
        for (const auto& s : state.siKeTianGan())
            QCOMPARE(s, kBlank);
        QVERIFY(!state.tianJiang().contains(kBlank));
        const QStringList lines = linesOf(state.copyText());
        QCOMPARE(lines.value(9), QString(6, QChar(0x3000)));
        QCOMPARE(lines.value(14), QString(6, QChar(0x3000)));
        QVERIFY(!lines.value(8).endsWith(kBlank));
    }

    void resetRestoresDefaultsAndSharedRegion()
    {
        LiuRenChartPageState state;
        state.initState({});
        state.confirmGuaZhu(1, 1, 3);
        state.onCastNow();
        state.onReset();
        QVERIFY(!state.resultShown());
        QCOMPARE(state.guazhu1(), (QList<int>{0, 0, 0}));
        QCOMPARE(state.nianMing1Texts(), (QStringList{"", "", ""}));
        QCOMPARE(state.guaZhu1Text(), QStringLiteral("性别 本命"));
        QCOMPARE(state.regionText(), QStringLiteral("北京市-北京城区-东城区"));
        QCOMPARE(state.dry(), (QList<int>{state.yearBranchIdx(), state.monthBranchIdx(), state.dayStemIdx(),
                                          state.dayBranchIdx(), state.hourBranchIdx()}));
    }

    void shehaiRadioStoresTheSetting()
    {
        LiuRenChartPageState state;
        state.onShehaiChanged(2);
        QCOMPARE(state.shehai(), 2);
        QCOMPARE(sharedController<SettingsController>()->shehaiType(), 2);
        LiuRenChartPageState next;
        QCOMPARE(next.shehai(), 1);
    }

    void lessonSheetOfTheFirstLesson()
    {
        LiuRenLessonViewState lesson;
        QSignalSpy changed(&lesson, &LiuRenLessonViewState::changed);
        lesson.setSiKe({"甲", "寅", "寅", "寅", "子", "子", "子", "子"});
        lesson.initState();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(lesson.lessonKey(), QStringLiteral("甲子寅"));
        QVERIFY(lesson.found());
        QCOMPARE(lesson.rows().size(), 6);
        const QVariantMap first = lesson.rows().at(0).toMap();
        QCOMPARE(first.value("label").toString(), QStringLiteral("课名："));
        QCOMPARE(first.value("text").toString(), QStringLiteral("甲子日第一局 干上寅"));
        QCOMPARE(lesson.rows().at(5).toMap().value("label").toString(), QStringLiteral("毕法云："));
        QVERIFY(lesson.readings().size() >= 8);
        QCOMPARE(lesson.readings().at(0).toMap().value("subject").toString(), QStringLiteral("天时"));

        LiuRenLessonViewState unknown;
        unknown.setSiKe({"x"});
        unknown.initState();
        QVERIFY(!unknown.found());
        QCOMPARE(unknown.rows().size(), 6);
        QVERIFY(unknown.readings().isEmpty());
    }

    void subjectReadingsSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("two items") << "天时：晴|求财：得" << QStringList{"天时: 晴", "求财: 得"};
        QTest::newRow("no colon") << "天时" << QStringList{"天时: "};
        QTest::newRow("empty items") << "|a：b|" << QStringList{": ", "a: b", ": "};
        QTest::newRow("second colon") << "a：b：c" << QStringList{"a: b"};
        QTest::newRow("no bar") << "a：b" << QStringList{"a: b"};
    }
    void subjectReadingsSplit()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paragraphs);
        QStringList got;
        for (const auto& [subject, reading] : subjectReadings(text.toStdString()))
            got << QString::fromStdString(subject) + ": " + QString::fromStdString(reading);
        QCOMPARE(got, paragraphs);
    }

    void trueSolarCorrection()
    {
        fixClock(msOf(2024, 1, 1, 12, 0));
        LiuRenChartPageState state;
        state.initState({});
        state.confirmRegion({});
        QCOMPARE(state.chartDate(), msOf(2024, 1, 1, 11, 42) + 39000);
        state.confirmRegion({});
        QCOMPARE(state.chartDate(), msOf(2024, 1, 1, 11, 25) + 18000);
    }
};

QTEST_MAIN(ChartPageTest)
#include "chart_page_test.moc"
