#include "qimen/pages/QiMenChartPageState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"

using ovantu::BaseController;
using ovantu::ControllerRegistry;
using ovantu::qimen::CivilDateTime;
using ovantu::qimen::pages::QiMenChartPageState;

class ChartPageStateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void startCastsARotatingChartInThePromptState() {
        QiMenChartPageState s;
        s.initState({});
        QVERIFY(!s.hasCast());
        QVERIFY(!s.isNavigated());
        QCOMPARE(s.caseId(), 0);
        QCOMPARE(s.palaces().size(), 9);
        QCOMPARE(s.pillarList().size(), 34);
        QCOMPARE(s.methodLabel(), QStringLiteral("茅山转盘"));
        QCOMPARE(s.deityLegend(), QStringLiteral("■八神"));
        QCOMPARE(s.juLabel(), QStringLiteral("默认"));
        QCOMPARE(s.guaZhu1Text(), QStringLiteral("性别 干支"));
        QCOMPARE(s.regionText(), QStringLiteral("北京市-北京城区-东城区"));
        QCOMPARE(s.dateText().size(), 16);  // yyyy-MM-dd HH:mm
    }

    void routeArguments() {
        QiMenChartPageState s;
        s.initState({{"isNavigated", true}, {"id", 42}, {"index", 3}, {"result", QVariantMap{}}});
        QVERIFY(s.isNavigated());
        QCOMPARE(s.caseId(), 42);
        QCOMPARE(s.index(), 3);
    }

    void castNowTakesThePanelAndThenIgnoresItself() {
        QiMenChartPageState s;
        s.initState({});
        s.setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
        s.setPanType(2);
        s.setJuType(1);
        QCOMPARE(s.methodLabel(), QStringLiteral("置闰飞盘"));
        QCOMPARE(s.deityLegend(), QStringLiteral("■九神"));
        QSignalSpy spy(&s, &QiMenChartPageState::changed);
        s.onCastNow();
        QVERIFY(s.hasCast());
        QVERIFY(s.isFp());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.chartRecord().juType, 1);
        QCOMPARE(s.chartRecord().panType, 2);
        QCOMPARE(s.pillarsText(), QStringLiteral("甲辰年 辛未月 甲戌日 壬申时"));
        const QStringList text = s.chartText().split('\n');
        QCOMPARE(text.value(0), QStringLiteral("Ovantu 奇门排盘"));
        QCOMPARE(text.value(1), QStringLiteral("2024年07月09日 15时08分 置闰飞盘"));
        QCOMPARE(text.value(2), s.pillarsText());
        // a second press does nothing while the chart is shown
        s.onCastNow();
        QCOMPARE(spy.count(), 1);
        // the flying chart's centre opens the sheet
        QVariantMap centre;
        for (const QVariant& p : s.palaces())
            if (p.toMap().value("luoshu").toInt() == 5)
                centre = p.toMap();
        QVERIFY(s.palaceOpensSheet(centre));
    }

    void rotatingCentreOpensNothing() {
        QiMenChartPageState s;
        s.initState({});
        s.onCastNow();
        QVERIFY(!s.isFp());
        QVERIFY(!s.palaceOpensSheet({{"luoshu", 5}}));
        QVERIFY(s.palaceOpensSheet({{"luoshu", 4}}));
    }

    void jianZongGreysPlateRadiosAndCastsJianZong() {
        QiMenChartPageState s;
        s.initState({});
        s.setPanType(2);
        s.setJuType(4);
        s.setPanType(1);  // refused while 建宗
        QCOMPARE(s.panType(), 2);
        QCOMPARE(s.methodLabel(), QStringLiteral("建宗奇门"));
        QCOMPARE(s.deityLegend(), QStringLiteral("■九神"));
        s.onCastNow();
        QCOMPARE(s.chartRecord().juType, 4);
        QVERIFY(s.palaceOpensSheet({{"luoshu", 5}}));
    }

    void juPicker() {
        QiMenChartPageState s;
        s.onJuPicked(12);
        QCOMPARE(s.juLabel(), QStringLiteral("阴遁3局"));
        QCOMPARE(s.selectJu(), -3);
        QCOMPARE(s.juPickerIndex(), 12);
        s.onJuPicked(99);
        QCOMPARE(s.selectJu(), 0);
        QCOMPARE(s.juLabel(), QStringLiteral("默认"));
    }

    void guaZhuPicker() {
        QiMenChartPageState s;
        s.onGuaZhuPicked(1, 1, 1, 0);  // gender unset
        QCOMPARE(s.nianMing1(), QStringList({"", "", ""}));
        QCOMPARE(s.guaZhu1Text(), QStringLiteral("性别 甲子"));
        s.onGuaZhuPicked(2, 2, 2, 2);
        QCOMPARE(s.nianMing2(), QStringList({"女", "乙", "丑"}));
        QCOMPARE(s.guazhu2(), QVariantList({2, 2, 2}));
        QCOMPARE(s.guaZhu2Text(), QStringLiteral("女命 乙丑"));
        s.onGuaZhuPicked(1, 11, 13, 3);  // out of range: not chosen
        QCOMPARE(s.guazhu1(), QVariantList({0, 0, 0}));
        s.onGuaZhuPicked(1, 1, 1, 1);
        s.setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
        s.onCastNow();
        const QString text = s.chartText();
        QVERIFY(text.contains(QStringLiteral("\n年命一:男 甲子\n年命二:女 乙丑\n\n")));
    }

    void dateThenRegionGivesTrueSolarTime() {
        QiMenChartPageState s;
        s.initState({});
        // 2024-07-09 00:08 China Standard Time
        const qint64 ms = QDateTime(QDate(2024, 7, 9), QTime(0, 8), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
        s.onDateConfirm(double(ms), 1);
        QCOMPARE(s.dateText(), QStringLiteral("2024-7-9 0:8"));
        QCOMPARE(s.chartDateText(), QStringLiteral("2024年7月9日 00:08"));
        QCOMPARE(s.pickerMode(), 1);
        s.onRegionConfirm({"北京市", "北京城区", "东城区", "116.4484808", "39.89751283"});
        // −0:14:12 for the longitude; 07-09 has an equation of time of about −5 minutes
        const CivilDateTime t = s.chartDate();
        QCOMPARE(t.year, 2024);
        QCOMPARE(t.month, 7);
        QCOMPARE(t.day, 8);
        QCOMPARE(t.hour, 23);
        QVERIFY(t.minute >= 45 && t.minute <= 50);
        QVERIFY(s.dateText().startsWith(QStringLiteral("2024-7-8 23:")));
        auto* base = ControllerRegistry::instance().put<BaseController>();
        QCOMPARE(base->timeCorrections().size(), 2);
        QCOMPARE(base->timeCorrections().value(0).value("opt"), QStringLiteral("-"));
        QCOMPARE(base->timeCorrections().value(0).value("date"), QStringLiteral("0:14:12"));
    }

    void resetKeepsTheMethodAndClearsThePersons() {
        QiMenChartPageState s;
        s.initState({{"id", 7}});
        s.setJuType(2);
        s.setPanType(2);
        s.setAttachType(1);
        s.onJuPicked(3);
        s.onGuaZhuPicked(1, 1, 1, 1);
        s.setQuestion("问");
        s.setJudgement("断");
        s.onRegionConfirm({"上海市", "上海城区", "黄浦区", "121.4737", "31.2304"});
        s.onCastNow();
        s.resetParams();
        QVERIFY(!s.hasCast());
        QCOMPARE(s.caseId(), 0);
        QCOMPARE(s.question(), QString());
        QCOMPARE(s.judgement(), QString());
        QCOMPARE(s.guazhu1(), QVariantList({0, 0, 0}));
        QCOMPARE(s.nianMing1(), QStringList({"", "", ""}));
        QCOMPARE(s.regionText(), QStringLiteral("北京市-北京城区-东城区"));
        QCOMPARE(s.juType(), 2);
        QCOMPARE(s.panType(), 2);
        QCOMPARE(s.attachType(), 1);
        QCOMPARE(s.selectJu(), 3);
    }

    void copyPutsTheTextOnTheClipboardWithAToast() {
        QiMenChartPageState s;
        s.initState({});
        s.onCastNow();
        s.setQuestion("问事业");
        auto* toast = ControllerRegistry::instance().put<ovantu::ToastService>();
        QSignalSpy shown(toast, &ovantu::ToastService::shown);
        s.copyChartText();
        QCOMPARE(QGuiApplication::clipboard()->text(), s.chartText());
        QVERIFY(s.chartText().endsWith(QStringLiteral("\n\n占问:问事业\n")));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().toString(), QStringLiteral("复制成功"));
    }

    void handedResultCastsAtOnce() {
        QiMenChartPageState s;
        s.initState({{"isNavigated", true}});
        const QDateTime when(QDate(2024, 7, 9), QTime(15, 8), QTimeZone(8 * 3600));
        const QVariantMap canShu{{"isFp", true}, {"dateStr", when}, {"juType", 3}, {"selectJu", -4},
                                 {"emptyType", 0}, {"horseType", 0}, {"attachType", 1},
                                 {"guazhu1", QVariantList{1, 6, 6}}, {"guazhu2", QVariantList{}}};
        s.applyInputResult({{"dateTime", when}, {"canShu", canShu}, {"flag", 1}});
        QVERIFY(s.hasCast());
        QVERIFY(s.isFp());
        QCOMPARE(s.panType(), 2);
        QCOMPARE(s.selectJu(), -4);
        QCOMPARE(s.juLabel(), QStringLiteral("阴遁4局"));
        QCOMPARE(s.juPickerIndex(), 13);
        QCOMPARE(s.nianMing1(), QStringList({"男", "庚", "午"}));
        QCOMPARE(s.guazhu2(), QVariantList({0, 0, 0}));
        QCOMPARE(s.header().value("juText").toString(), QStringLiteral("阴遁四局"));
        QCOMPARE(s.chartDateText(), QStringLiteral("2024年7月9日 15:08"));
        // a map without canShu changes nothing
        s.applyInputResult({{"flag", 1}});
        QCOMPARE(s.selectJu(), -4);
    }

    void chartRecordSeam() {
        QiMenChartPageState s;
        s.initState({});
        s.setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
        s.onGuaZhuPicked(1, 1, 1, 1);
        s.onCastNow();
        const QVariantMap record = s.chartRecordMap();
        QCOMPARE(record.value("dateStr").toString(), QStringLiteral("2024-07-09 15:08"));
        QCOMPARE(record.value("panType").toInt(), 1);
        QCOMPARE(record.value("guazhu1").toList(), QVariantList({1, 1, 1}));
    }
};

QTEST_MAIN(ChartPageStateTest)
#include "chart_page_state_qtest.moc"
