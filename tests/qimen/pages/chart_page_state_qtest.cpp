/*
 * Checks the chart page's state object through its public calls: a panel of method, plate, ju,
 * persons, date and region is filled in, a cast turns it into a chart record, and labels, palaces
 * and copy text are read back. Each test builds its own page state, but the region, the time
 * corrections and the toasts live in services taken from one shared registry. Tests that change
 * the region therefore put the default back. Once a cast is shown the panel is locked, so a test
 * must set its inputs before casting or call resetParams first. Moments are mostly fixed ones
 * around 2024-07-09 so that the pillars and the ju can be compared as exact text.
 */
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

// Qt Test calls the private slots in the order they are declared, within one process, so a region
// or correction row left behind by one test is what the next one starts with.
class ChartPageStateTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before the tests. Test mode sends the QStandardPaths locations to separate test
    // directories, so stored preferences found through them are not the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A fresh page already holds a complete chart of nine palaces while hasCast() is false. That
    // flag tells whether a cast is being shown, not whether chart data exists.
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
        // selectJu 0 means that no ju has been chosen, and it reads as 默认.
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
        // Date, plate and method go in before the cast because the panel ignores changes
        // afterwards.
        s.setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
        s.setPanType(2);
        s.setJuType(1);
        QCOMPARE(s.methodLabel(), QStringLiteral("置闰飞盘"));
        QCOMPARE(s.deityLegend(), QStringLiteral("■九神"));
        // The spy is attached after the setters, so the count of 1 below belongs to the cast
        // alone: the whole result is announced by a single signal.
        QSignalSpy spy(&s, &QiMenChartPageState::changed);
        s.onCastNow();
        QVERIFY(s.hasCast());
        QVERIFY(s.isFp());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.chartRecord().juType, 1);
        QCOMPARE(s.chartRecord().panType, 2);
        QCOMPARE(s.pillarsText(), QStringLiteral("甲辰年 辛未月 甲戌日 壬申时"));
        const QStringList text = s.chartText().split('\n');
        // The copy text opens with three fixed lines: the title, the zero-padded moment followed
        // by the method label, and the pillars.
        QCOMPARE(text.value(0), QStringLiteral("Ovantu 奇门排盘"));
        QCOMPARE(text.value(1), QStringLiteral("2024年07月09日 15时08分 置闰飞盘"));
        QCOMPARE(text.value(2), s.pillarsText());
        // a second press does nothing while the chart is shown
        s.onCastNow();
        QCOMPARE(spy.count(), 1);
        // the flying chart's centre opens the sheet
        QVariantMap centre;
        // The centre is looked up by its luoshu number 5 instead of by list position, so the test
        // does not depend on the order of the palaces.
        for (const QVariant& p : s.palaces())
            if (p.toMap().value("luoshu").toInt() == 5)
                centre = p.toMap();
        QVERIFY(s.palaceOpensSheet(centre));
    }

    void rotatingCentreOpensNothing() {
        QiMenChartPageState s;
        s.initState({});
        // No date is set, so this casts the moment the page started with. The checks below depend
        // only on the plate, which keeps them valid for any starting moment.
        s.onCastNow();
        QVERIFY(!s.isFp());
        // The centre is refused only on the rotating plate. Palace 4 shows that the other branch
        // still opens, and a map holding just the luoshu number is enough for the decision.
        QVERIFY(!s.palaceOpensSheet({{"luoshu", 5}}));
        QVERIFY(s.palaceOpensSheet({{"luoshu", 4}}));
    }

    void jianZongGreysPlateRadiosAndCastsJianZong() {
        QiMenChartPageState s;
        s.initState({});
        // The flying plate is chosen before method 4, so what follows proves that the plate is
        // held under 建宗, not that choosing 建宗 switches it.
        s.setPanType(2);
        s.setJuType(4);
        s.setPanType(1);  // refused while 建宗
        QCOMPARE(s.panType(), 2);
        // Under 建宗 the label carries no 转盘 or 飞盘 ending, unlike the other methods, while the
        // nine-deity legend still follows the flying plate.
        QCOMPARE(s.methodLabel(), QStringLiteral("建宗奇门"));
        QCOMPARE(s.deityLegend(), QStringLiteral("■九神"));
        s.onCastNow();
        QCOMPARE(s.chartRecord().juType, 4);
        QVERIFY(s.palaceOpensSheet({{"luoshu", 5}}));
    }

    void juPicker() {
        QiMenChartPageState s;
        // Picker rows map to signed ju numbers: a positive ju is 阳遁, a negative one 阴遁, and the
        // negatives sit nine rows further on. Row 12 gives 3 - 12 + 6 = -3, that is -(12 - 9), and
        // juPickerIndex() must lead back to 12.
        s.onJuPicked(12);
        QCOMPARE(s.juLabel(), QStringLiteral("阴遁3局"));
        QCOMPARE(s.selectJu(), -3);
        QCOMPARE(s.juPickerIndex(), 12);
        // A row outside the picker falls back to 0, the unchosen ju, and does not keep the earlier
        // -3.
        s.onJuPicked(99);
        QCOMPARE(s.selectJu(), 0);
        QCOMPARE(s.juLabel(), QStringLiteral("默认"));
    }

    void guaZhuPicker() {
        QiMenChartPageState s;
        // The arguments are person, stem, branch and gender, counted from 1, with 0 for unset.
        // Without a gender the label still shows 甲子, but nianMing1() stays blank because the
        // person is not complete.
        s.onGuaZhuPicked(1, 1, 1, 0);  // gender unset
        QCOMPARE(s.nianMing1(), QStringList({"", "", ""}));
        QCOMPARE(s.guaZhu1Text(), QStringLiteral("性别 甲子"));
        s.onGuaZhuPicked(2, 2, 2, 2);
        QCOMPARE(s.nianMing2(), QStringList({"女", "乙", "丑"}));
        // The stored list puts the gender first, then stem and branch, which differs from the
        // argument order of the picker call.
        QCOMPARE(s.guazhu2(), QVariantList({2, 2, 2}));
        QCOMPARE(s.guaZhu2Text(), QStringLiteral("女命 乙丑"));
        // There are ten stems, twelve branches and two genders, so 11, 13 and 3 are each one past
        // the end. The whole choice becomes zeros, replacing what was picked before.
        s.onGuaZhuPicked(1, 11, 13, 3);  // out of range: not chosen
        QCOMPARE(s.guazhu1(), QVariantList({0, 0, 0}));
        s.onGuaZhuPicked(1, 1, 1, 1);
        s.setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
        s.onCastNow();
        const QString text = s.chartText();
        // Both person rows must stand directly under each other and be closed by one blank line,
        // so the surrounding line breaks are part of the comparison.
        QVERIFY(text.contains(QStringLiteral("\n年命一:男 甲子\n年命二:女 乙丑\n\n")));
    }

    void dateThenRegionGivesTrueSolarTime() {
        QiMenChartPageState s;
        s.initState({});
        // 2024-07-09 00:08 China Standard Time
        const qint64 ms = QDateTime(QDate(2024, 7, 9), QTime(0, 8), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
        s.onDateConfirm(double(ms), 1);
        // A confirmed date is written without zero padding, unlike the 16-character text of a
        // fresh page. chartDateText() pads only the time.
        QCOMPARE(s.dateText(), QStringLiteral("2024-7-9 0:8"));
        QCOMPARE(s.chartDateText(), QStringLiteral("2024年7月9日 00:08"));
        QCOMPARE(s.pickerMode(), 1);
        // The five strings are three region names, then longitude and latitude. At four minutes
        // per degree from the 120° meridian, (120 - 116.4484808) * 4 is about 14.206 minutes, or
        // 0:14:12 with the fraction of a second dropped.
        s.onRegionConfirm({"北京市", "北京城区", "东城区", "116.4484808", "39.89751283"});
        // −0:14:12 for the longitude; 07-09 has an equation of time of about −5 minutes
        const CivilDateTime t = s.chartDate();
        QCOMPARE(t.year, 2024);
        QCOMPARE(t.month, 7);
        // 00:08:00 less 0:14:12 is 23:53:48 on the day before, and the equation of time takes off
        // about five minutes more. The correction must therefore carry across midnight into the
        // date.
        QCOMPARE(t.day, 8);
        QCOMPARE(t.hour, 23);
        QVERIFY(t.minute >= 45 && t.minute <= 50);
        QVERIFY(s.dateText().startsWith(QStringLiteral("2024-7-8 23:")));
        // The page writes its corrections to the shared controller, so they can be read from the
        // instance the registry returns. Row 0 is the longitude part and row 1 the equation of
        // time.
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
        // The region has to be confirmed before the cast, since a shown chart blocks it.
        s.onRegionConfirm({"上海市", "上海城区", "黄浦区", "121.4737", "31.2304"});
        s.onCastNow();
        s.resetParams();
        QVERIFY(!s.hasCast());
        QCOMPARE(s.caseId(), 0);
        QCOMPARE(s.question(), QString());
        QCOMPARE(s.judgement(), QString());
        QCOMPARE(s.guazhu1(), QVariantList({0, 0, 0}));
        QCOMPARE(s.nianMing1(), QStringList({"", "", ""}));
        // The region is shared with the other pages: 重置 of this page keeps it.
        QCOMPARE(s.regionText(), QStringLiteral("上海市-上海城区-黄浦区"));
        // The region outlives this page state, so the default is put back here; later tests
        // compare against the Beijing names and longitude.
        ControllerRegistry::instance().put<BaseController>()->setRegion(BaseController::defaultRegion());
        QCOMPARE(s.juType(), 2);
        QCOMPARE(s.panType(), 2);
        QCOMPARE(s.attachType(), 1);
        // Method, plate, lodging rule and chosen ju survive the reset, whereas the persons, the
        // question, the judgement and the case id do not.
        QCOMPARE(s.selectJu(), 3);
    }

    void copyPutsTheTextOnTheClipboardWithAToast() {
        QiMenChartPageState s;
        s.initState({});
        s.onCastNow();
        // The question is set after the cast and still reaches the copy text, so it is not among
        // the inputs that the shown chart locks.
        s.setQuestion("问事业");
        auto* toast = ControllerRegistry::instance().put<ovantu::ToastService>();
        // The spy watches the shared toast service and is created just before the copy, so only
        // the toast of this copy is counted.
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
        // The fixed offset of eight hours pins the instant whatever time zone the host uses; the
        // page has to show it again as 15:08.
        const QDateTime when(QDate(2024, 7, 9), QTime(15, 8), QTimeZone(8 * 3600));
        const QVariantMap canShu{{"isFp", true}, {"dateStr", when}, {"juType", 3}, {"selectJu", -4},
                                 {"emptyType", 0}, {"horseType", 0}, {"attachType", 1},
                                 {"guazhu1", QVariantList{1, 6, 6}}, {"guazhu2", QVariantList{}}};
        // The handed map both fills the panel and casts, with no press of the button: isFp true
        // becomes plate 2, and ju -4 becomes picker row 9 + 4 = 13.
        s.applyInputResult({{"dateTime", when}, {"canShu", canShu}, {"flag", 1}});
        QVERIFY(s.hasCast());
        QVERIFY(s.isFp());
        QCOMPARE(s.panType(), 2);
        QCOMPARE(s.selectJu(), -4);
        QCOMPARE(s.juLabel(), QStringLiteral("阴遁4局"));
        QCOMPARE(s.juPickerIndex(), 13);
        // Handed stems and branches count from 0, so 6 and 6 are the seventh of each, 庚 and 午. The
        // gender 1 is already in this page's numbering. An empty list gives an unset person.
        QCOMPARE(s.nianMing1(), QStringList({"男", "庚", "午"}));
        QCOMPARE(s.guazhu2(), QVariantList({0, 0, 0}));
        QCOMPARE(s.header().value("juText").toString(), QStringLiteral("阴遁四局"));
        QCOMPARE(s.chartDateText(), QStringLiteral("2024年7月9日 15:08"));
        // a map without canShu changes nothing
        s.applyInputResult({{"flag", 1}});
        QCOMPARE(s.selectJu(), -4);
    }

    // The input page's map for 2024-07-09 15:08 with one method, plate and rule.
    static QVariantMap handed(int juType, int selectJu, bool isFp, int attachType, QVariantList guazhu1 = {}) {
        // Qt Test runs only slots that return void and take no parameters, so this helper is not
        // called as a test although it stands among the private slots.
        const QDateTime when(QDate(2024, 7, 9), QTime(15, 8), QTimeZone(8 * 3600));
        const QVariantMap canShu{{"isFp", isFp},           {"dateStr", when},      {"juType", juType},
                                 {"selectJu", selectJu},   {"emptyType", 0},       {"horseType", 0},
                                 {"attachType", attachType}, {"guazhu1", guazhu1}, {"guazhu2", QVariantList{}}};
        return {{"dateTime", when}, {"canShu", canShu}, {"flag", 1}};
    }

    void handOverFromTheInputPage() {
        // 阴盘 (the input page's 4) is cast as the chosen 阴盘 ju of the moment.
        QiMenChartPageState yinPan;
        yinPan.initState({{"isNavigated", true}});
        // The two pages number their methods differently: 4 is 阴盘 in the handed map but 建宗 in
        // setJuType(). The moment works out to 阴遁六局, so it must arrive as method 3, a chosen ju,
        // with selectJu -6 in the panel and the record alike.
        yinPan.applyInputResult(handed(4, 0, false, 1));
        QCOMPARE(yinPan.header().value("juText").toString(), QStringLiteral("阴遁六局"));
        QCOMPARE(yinPan.juType(), 3);
        QCOMPARE(yinPan.selectJu(), -6);
        QCOMPARE(yinPan.panType(), 1);
        QCOMPARE(yinPan.chartRecord().juType, 3);
        QCOMPARE(yinPan.chartRecord().selectJu, -6);
        QCOMPARE(yinPan.chartRecord().panType, 1);
        QCOMPARE(yinPan.methodLabel(), QStringLiteral("选局转盘"));
        QVERIFY(yinPan.chartText().split('\n').value(1).endsWith(QStringLiteral(" 选局转盘")));

        // 寄四维法 and 寄八节法 have no radio on this page: cast with, none ticked.
        QiMenChartPageState attach;
        attach.initState({{"isNavigated", true}});
        attach.applyInputResult(handed(2, 0, true, 2));
        QCOMPARE(attach.attachType(), 2);
        QCOMPARE(attach.chartRecord().attachType, 2);
        QCOMPARE(attach.methodLabel(), QStringLiteral("拆补飞盘"));

        // [1, 0, 0] from the input page is 男 甲子, a chosen person.
        QiMenChartPageState person;
        person.initState({{"isNavigated", true}});
        // Zero is a real value here, the first stem or branch, while in this page's own lists it
        // means unset. The page has to add one to both, turning [1, 0, 0] into [1, 1, 1], or 甲子
        // would be lost as unchosen.
        person.applyInputResult(handed(0, 0, false, 1, {1, 0, 0}));
        QCOMPARE(person.guazhu1(), QVariantList({1, 1, 1}));
        QCOMPARE(person.nianMing1(), QStringList({"男", "甲", "子"}));
        QCOMPARE(person.chartRecord().guazhu1, std::vector<int>({1, 1, 1}));
        QVERIFY(person.chartText().contains(QStringLiteral("\n年命一:男 甲子\n")));
    }

    void theVeilHoldsThePanelUntilReset() {
        QiMenChartPageState s;
        s.initState({});
        s.setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
        s.onCastNow();
        // Label, text and palaces are captured while the chart is shown, so the comparisons below
        // catch a blocked setter that alters the output without emitting changed.
        const QString label = s.methodLabel();
        const QString text = s.chartText();
        const QVariantList palaces = s.palaces();
        QSignalSpy spy(&s, &QiMenChartPageState::changed);
        s.setPanType(2);
        s.setAttachType(1);
        s.setJuType(1);
        s.setJuType(4);
        s.onJuPicked(5);
        s.onGuaZhuPicked(1, 1, 1, 1);
        s.onDateConfirm(double(QDateTime(QDate(2030, 1, 1), QTime(0, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch()), 0);
        // The region belongs to the shared controller, so the lock must stop this call before it
        // writes there, not merely hide the change on this page.
        s.onRegionConfirm({"上海市", "上海城区", "黄浦区", "121.4737", "31.2304"});
        QCOMPARE(spy.count(), 0);
        QCOMPARE(s.panType(), 1);
        QCOMPARE(s.attachType(), 0);
        QCOMPARE(s.juType(), 0);
        QCOMPARE(s.selectJu(), 0);
        QCOMPARE(s.guazhu1(), QVariantList({0, 0, 0}));
        QCOMPARE(s.methodLabel(), label);
        QCOMPARE(s.chartText(), text);
        QCOMPARE(s.palaces(), palaces);
        QCOMPARE(s.regionText(), QStringLiteral("北京市-北京城区-东城区"));
        // The reset takes the chart away and unlocks the panel; the same setters that were ignored
        // above must now take effect.
        s.resetParams();
        s.setPanType(2);
        s.setAttachType(1);
        s.setJuType(1);
        QCOMPARE(s.methodLabel(), QStringLiteral("置闰飞盘"));
        QCOMPARE(s.attachType(), 1);
    }

    void lodgedStemsStandBesideTheirStems() {
        // 2024-07-09 15:08 by 茅山: 阴遁八局 on the rotating plate.
        QiMenChartPageState s;
        s.initState({});
        s.setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
        s.onCastNow();
        QCOMPARE(s.header().value("juText").toString(), QStringLiteral("阴遁八局"));
        int heavenLodged = 0;
        int earthLodged = 0;
        for (const QVariant& v : s.palaceCells()) {
            const QVariantMap cell = v.toMap();
            const QVariantMap palace = cell.value("palace").toMap();
            const QVariantList star = cell.value("star").toList();
            // A second star in a cell is the lodged 禽, and the cell must then also show the lodged
            // heaven stem. Cells with one star must leave that text empty.
            if (star.size() == 2) {
                ++heavenLodged;
                QCOMPARE(star.value(1).toMap().value("text").toString(), QStringLiteral("禽"));
                QCOMPARE(cell.value("heavenLodged").toString(), palace.value("attachRoofGan").toString());
                QVERIFY(!cell.value("heavenLodged").toString().isEmpty());
            } else {
                QCOMPARE(cell.value("heavenLodged").toString(), QString());
            }
            if (!palace.value("attachEarthGan").toString().isEmpty()) {
                ++earthLodged;
                QCOMPARE(cell.value("earthLodged").toString(), palace.value("attachEarthGan").toString());
            }
        }
        // The exact counts keep the loop from passing without having met a lodged stem: on this
        // rotating plate one palace receives the heaven stem and one the earth stem.
        QCOMPARE(heavenLodged, 1);
        QCOMPARE(earthLodged, 1);
        // The copy text's rows carry them after the palace's own stems.
        const QString text = s.chartText();
        for (const QVariant& v : s.palaces()) {
            const QVariantMap p = v.toMap();
            if (!p.value("attachRoofGan").toString().isEmpty())
                QVERIFY(text.contains(p.value("roofGan").toString() + p.value("attachRoofGan").toString()));
            if (!p.value("attachEarthGan").toString().isEmpty())
                QVERIFY(text.contains(p.value("earthGan").toString() + p.value("attachEarthGan").toString()));
        }
    }

    void aRefusedCastKeepsTheChartAndThePanel() {
        auto* toast = ControllerRegistry::instance().put<ovantu::ToastService>();
        // This spy serves all three page states below, so the counts add up: 1 after the refused
        // button cast, still 1 after the successful hand-over, 2 after the late one.
        QSignalSpy shown(toast, &ovantu::ToastService::shown);
        QiMenChartPageState s;
        s.initState({});
        // The palaces and pillars of the starting chart are kept to show that a refused cast
        // leaves them untouched.
        const QVariantList palaces = s.palaces();
        const QString pillars = s.pillarsText();
        // past the end of the charts' range 1900..2099
        s.setChartDate(CivilDateTime{2100, 1, 1, 0, 0});
        s.onCastNow();
        QVERIFY(!s.hasCast());
        QCOMPARE(s.palaces(), palaces);
        QCOMPARE(s.pillarsText(), pillars);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().toString(), QStringLiteral("排盘失败"));
        s.setJuType(2);  // the panel stays usable
        QCOMPARE(s.juType(), 2);

        // A handed chosen ju of 默认 (0) chooses none: the handed moment is
        // cast by 茅山 and says so.
        QiMenChartPageState pushed;
        pushed.initState({{"isNavigated", true}});
        // Method 3 needs a ju, and 0 is none, so the page falls back to method 0 in the panel and
        // the record, while the handed lodging rule 2 is kept.
        pushed.applyInputResult(handed(3, 0, false, 2));
        QCOMPARE(shown.count(), 1);
        QVERIFY(pushed.hasCast());
        QCOMPARE(pushed.juType(), 0);
        QCOMPARE(pushed.selectJu(), 0);
        QCOMPARE(pushed.methodLabel(), QStringLiteral("茅山转盘"));
        QCOMPARE(pushed.chartDateText(), QStringLiteral("2024年7月9日 15:08"));
        QCOMPARE(pushed.chartRecord().juType, 0);
        QCOMPARE(pushed.chartRecord().selectJu, 0);
        QCOMPARE(pushed.chartRecord().attachType, 2);
        QCOMPARE(pushed.palaces().size(), 9);

        // A handed moment past the range: the toast over the empty chart, shown
        // in place too, and nothing to save.
        QiMenChartPageState late;
        late.initState({});
        QVariantMap map = handed(0, 0, false, 1);
        // Only the outer dateTime is replaced; dateStr inside canShu still says 2024. The refusal
        // shows that the outer value is the moment being cast.
        map["dateTime"] = QDateTime(QDate(2100, 1, 1), QTime(0, 30), QTimeZone(8 * 3600));
        late.applyInputResult(map);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.last().first().toString(), QStringLiteral("排盘失败"));
        // Unlike a refused press of the button, a refused hand-over counts as shown, but with no
        // palaces, no cast date and saving disabled.
        QVERIFY(late.hasCast());
        QVERIFY(late.palaces().isEmpty());
        QCOMPARE(late.castDateText(), QString());
        QVERIFY(!late.canSave());
    }

    void trueSolarTimeStartsFromTheClockMoment() {
        auto* base = ControllerRegistry::instance().put<BaseController>();
        base->setRegion(BaseController::defaultRegion());
        // rows stored for another date and place must not enter
        base->setTimeCorrections(QList<ovantu::TextMap>{{{"opt", "+"}, {"date", "1:0:0"}},
                                                        {{"opt", "+"}, {"date", "0:10:0"}}});
        QiMenChartPageState s;
        s.initState({});
        s.setChartDate(CivilDateTime{2024, 1, 1, 12, 0});
        // An empty list supplies no new region, and the correction uses the stored one. From
        // 12:00:00, 0:14:12 for the longitude and 0:3:09 for the date lead to 11:42:39; correcting
        // the corrected time again would give 11:25:18.
        s.onRegionConfirm({});
        s.onRegionConfirm({});  // a second confirmation corrects the clock moment once more, not twice
        QCOMPARE(QString::fromStdString(ovantu::qimen::formatYmdHms(s.chartDate())),
                 QStringLiteral("2024-01-01 11:42:39"));
        QCOMPARE(s.dateText(), QStringLiteral("2024-1-1 11:42"));
        s.onCastNow();
        QCOMPARE(QString::fromStdString(s.chartRecord().dateStr), QStringLiteral("2024-01-01 11:42"));
        // Without this reset the date confirmation below would be ignored, because the cast chart
        // is still shown.
        s.resetParams();
        // 2024-07-10 12:00:00 (row 0710 "-" "0:5:19")
        s.onDateConfirm(double(QDateTime(QDate(2024, 7, 10), QTime(12, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch()),
                        0);
        // Read before the region is confirmed: choosing the date alone already refreshes the
        // equation-of-time row. The confirmation then gives 12:00:00 - 0:14:12 - 0:5:19 =
        // 11:40:29.
        QCOMPARE(base->timeCorrections().value(1).value("date"), QStringLiteral("0:5:19"));
        s.onRegionConfirm({});
        QCOMPARE(QString::fromStdString(ovantu::qimen::formatYmdHms(s.chartDate())),
                 QStringLiteral("2024-07-10 11:40:29"));
    }

    void aCorrectionThatCannotBeMadeFailsWithAToast() {
        auto* base = ControllerRegistry::instance().put<BaseController>();
        auto* toast = ControllerRegistry::instance().put<ovantu::ToastService>();
        QSignalSpy shown(toast, &ovantu::ToastService::shown);
        // A stored longitude that is no number
        base->setRegion({"北京市", "北京城区", "东城区", "东经", "39.89751283"});
        QiMenChartPageState s;
        s.initState({});
        s.setChartDate(CivilDateTime{2024, 1, 1, 12, 0});
        s.onDateConfirm(double(QDateTime(QDate(2024, 1, 2), QTime(12, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch()),
                        0);
        s.onRegionConfirm({});
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.last().first().toString(), QStringLiteral("排盘失败"));
        // A failed correction leaves the picked clock moment in place, so the page keeps a usable
        // date.
        QCOMPARE(s.dateText(), QStringLiteral("2024-1-2 12:0"));
        // A correction leaving the range
        base->setRegion(BaseController::defaultRegion());
        // Five minutes past midnight on the first day of the range is less than the 0:14:12 taken
        // off for the longitude, so the corrected time would fall in 1899.
        s.setChartDate(CivilDateTime{1900, 1, 1, 0, 5});
        s.onRegionConfirm({});
        QCOMPARE(shown.count(), 2);
        QCOMPARE(s.dateText(), QStringLiteral("1900-1-1 0:5"));
        s.onCastNow();  // the clock moment itself is in range
        QVERIFY(s.hasCast());
    }

    void chartRecordSeam() {
        QiMenChartPageState s;
        s.initState({});
        s.setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
        s.onGuaZhuPicked(1, 1, 1, 1);
        s.onCastNow();
        // The map form of the record carries the moment as padded text down to the minute and the
        // person as the one-based gender, stem and branch list.
        const QVariantMap record = s.chartRecordMap();
        QCOMPARE(record.value("dateStr").toString(), QStringLiteral("2024-07-09 15:08"));
        QCOMPARE(record.value("panType").toInt(), 1);
        QCOMPARE(record.value("guazhu1").toList(), QVariantList({1, 1, 1}));
    }
};

// The generated main creates the application object, which the clipboard test needs. The moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ChartPageStateTest)
#include "chart_page_state_qtest.moc"
