// The casting moment of every chart page and input panel: what the moment rows
// show and what the next cast records, from the clock moment, the shared region
// and the 真时 choice, over a table of the six modules' pages.
#include "bazi/pages/BaZiChartPageState.h"
#include "bazi/pages/BaZiInputFormState.h"
#include "calendar/DateTime.h"
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SessionSeam.h"
#include "frame/SettingsController.h"
#include "jinkou/pages/JinKouChartPageState.h"
#include "jinkou/pages/JinKouInputPageState.h"
#include "liuren/pages/LiuRenChartPageState.h"
#include "liuren/pages/LiuRenInputPageState.h"
#include "liuyao/pages/LiuYaoChartPageState.h"
#include "liuyao/pages/LiuYaoInputPageState.h"
#include "meihua/pages/MeihuaInputPageState.h"
#include "meihua/pages/MieHuaPageState.h"
#include "qimen/pages/QiMenChartPageState.h"
#include "qimen/pages/QiMenInputPageState.h"
#include "service/UserSessionController.h"

#include "TestStore.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace ovantu;

namespace {

const QStringList kBeijing{"北京市", "北京城区", "东城区", "116.4484808", "39.89751283"};
const QStringList kShanghai{"上海市", "上海城区", "黄浦区", "121.48461", "31.23162"};

qint64 msOf(int y, int mo, int d, int h, int mi, int s = 0)
{
    return calendar::epochMillisecondsOfChinaDateTime({y, mo, d, h, mi, s, 0});
}

QString textOf(qint64 ms)
{
    return QString::fromStdString(calendar::formatDateTime(calendar::chinaDateTimeFromEpochMilliseconds(ms),
                                                           "yyyy-MM-dd HH:mm:ss"));
}

// The first map a signal of `page` carries while `act` runs; empty without one.
template <typename Page, typename Signal>
QVariantMap firstMap(Page* page, Signal signal, const std::function<void()>& act)
{
    QSignalSpy spy(page, signal);
    act();
    return spy.isEmpty() ? QVariantMap{} : spy.first().first().toMap();
}

// What a cast shows: the record's "time" of the chart and its day and hour
// pillars ("甲子日 丙子时").
struct Cast {
    qint64 time;
    QString dayAndHour;
};

// The day and hour pillars of a chart's eight pillar characters.
QString dayAndHourOf(const QStringList& pillars)
{
    return pillars.size() < 8 ? pillars.join(QLatin1Char(','))
                              : pillars[4] + pillars[5] + "日 " + pillars[6] + pillars[7] + "时";
}

// A chart page takes a handed panel result as its tab host hands it.
template <typename Chart, typename Pillars>
std::optional<Cast> chartOfHanded(const QVariantMap& handed, Pillars pillars)
{
    if (handed.isEmpty())
        return std::nullopt;
    Chart chart;
    chart.initState({}, handed);
    return Cast{chart.chartRecord().value("time").toLongLong(), dayAndHourOf(pillars(chart))};
}

// One page with moment controls, driven alike.
struct MomentPage {
    const char* name;
    std::function<std::unique_ptr<QObject>()> make;
    // True for the chart pages, whose 真时 is a region confirmed on them; the
    // input panels have the 时间 / 真时 radios.
    bool trueSolarByRegion;
    std::function<void(QObject*, bool)> chooseTrueSolar;
    std::function<void(QObject*, qint64)> pickDate;
    std::function<qint64(QObject*)> pickerOpensOn;
    std::function<void(QObject*, const QStringList&)> confirmRegion;
    // The moment row the next cast uses (the 时间 row, or the 真时 row while
    // 真时 is chosen).
    std::function<qint64(QObject*)> shown;
    // Casts and gives the chart then shown (on the chart page the tab host
    // hands an input panel's result to); nothing when refused.
    std::function<std::optional<Cast>(QObject*)> cast;
};

template <typename T>
T* as(QObject* o)
{
    return static_cast<T*>(o);
}

template <typename T>
std::function<std::unique_ptr<QObject>()> chartPage()
{
    return [] {
        auto page = std::make_unique<T>();
        page->initState({});
        return std::unique_ptr<QObject>(std::move(page));
    };
}

template <typename T>
std::function<std::unique_ptr<QObject>()> inputPanel()
{
    return [] {
        auto page = std::make_unique<T>();
        if constexpr (requires { page->initState(); })
            page->initState();
        else
            page->initState({});
        return std::unique_ptr<QObject>(std::move(page));
    };
}

const std::vector<MomentPage>& momentPages()
{
    using liuyaopages::LiuYaoChartPageState;
    using liuyaopages::LiuYaoInputPageState;
    using liurenpages::LiuRenChartPageState;
    using liurenpages::LiuRenInputPageState;
    using qimen::pages::QiMenChartPageState;
    using qimen::pages::QiMenInputPageState;
    using bazi::pages::BaZiChartPageState;
    using bazi::pages::BaZiInputFormState;
    using jinkoupages::JinKouChartPageState;
    using jinkoupages::JinKouInputPageState;
    using meihuapages::MeihuaInputPageState;
    using meihuapages::MieHuaPageState;
    static const std::vector<MomentPage> pages{
        {"LiuYaoChart", chartPage<LiuYaoChartPageState>(), true, {},
         [](QObject* p, qint64 ms) { as<LiuYaoChartPageState>(p)->onDateConfirm(double(ms), 0); },
         [](QObject* p) { return qint64(as<LiuYaoChartPageState>(p)->clockMilliseconds()); },
         [](QObject* p, const QStringList& r) { as<LiuYaoChartPageState>(p)->onRegionConfirm(r); },
         [](QObject* p) { return qint64(as<LiuYaoChartPageState>(p)->chartMilliseconds()); },
         [](QObject* p) -> std::optional<Cast> {
             auto* s = as<LiuYaoChartPageState>(p);
             s->onCastNow();
             if (!s->hasCast())
                 return std::nullopt;
             return Cast{s->chartRecord().value("time").toLongLong(), dayAndHourOf(s->pillarInfo())};
         }},
        {"LiuYaoInput", inputPanel<LiuYaoInputPageState>(), false,
         [](QObject* p, bool on) { as<LiuYaoInputPageState>(p)->setSunTimeRadioVal(on ? 1 : 0); },
         [](QObject* p, qint64 ms) { as<LiuYaoInputPageState>(p)->onDateConfirm(double(ms), 0); },
         [](QObject* p) { return qint64(as<LiuYaoInputPageState>(p)->clockMilliseconds()); },
         [](QObject* p, const QStringList& r) { as<LiuYaoInputPageState>(p)->onRegionConfirm(r); },
         [](QObject* p) {
             auto* s = as<LiuYaoInputPageState>(p);
             return qint64(s->sunTimeRadioVal() == 1 ? s->trueMilliseconds() : s->clockMilliseconds());
         },
         [](QObject* p) -> std::optional<Cast> {
             auto* s = as<LiuYaoInputPageState>(p);
             const QVariantMap handed = firstMap(s, &LiuYaoInputPageState::cast, [s] { s->onCast(); });
             if (handed.isEmpty())
                 return std::nullopt;
             LiuYaoChartPageState chart;
             chart.initState({});
             if (!chart.castPanelResult(handed))
                 return std::nullopt;
             return Cast{chart.chartRecord().value("time").toLongLong(), dayAndHourOf(chart.pillarInfo())};
         }},
        {"LiuRenChart", chartPage<LiuRenChartPageState>(), true, {},
         [](QObject* p, qint64 ms) { as<LiuRenChartPageState>(p)->confirmDate(ms, 0); },
         [](QObject* p) { return as<LiuRenChartPageState>(p)->clockDate(); },
         [](QObject* p, const QStringList& r) { as<LiuRenChartPageState>(p)->confirmRegion(r); },
         [](QObject* p) { return as<LiuRenChartPageState>(p)->chartDate(); },
         [](QObject* p) -> std::optional<Cast> {
             auto* s = as<LiuRenChartPageState>(p);
             s->onCastNow();
             if (!s->resultShown())
                 return std::nullopt;
             return Cast{s->chartRecordMap().value("time").toLongLong(), dayAndHourOf(s->pillarInfo())};
         }},
        {"LiuRenInput", inputPanel<LiuRenInputPageState>(), false,
         [](QObject* p, bool on) { as<LiuRenInputPageState>(p)->onSunTimeChanged(on ? 1 : 0); },
         [](QObject* p, qint64 ms) { as<LiuRenInputPageState>(p)->confirmDate(ms, 0); },
         [](QObject* p) { return as<LiuRenInputPageState>(p)->clockDate(); },
         [](QObject* p, const QStringList& r) { as<LiuRenInputPageState>(p)->confirmRegion(r); },
         [](QObject* p) {
             auto* s = as<LiuRenInputPageState>(p);
             return s->sunTimeRadioVal() == 1 ? s->trueDate() : s->clockDate();
         },
         [](QObject* p) -> std::optional<Cast> {
             auto* s = as<LiuRenInputPageState>(p);
             const QVariantMap handed = firstMap(s, &LiuRenInputPageState::cast, [s] { s->onCastLiuRen(); });
             if (handed.isEmpty())
                 return std::nullopt;
             LiuRenChartPageState chart;
             chart.initState({}, handed);
             return Cast{chart.chartRecordMap().value("time").toLongLong(), dayAndHourOf(chart.pillarInfo())};
         }},
        {"QiMenChart", chartPage<QiMenChartPageState>(), true, {},
         [](QObject* p, qint64 ms) { as<QiMenChartPageState>(p)->onDateConfirm(double(ms), 0); },
         [](QObject* p) { return qint64(as<QiMenChartPageState>(p)->clockMilliseconds()); },
         [](QObject* p, const QStringList& r) { as<QiMenChartPageState>(p)->onRegionConfirm(r); },
         [](QObject* p) { return qint64(as<QiMenChartPageState>(p)->chartMilliseconds()); },
         [](QObject* p) -> std::optional<Cast> {
             auto* s = as<QiMenChartPageState>(p);
             s->onCastNow();
             if (!s->hasCast())
                 return std::nullopt;
             return Cast{s->chartRecordMap().value("time").toLongLong(), dayAndHourOf(s->pillarList())};
         }},
        {"QiMenInput", inputPanel<QiMenInputPageState>(), false,
         [](QObject* p, bool on) { as<QiMenInputPageState>(p)->onSunTimeChanged(on ? 1 : 0); },
         [](QObject* p, qint64 ms) { as<QiMenInputPageState>(p)->confirmDate(double(ms), 0); },
         [](QObject* p) { return qint64(as<QiMenInputPageState>(p)->chosenMilliseconds()); },
         [](QObject* p, const QStringList& r) { as<QiMenInputPageState>(p)->confirmRegion(r); },
         [](QObject* p) {
             auto* s = as<QiMenInputPageState>(p);
             return s->sunTimeOption() == 1 ? s->trueSolarDate().epochMilliseconds() : s->chosenDate().epochMilliseconds();
         },
         [](QObject* p) -> std::optional<Cast> {
             auto* s = as<QiMenInputPageState>(p);
             const QVariantMap handed = firstMap(s, &QiMenInputPageState::result, [s] { s->onCast(); });
             if (handed.isEmpty())
                 return std::nullopt;
             QiMenChartPageState chart;
             chart.initState({});
             chart.applyInputResult(handed);
             if (!chart.hasCast())
                 return std::nullopt;
             return Cast{chart.chartRecordMap().value("time").toLongLong(), dayAndHourOf(chart.pillarList())};
         }},
        {"BaZiInput", inputPanel<BaZiInputFormState>(), false,
         [](QObject* p, bool on) { as<BaZiInputFormState>(p)->onSunTimeChanged(on ? 1 : 0); },
         [](QObject* p, qint64 ms) { as<BaZiInputFormState>(p)->onDatePicked(double(ms), 0); },
         [](QObject* p) { return qint64(as<BaZiInputFormState>(p)->clockMilliseconds()); },
         [](QObject* p, const QStringList& r) { as<BaZiInputFormState>(p)->applyRegion(r); },
         [](QObject* p) {
             auto* s = as<BaZiInputFormState>(p);
             return qint64(s->sunTimeRadioVal() == 1 ? s->trueSolarMilliseconds() : s->clockMilliseconds());
         },
         [](QObject* p) {
             auto* s = as<BaZiInputFormState>(p);
             return chartOfHanded<BaZiChartPageState>(
                 firstMap(s, &BaZiInputFormState::castRequested, [s] { s->submitCast(); }),
                 [](const BaZiChartPageState& chart) {
                     // Its first four columns are the pillars as stem-branch pairs.
                     QStringList characters;
                     for (const QString& pillar : chart.baZiInfo().mid(0, 4))
                         characters << pillar.left(1) << pillar.mid(1, 1);
                     return characters;
                 });
         }},
        {"JinKouInput", inputPanel<JinKouInputPageState>(), false,
         [](QObject* p, bool on) { as<JinKouInputPageState>(p)->onSunTimeChanged(on ? 1 : 0); },
         [](QObject* p, qint64 ms) { as<JinKouInputPageState>(p)->confirmDate(ms, 0); },
         [](QObject* p) { return as<JinKouInputPageState>(p)->selectDateTimeValue(); },
         [](QObject* p, const QStringList& r) { as<JinKouInputPageState>(p)->confirmRegion(r); },
         [](QObject* p) {
             auto* s = as<JinKouInputPageState>(p);
             return s->sunTimeRadioVal() == 1 ? s->trueSolarDate() : s->selectDateTimeValue();
         },
         [](QObject* p) {
             auto* s = as<JinKouInputPageState>(p);
             const QVariantMap handed = firstMap(s, &JinKouInputPageState::cast, [s] { s->onCast(); });
             if (handed.isEmpty())
                 return std::optional<Cast>{};
             JinKouChartPageState chart;
             chart.initState({}, handed);
             return std::optional<Cast>{Cast{chart.chartRecordMap().value("time").toLongLong(), dayAndHourOf(chart.baziList())}};
         }},
        {"MeiHuaInput", inputPanel<MeihuaInputPageState>(), false,
         [](QObject* p, bool on) { as<MeihuaInputPageState>(p)->onSunTimeChanged(on ? 1 : 0); },
         [](QObject* p, qint64 ms) { as<MeihuaInputPageState>(p)->onDatePicked(double(ms), 0); },
         [](QObject* p) { return qint64(as<MeihuaInputPageState>(p)->clockMilliseconds()); },
         [](QObject* p, const QStringList& r) { as<MeihuaInputPageState>(p)->applyRegion(r); },
         [](QObject* p) {
             auto* s = as<MeihuaInputPageState>(p);
             return qint64(s->sunTimeRadioVal() == 1 ? s->trueMilliseconds() : s->clockMilliseconds());
         },
         [](QObject* p) {
             auto* s = as<MeihuaInputPageState>(p);
             return chartOfHanded<MieHuaPageState>(
                 firstMap(s, &MeihuaInputPageState::cast, [s] { s->onCast(meihua::panelmode::time); }),
                 [](const MieHuaPageState& chart) { return chart.pillarInfo(); });
         }},
    };
    return pages;
}

// One stored setting that an input panel's cast sends.
struct SettingRow {
    const char* name;
    int kind; // into momentPages()
    QString key;
    int before;
    int after;
    // Choices beyond the picked date that the cast needs (numbers typed).
    std::function<void(QObject*)> prepare;
    // 排盘: the map the panel hands over.
    std::function<QVariantMap(QObject*)> handed;
    // A choice by hand that the setting must not override; none for most.
    std::function<void(QObject*)> pickByHand;
};

const std::vector<SettingRow>& settingRows()
{
    using liurenpages::LiuRenInputPageState;
    using qimen::pages::QiMenInputPageState;
    using jinkoupages::JinKouInputPageState;
    using meihuapages::MeihuaInputPageState;
    const auto liuRen = [](QObject* p) {
        auto* s = as<LiuRenInputPageState>(p);
        return firstMap(s, &LiuRenInputPageState::cast, [s] { s->onCastLiuRen(); });
    };
    const auto qiMen = [](QObject* p) {
        auto* s = as<QiMenInputPageState>(p);
        return firstMap(s, &QiMenInputPageState::result, [s] { s->onCast(); });
    };
    const auto jinKou = [](QObject* p) {
        auto* s = as<JinKouInputPageState>(p);
        return firstMap(s, &JinKouInputPageState::cast, [s] { s->onCast(); });
    };
    const auto meiHua = [](int mode) {
        return [mode](QObject* p) {
            auto* s = as<MeihuaInputPageState>(p);
            return firstMap(s, &MeihuaInputPageState::cast, [s, mode] { s->onCast(mode); });
        };
    };
    const auto threeNumbers = [](QObject* p) {
        auto* s = as<MeihuaInputPageState>(p);
        s->setNumberText(1, "1");
        s->setNumberText(2, "2");
        s->setNumberText(3, "3");
    };
    // 2024-01-10 lies after 小寒 (rule 0: 子) and before 大寒, so the last
    // zhong-qi is 冬至 (rule 1: 丑).
    static const std::vector<SettingRow> rows{
        {"LiuRen 涉害", 3, "shehaiType", 1, 2, {}, liuRen, {}},
        {"LiuRen 贵人", 3, "guirenType", 1, 2, {}, liuRen, {}},
        {"LiuRen 取法", 3, "guirenFunType", 3, 1, {}, liuRen, {}},
        {"LiuRen 换将", 3, "isLiuRenhjValue", 0, 1, {}, liuRen,
         [](QObject* p) { as<LiuRenInputPageState>(p)->confirmMonthWill(5); }},
        {"QiMen 盘式", 5, "patternType", 0, 1, {}, qiMen, {}},
        {"QiMen 定局", 5, "wayType", 0, 2, {}, qiMen, {}},
        {"QiMen 旬空", 5, "emptyType", 0, 1, {}, qiMen, {}},
        {"QiMen 马星", 5, "horseType", 0, 1, {}, qiMen, {}},
        {"QiMen 寄宫", 5, "attachType", 1, 0, {}, qiMen, {}},
        {"JinKou 取法", 7, "guirenFunType", 3, 2, {}, jinKou, {}},
        {"JinKou 换将", 7, "isJkjhjValue", 0, 1, {}, jinKou,
         [](QObject* p) { as<JinKouInputPageState>(p)->confirmMonthGeneral(5); }},
        {"MeiHua 时分", 8, "shiFenMethodRadioVal", 0, 1, {}, meiHua(meihua::panelmode::hourMinute), {}},
        {"MeiHua 三数", 8, "threeNumMethodRadioVal", 0, 1, threeNumbers, meiHua(meihua::panelmode::threeNumbers), {}},
    };
    return rows;
}

} // namespace

class CastingMomentTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestStore> m_store;

    // A fresh page of the kind with 真时 chosen (an input panel's radio; a
    // chart page's 真时 comes with its region confirmation).
    std::unique_ptr<QObject> freshPage(const MomentPage& kind, bool trueSolar)
    {
        auto page = kind.make();
        if (kind.chooseTrueSolar)
            kind.chooseTrueSolar(page.get(), trueSolar);
        return page;
    }

    // Another page choosing a region: the Liu Yao panel, or for that one the BaZi form.
    void chooseRegionElsewhere(const MomentPage& kind, const QStringList& region)
    {
        const auto& pages = momentPages();
        const MomentPage& other = QByteArray(kind.name) == "LiuYaoInput" ? pages[6] : pages[1];
        auto page = other.make();
        other.confirmRegion(page.get(), region);
    }

    // The row shown and the time the cast records are the same moment.
    void expectShownAndCast(const MomentPage& kind, QObject* page, qint64 expected)
    {
        QCOMPARE(textOf(kind.shown(page)), textOf(expected));
        const auto cast = kind.cast(page);
        QVERIFY2(cast.has_value(), kind.name);
        QCOMPARE(textOf(cast->time), textOf(expected));
    }

private slots:
    void init()
    {
        m_store = std::make_unique<TestStore>();
        sharedController<UserSessionController>()->saveToken(QStringLiteral("t"));
        setSessionTokenSource([] { return sharedController<UserSessionController>()->token(); });
        sharedController<BaseController>()->setRegion(kBeijing);
    }

    void cleanup() { m_store.reset(); }

    void moments_data()
    {
        QTest::addColumn<int>("kind");
        for (std::size_t i = 0; i < momentPages().size(); ++i)
            QTest::newRow(momentPages()[i].name) << int(i);
    }

    // (a) to (f) on every page: a confirmation corrects the clock moment once,
    // the picker opens on the clock moment, another page's region is followed,
    // each day takes its own row, 真时 off casts the clock moment, and what a
    // cast records is what the row showed.
    void moments()
    {
        QFETCH(int, kind);
        const MomentPage& k = momentPages()[std::size_t(kind)];
        const qint64 newYearNoon = msOf(2024, 1, 1, 12, 0);
        const qint64 beijingNewYear = msOf(2024, 1, 1, 11, 42, 39);

        // (a) Beijing confirmed twice.
        {
            auto page = freshPage(k, true);
            k.pickDate(page.get(), newYearNoon);
            k.confirmRegion(page.get(), kBeijing);
            k.confirmRegion(page.get(), kBeijing);
            QCOMPARE(textOf(k.shown(page.get())), textOf(beijingNewYear));
            // (b) the picker opens on the clock moment; confirmed unchanged, then 地区 again.
            QCOMPARE(textOf(k.pickerOpensOn(page.get())), textOf(newYearNoon));
            k.pickDate(page.get(), k.pickerOpensOn(page.get()));
            k.confirmRegion(page.get(), kBeijing);
            expectShownAndCast(k, page.get(), beijingNewYear);
        }
        // (c) Beijing here, then 上海 on another page: as a fresh 上海 confirmation.
        {
            auto fresh = freshPage(k, true);
            k.pickDate(fresh.get(), newYearNoon);
            k.confirmRegion(fresh.get(), kShanghai);
            const qint64 shanghai = k.shown(fresh.get());
            QVERIFY(shanghai > beijingNewYear); // 121.5°E is nearer 120°E
            sharedController<BaseController>()->setRegion(kBeijing);

            auto page = freshPage(k, true);
            k.pickDate(page.get(), newYearNoon);
            k.confirmRegion(page.get(), kBeijing);
            QCOMPARE(textOf(k.shown(page.get())), textOf(beijingNewYear));
            chooseRegionElsewhere(k, kShanghai);
            QCOMPARE(sharedController<BaseController>()->region(), kShanghai);
            expectShownAndCast(k, page.get(), shanghai);
            sharedController<BaseController>()->setRegion(kBeijing);
        }
        // (d) 0710 has its own equation-of-time row (- 0:5:19).
        {
            auto page = freshPage(k, true);
            k.pickDate(page.get(), msOf(2024, 7, 10, 12, 0));
            k.confirmRegion(page.get(), kBeijing);
            expectShownAndCast(k, page.get(), msOf(2024, 7, 10, 11, 40, 29));
        }
        // (e) 真时 off: the clock moment whatever the region.
        {
            auto page = freshPage(k, false);
            k.pickDate(page.get(), newYearNoon);
            if (!k.trueSolarByRegion)
                k.confirmRegion(page.get(), kBeijing);
            chooseRegionElsewhere(k, kShanghai);
            expectShownAndCast(k, page.get(), newYearNoon);
        }
    }

    // A chart already cast keeps its moment when the region changes afterwards.
    void aCastChartStaysAsCast()
    {
        liuyaopages::LiuYaoChartPageState page;
        page.initState({});
        page.onDateConfirm(double(msOf(2024, 1, 1, 12, 0)), 0);
        page.onRegionConfirm(kBeijing);
        page.onCastNow();
        const QString cast = page.castDateText();
        const QVariant time = page.chartRecord().value("time");
        sharedController<BaseController>()->setRegion(kShanghai);
        QCOMPARE(page.castDateText(), cast);
        QCOMPARE(page.chartRecord().value("time"), time);
    }

    // A region that cannot correct the clock moment is refused; the chart and its date stay.
    void anUncorrectableRegionIsRefused_data() { moments_data(); }
    void anUncorrectableRegionIsRefused()
    {
        QFETCH(int, kind);
        const MomentPage& k = momentPages()[std::size_t(kind)];
        auto page = freshPage(k, true);
        k.pickDate(page.get(), msOf(2024, 1, 1, 12, 0));
        k.confirmRegion(page.get(), kBeijing);
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        k.confirmRegion(page.get(), {"北京市", "北京城区", "东城区", "东经", "39.9"});
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("排盘失败"));
        QCOMPARE(sharedController<BaseController>()->region(), kBeijing);
        QCOMPARE(textOf(k.shown(page.get())), textOf(msOf(2024, 1, 1, 11, 42, 39)));
    }

    // 早晚子时区分 turned on in 功能设置 while a page lives counts from its next
    // cast: 2026-12-16 23:30 is 甲子日 丙子时 (乙丑日 while it is off). On the
    // chart pages with a recast panel (the Liu Yao rail page among them) the
    // page itself casts again; an input panel's next cast is shown on the
    // chart page its tab host hands it to.
    void ziHourSettingCountsFromTheNextCast_data() { moments_data(); }
    void ziHourSettingCountsFromTheNextCast()
    {
        QFETCH(int, kind);
        const MomentPage& k = momentPages()[std::size_t(kind)];
        const auto reset = [name = QByteArray(k.name)](QObject* p) {
            if (name == "LiuYaoChart")
                as<liuyaopages::LiuYaoChartPageState>(p)->onReset();
            else if (name == "LiuRenChart")
                as<liurenpages::LiuRenChartPageState>(p)->onReset();
            else if (name == "QiMenChart")
                as<qimen::pages::QiMenChartPageState>(p)->resetParams();
        };
        auto* settings = sharedController<SettingsController>();
        settings->setBoolValue(QStringLiteral("isZiShi"), false);
        auto page = freshPage(k, false);
        const qint64 lateNight = msOf(2026, 12, 16, 23, 30);
        k.pickDate(page.get(), lateNight);
        auto cast = k.cast(page.get());
        QVERIFY(cast);
        QCOMPARE(cast->dayAndHour, QStringLiteral("乙丑日 丙子时"));
        reset(page.get());
        settings->setBoolValue(QStringLiteral("isZiShi"), true);
        k.pickDate(page.get(), lateNight);
        cast = k.cast(page.get());
        QVERIFY(cast);
        QCOMPARE(textOf(cast->time), textOf(lateNight));
        QCOMPARE(cast->dayAndHour, QStringLiteral("甲子日 丙子时"));
    }

    // The 时间 / 真时 choice stored by another page while a panel lives counts
    // from the panel's next cast.
    void sunTimeSettingCountsFromTheNextCast_data()
    {
        QTest::addColumn<int>("kind");
        for (std::size_t i = 0; i < momentPages().size(); ++i)
            if (!momentPages()[i].trueSolarByRegion)
                QTest::newRow(momentPages()[i].name) << int(i);
    }
    void sunTimeSettingCountsFromTheNextCast()
    {
        QFETCH(int, kind);
        const MomentPage& k = momentPages()[std::size_t(kind)];
        auto page = freshPage(k, false);
        k.pickDate(page.get(), msOf(2024, 1, 1, 12, 0));
        k.confirmRegion(page.get(), kBeijing);
        sharedController<SettingsController>()->saveSunTimeOption(1);
        expectShownAndCast(k, page.get(), msOf(2024, 1, 1, 11, 42, 39));
        sharedController<SettingsController>()->saveSunTimeOption(0);
        expectShownAndCast(k, page.get(), msOf(2024, 1, 1, 12, 0));
    }

    // A setting a panel's cast sends, stored elsewhere while the panel lives
    // (the settings page, another module's panel), is what its next cast
    // sends: the living panel hands over the map a panel started with that
    // setting hands over for the same choices. A month general picked by
    // hand stays whatever the rule.
    void storedSettingsCountFromTheNextCast_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < settingRows().size(); ++i)
            QTest::newRow(settingRows()[i].name) << int(i);
    }
    void storedSettingsCountFromTheNextCast()
    {
        QFETCH(int, row);
        const SettingRow& r = settingRows()[std::size_t(row)];
        const MomentPage& k = momentPages()[std::size_t(r.kind)];
        auto* settings = sharedController<SettingsController>();
        const qint64 picked = msOf(2024, 1, 10, 12, 34);
        const auto prepared = [&] {
            auto page = k.make();
            k.pickDate(page.get(), picked);
            if (r.prepare)
                r.prepare(page.get());
            return page;
        };
        settings->setIntValue(r.key, r.before);
        auto living = prepared();
        const QVariantMap before = r.handed(living.get());
        QVERIFY(!before.isEmpty());

        settings->setIntValue(r.key, r.after);
        const QVariantMap after = r.handed(living.get());
        QVERIFY(after != before);
        auto started = prepared();
        QCOMPARE(after, r.handed(started.get()));
        if (r.pickByHand) {
            r.pickByHand(living.get());
            const QVariantMap picked = r.handed(living.get());
            settings->setIntValue(r.key, r.before);
            QCOMPARE(r.handed(living.get()), picked);
        }
    }
};

QTEST_MAIN(CastingMomentTest)
#include "casting_moment_test.moc"
