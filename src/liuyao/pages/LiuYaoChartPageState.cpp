/*
 * Joins the chart core, the coin shaker, the casting moment and the case storage into one object
 * that QML can read and drive. The panel's choices feed the next cast, while the stored result of
 * the last cast feeds the chart, so the two can differ. Casts meet in castAt, except the opening
 * chart, which goes straight to the core. m_hasCast locks the panel's handlers after a cast until
 * onReset frees them, and m_pillarsFollowMoment tells whether the picker's pillars still track the
 * clock. Views are told of new state through the one changed signal.
 */
#include "liuyao/pages/LiuYaoChartPageState.h"

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"
#include "calendar/StemBranchTables.h"
#include "kit/display/CastingMoment.h"
#include "service/CaseBinding.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonDocument>

#include <cmath>

namespace ovantu::liuyaopages {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

calendar::DateTime nowInChina()
{
    return calendar::chinaDateTimeFromEpochMilliseconds(QDateTime::currentMSecsSinceEpoch());
}

// Goes through JSON text to get plain Qt values. The result is sorted by key, so the field order
// of the ordered JSON is lost, and JSON that is not an object gives an empty map.
QVariantMap toVariantMap(const nlohmann::ordered_json& json)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).toVariant().toMap();
}

template <std::size_t N>
QVariantList boolList(const std::array<bool, N>& values)
{
    QVariantList list;
    for (bool v : values)
        list.append(v);
    return list;
}

template <typename Texts>
QStringList textList(const Texts& texts)
{
    QStringList list;
    for (const auto& t : texts)
        list.append(qs(t));
    return list;
}

// Six ints of 0 or 1 from a list of numbers or bools; nullopt otherwise.
std::optional<std::vector<int>> sixFlags(const QVariant& value)
{
    if (!value.canConvert<QVariantList>())
        return std::nullopt;
    const QVariantList list = value.toList();
    if (list.size() != 6)
        return std::nullopt;
    std::vector<int> out;
    for (const QVariant& v : list) {
        bool ok = false;
        // Bools are read apart from numbers, because ok is set by the number conversion only.
        const int n = v.typeId() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toInt(&ok);
        // The comparison with the double refuses fractions: 0.4 would become 0 as an int and pass
        // the range test below.
        if (v.typeId() != QMetaType::Bool && (!ok || v.toDouble() != n))
            return std::nullopt;
        if (n != 0 && n != 1)
            return std::nullopt;
        out.push_back(n);
    }
    return out;
}

// The moment of a panel result's "dateTime": a date-time or epoch milliseconds.
std::optional<calendar::DateTime> momentOf(const QVariant& value)
{
    qint64 ms = 0;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return std::nullopt;
        ms = dt.toMSecsSinceEpoch();
    } else {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // The bound keeps the conversion to qint64 below within its range, and a missing value
        // fails through ok. Whether the calendar covers the moment is not decided here but by
        // isChartMoment.
        if (!ok || !std::isfinite(d) || std::abs(d) > 1e15)
            return std::nullopt;
        ms = static_cast<qint64>(d);
    }
    auto moment = calendar::chinaDateTimeFromEpochMilliseconds(ms);
    // Moments are kept to the whole second, as the constructor and onReset also do with the
    // current time.
    moment.millisecond = 0;
    return moment;
}

qint64 millisecondsOf(const calendar::DateTime& moment)
{
    return calendar::epochMillisecondsOfChinaDateTime(moment);
}

std::vector<int> asInts(const std::array<bool, 6>& values)
{
    std::vector<int> ints;
    for (bool v : values)
        ints.push_back(v ? 1 : 0);
    return ints;
}

// Index 0 of both tables is the title shown while nothing is chosen, so genders run from 1 to 2
// and birth branches from 1 to 12, one above the 0-based branch index.
constexpr std::array<std::string_view, 3> kGenderLabels{"性别", "男命", "女命"};
constexpr std::array<std::string_view, 13> kBirthLabels{"本命", "子岁", "丑岁", "寅岁", "卯岁", "辰岁", "巳岁",
                                                        "午岁", "未岁", "申岁", "酉岁", "戌岁", "亥岁"};

} // namespace

LiuYaoChartPageState::LiuYaoChartPageState(QObject* parent)
    : QObject(parent), m_moment(new kitdisplay::CastingMoment(this))
{
    m_core.chartMoment = nowInChina();
    m_core.chartMoment.millisecond = 0;
    // Done before the connections are made, so setting the first clock does not run this page's
    // handlers.
    m_moment->setClock(millisecondsOf(m_core.chartMoment));
    connect(&m_shaker, &CoinShaker::changed, this, &LiuYaoChartPageState::changed);
    // A region chosen on any page moves the panel's moment rows and its next cast.
    connect(m_moment, &kitdisplay::CastingMoment::changed, this, &LiuYaoChartPageState::changed);
    // 早晚子时区分 changed in 功能设置, a date picked, a region confirmed here or
    // on another page: the 干支 row of an open panel shows the pillars its
    // next cast takes.
    connect(sharedController<SettingsController>(), &SharedController::updated, this,
            &LiuYaoChartPageState::followCastMoment);
    // A second connection to the same signal: the first one refreshes the moment rows, this one
    // may also renew the pillars in the picker.
    connect(m_moment, &kitdisplay::CastingMoment::changed, this, &LiuYaoChartPageState::followCastMoment);
    CaseRow row;
    row.dataType = 1;
    row.word = "liuyao";
    // Reads the record of the last cast at the time of the call. Choices changed since then are
    // not in it until the next cast, because chartInput is filled by the core's castLiuYao.
    row.chartRecord = [this] { return m_core.chartInput.toJson(); };
    row.loadChart = [this](const nlohmann::ordered_json& caseInfo, const auto& log) {
        const auto record = liuyao::LiuYaoChartInput::fromJson(caseInfo);
        log(record.toJson());
        return loadChartRecord(record);
    };
    row.showEmptyChart = [this] { showEmptyChart(); };
    row.showsChart = [this] { return m_core.hasChart; };
    bindTextFields(row, this, m_question, m_analysis, &LiuYaoChartPageState::changed);
    // The row is moved into the binding, so it has to be complete by now. Its callbacks hold this
    // page's pointer, and the binding is a child of the page, which deletes it with itself.
    m_case = new CaseBinding(std::move(row), this);
    connect(m_case, &CaseBinding::changed, this, &LiuYaoChartPageState::changed);
}

void LiuYaoChartPageState::loadCase() { m_case->load(); }

void LiuYaoChartPageState::saveCase() { m_case->save(); }

int LiuYaoChartPageState::caseId() const { return static_cast<int>(m_case->caseId()); }

bool LiuYaoChartPageState::canSave() const { return m_case->canSave(); }

bool LiuYaoChartPageState::caseLoading() const { return m_case->isLoading(); }

// Restores the choices first and casts last, because the core's cast reads date mode, pillars and
// querents from its own fields. The setters skip values they do not accept, so an unfit value
// leaves the former choice in place. If the cast is refused, false is returned but the choices
// already set remain.
bool LiuYaoChartPageState::loadChartRecord(const liuyao::LiuYaoChartInput& record)
{
    const auto variants = [](const std::vector<int>& values) {
        QVariantList list;
        for (int v : values)
            list.append(v);
        return list;
    };
    setDateMode(static_cast<int>(record.timet));
    // A record made from a date has no chosen pillars, so the ones the page holds stay.
    if (!record.dry.empty())
        setChosenPillars(variants(record.dry));
    setGuaZhu(1, variants(record.guazhu1));
    setGuaZhu(2, variants(record.guazhu2));
    setChartMilliseconds(static_cast<double>(record.time));
    return castLiuYao(static_cast<int>(record.type), static_cast<double>(record.time), variants(record.yaoarr),
                      variants(record.dyaoarr));
}

void LiuYaoChartPageState::showEmptyChart()
{
    // The page's choices stay; only the chart goes.
    LiuYaoChartCore empty;
    // Whatever is not copied here falls back to its default, among it hasChart, the record, the
    // pillar list and the querent rows. A new field of the core that holds a user's choice has to
    // be added to this list, or it is lost with the chart.
    empty.chartMoment = m_core.chartMoment;
    empty.castMoment = m_core.castMoment;
    empty.dateMode = m_core.dateMode;
    empty.chosenPillars = m_core.chosenPillars;
    empty.guazhu1 = m_core.guazhu1;
    empty.guazhu2 = m_core.guazhu2;
    empty.isZiShi = m_core.isZiShi;
    m_core = std::move(empty);
    emit changed();
}

void LiuYaoChartPageState::initState(const QVariantMap& arguments, const QVariantMap& ownResult)
{
    m_isNavigated = arguments.value(QStringLiteral("isNavigated"), false).toBool();
    m_case->start(arguments);
    m_listIndex = arguments.value(QStringLiteral("index"), 0).toInt();
    m_dateText = qs(calendar::formatDateTime(nowInChina(), "yyyy-MM-dd HH:mm"));
    m_question.clear();
    m_analysis.clear();
    // The opening cast below calls the core directly and so passes by castAt, which would
    // otherwise read the settings.
    readCastSettings();
    const std::vector<int> qian(6, 1);
    const std::vector<int> still(6, 0);
    // Six yang lines without a moving one form the opening chart. The result is ignored on purpose
    // of the direct call: a refusal here shows no toast.
    m_core.castLiuYao(2, m_moment->clock(), qian, still);
    setPickerPillarsFromMoment();
    // The panel's result is the chart the user asked for: cast it first.
    const QVariant routeResult = arguments.value(QStringLiteral("result"));
    // A result in the route arguments goes before the page's own one. If both are empty, the
    // opening chart stays.
    const QVariantMap result = routeResult.isValid() ? routeResult.toMap() : ownResult;
    // A refused result shows the empty chart beside its toast: the opening
    // chart would pass for the cast asked for.
    if (!result.isEmpty() && !castPanelResult(result))
        showEmptyChart();
    emit changed();
    // Loading comes last, so the chart of a stored case replaces the one cast above. An id of 0
    // means there is no case.
    if (m_case->caseId() != 0)
        loadCase();
}

// Unlike castLiuYao, a successful panel result also locks the panel through m_hasCast and takes
// the picker's pillars from the handed moment.
bool LiuYaoChartPageState::castPanelResult(const QVariantMap& result)
{
    bool typeOk = false;
    const int type = result.value(QStringLiteral("type")).toInt(&typeOk);
    const auto moment = momentOf(result.value(QStringLiteral("dateTime")));
    const auto lines = sixFlags(result.value(QStringLiteral("zgVal")));
    const auto moving = sixFlags(result.value(QStringLiteral("dlVal")));
    // Only the presence and form of the values are checked here. A type outside 1 to 4 or a moment
    // the calendar does not cover is refused later, by the core.
    if (!typeOk || !moment || !lines || !moving) {
        debugLog("liuyao: the panel result is not complete");
        showToast(QStringLiteral("排盘失败"));
        return false;
    }
    if (!castAt(type, *moment, *lines, *moving))
        return false;
    // The handed moment is already the one to cast: it is the clock moment now.
    holdClock(*moment);
    setPickerPillarsFromMoment();
    m_hasCast = true;
    emit changed();
    return true;
}

// Casts without touching m_hasCast or the picker's pillars, so loading a record does not lock the
// panel and keeps pillars read from the case.
bool LiuYaoChartPageState::castLiuYao(int type, double epochMilliseconds, const QVariantList& lines,
                                      const QVariantList& moving)
{
    const auto moment = momentOf(epochMilliseconds);
    const auto l = sixFlags(lines);
    const auto m = sixFlags(moving);
    if (!moment || !l || !m) {
        showToast(QStringLiteral("排盘失败"));
        return false;
    }
    if (!castAt(type, *moment, *l, *m))
        return false;
    // Done after the cast has succeeded, so a refused one leaves the clock and the date text as
    // they were.
    holdClock(*moment);
    emit changed();
    return true;
}

// Settings are read before the core is called, because the core takes isZiShi from its own field.
// A refusal by the core shows the toast here, so callers return without showing another.
bool LiuYaoChartPageState::castAt(int type, const calendar::DateTime& moment, const std::vector<int>& lines,
                                  const std::vector<int>& moving)
{
    readCastSettings();
    if (m_core.castLiuYao(type, moment, lines, moving))
        return true;
    showToast(QStringLiteral("排盘失败"));
    return false;
}

void LiuYaoChartPageState::readCastSettings()
{
    // Read at every cast: a change in 功能设置 counts from the next chart on.
    m_core.isZiShi = sharedController<SettingsController>()->isZiShi();
}

void LiuYaoChartPageState::holdClock(const calendar::DateTime& moment)
{
    // With the 真时 choice left on, the moment set below would be corrected once more when it is
    // shown or cast.
    m_moment->setUsesTrueSolar(false);
    m_moment->setClock(millisecondsOf(moment));
    m_dateText = qs(calendar::formatDateTime(moment, "yyyy-MM-dd HH:mm"));
}

calendar::DateTime LiuYaoChartPageState::shownMoment() const
{
    // Falls back to the plain clock when no cast moment can be given, so the panel has something
    // to show. onCastNow does not fall back but refuses.
    return m_moment->castMoment().value_or(m_moment->clock());
}

void LiuYaoChartPageState::followCastMoment()
{
    // Pillars picked by hand (or read from a case) stay as they are; a shown
    // cast locks the panel until 重置, which takes the pillars afresh.
    if (!m_pillarsFollowMoment || (m_hasCast && !m_isNavigated))
        return;
    // The old pillars are kept for comparison, because this slot also runs for settings that do
    // not touch them, and then no changed signal is needed.
    const std::array<int, 5> before = m_pickerPillars;
    setPickerPillarsFromMoment();
    // In date mode 2 the next cast reads chosenPillars, so they have to move with the picker as
    // long as the pillars follow the clock.
    if (m_core.dateMode == 2)
        m_core.chosenPillars = m_pickerPillars;
    if (m_pickerPillars != before)
        emit changed();
}

void LiuYaoChartPageState::setPickerPillarsFromMoment()
{
    // Set even if the calendar refuses the moment below, so a later change of the clock gets
    // another try.
    m_pillarsFollowMoment = true;
    try {
        // Asks the controller and not m_core.isZiShi, which is renewed at a cast only and may lag
        // behind the setting.
        const bool ziShi = sharedController<SettingsController>()->isZiShi();
        const auto list = calendar::buildPillarInfoList(calendar::SolarDate::fromDateTime(shownMoment()),
                                                        calendar::ziHourModeForSetting(ziShi));
        // Takes year branch, month branch, day stem, day branch and hour branch from places 1, 3,
        // 4, 5 and 7, the ones chosenPillarList fills. The assignment comes after the list is
        // built, so an exception before it leaves the old five.
        m_pickerPillars = {calendar::branchIndexOf(list[1]), calendar::branchIndexOf(list[3]),
                           calendar::stemIndexOf(list[4]), calendar::branchIndexOf(list[5]),
                           calendar::branchIndexOf(list[7])};
    } catch (const std::exception& e) {
        // The picker keeps the pillars it had.
        debugLog(std::string("liuyao pillars of the moment: ") + e.what());
    }
}

void LiuYaoChartPageState::showToast(const QString& text)
{
    ControllerRegistry::instance().put<ToastService>()->show(text);
}

void LiuYaoChartPageState::onCastNow()
{
    // A cast page needs 重置 before it casts again; a navigated page may cast over its chart.
    if (m_hasCast && !m_isNavigated)
        return;
    if (m_isCoinMode) {
        if (!m_shaker.coins.complete()) {
            // After four throws the toast asks for 6 - 4 = 2 more.
            showToast(QStringLiteral("还需要摇%1次").arg(6 - m_shaker.coins.throws));
            return;
        }
    }
    // The clock is not replaced by this moment after the cast. It may carry the true solar
    // correction, and holding it would switch that choice off.
    const auto moment = m_moment->castMoment();
    if (!moment) {
        showToast(QStringLiteral("排盘失败"));
        return;
    }
    // The panel itself casts coins or chosen lines only. Time and random casts arrive with their
    // type through castPanelResult or castLiuYao.
    const int type = m_isCoinMode ? CoinCastType : ChosenCastType;
    // Coin throws and chosen lines are both stored from the top line down, so one conversion
    // serves both.
    const auto lines = asInts(m_isCoinMode ? m_shaker.coins.lines : m_chosenLines);
    const auto moving = asInts(m_isCoinMode ? m_shaker.coins.moving : m_chosenMoving);
    debugLog("cast " + std::to_string(type) + ": " + nlohmann::json(lines).dump() + " " +
             nlohmann::json(moving).dump());
    if (!castAt(type, *moment, lines, moving))
        return;
    // Set only after success, so a refused cast leaves the panel open for changes.
    m_hasCast = true;
    emit changed();
}

void LiuYaoChartPageState::onReset()
{
    // Cleared before the clock is set, because followCastMoment does nothing while a cast locks
    // the page.
    m_hasCast = false;
    // 0 is the id for no case, the value initState tests before it loads one.
    m_case->setCaseId(0);
    m_question.clear();
    m_analysis.clear();
    // A shake in progress goes on and records the first throw of the new series.
    m_shaker.coins.clearThrows();
    m_chosenLines = {true, true, true, true, true, true};
    m_chosenMoving = {};
    auto now = nowInChina();
    now.millisecond = 0;
    holdClock(now);
    setPickerPillarsFromMoment();
    // The date mode stays as it is, so in mode 2 the next cast would otherwise still use the old
    // chosen pillars.
    m_core.chosenPillars = m_pickerPillars;
    m_core.guazhu1 = {0, 0, 0};
    m_core.guazhu2 = {0, 0, 0};
    // The rows are normally rebuilt by a cast. None happens here, so they are emptied by hand,
    // while the chart itself stays on show.
    m_core.guazhuText1 = {};
    m_core.guazhuText2 = {};
    m_guazhuGender = {};
    m_guazhuBranch = {};
    // The region is shared with the other pages: this page's 重置 leaves it.
    emit changed();
}

void LiuYaoChartPageState::selectRecastMode(bool coins)
{
    debugLog("按钮被点击了");
    // Switching leaves the throws and the chosen lines alone, so going back finds them as they
    // were.
    if (m_hasCast || m_isCoinMode == coins)
        return;
    m_isCoinMode = coins;
    emit changed();
}

// Index 0 is the top line and 5 the bottom line, the order in which the core reads these arrays.
void LiuYaoChartPageState::toggleChosenLine(int index)
{
    if (m_hasCast || index < 0 || index > 5)
        return;
    m_chosenLines[static_cast<std::size_t>(index)] = !m_chosenLines[static_cast<std::size_t>(index)];
    emit changed();
}

void LiuYaoChartPageState::toggleChosenMoving(int index)
{
    if (m_hasCast || index < 0 || index > 5)
        return;
    m_chosenMoving[static_cast<std::size_t>(index)] = !m_chosenMoving[static_cast<std::size_t>(index)];
    emit changed();
}

void LiuYaoChartPageState::onCoinTap()
{
    if (m_hasCast)
        return;
    // The other two results need nothing here: a started shake reports itself through the shaker's
    // changed signal, and a tap during a shake has no effect.
    if (m_shaker.tap() == CoinShaker::TapResult::Complete)
        showToast(QStringLiteral("可以排盘了"));
}

void LiuYaoChartPageState::onGuaZhuPicked(int querent, int gender, int branch)
{
    // 0 is allowed for gender and branch because it stands for not chosen yet; the row then stays
    // empty until both are given.
    if (m_hasCast || (querent != 1 && querent != 2) || gender < 0 || gender > 2 || branch < 0 || branch > 12)
        return;
    const auto q = static_cast<std::size_t>(querent - 1);
    m_guazhuGender[q] = gender;
    m_guazhuBranch[q] = branch;
    auto& list = querent == 1 ? m_core.guazhu1 : m_core.guazhu2;
    auto& texts = querent == 1 ? m_core.guazhuText1 : m_core.guazhuText2;
    // The list gets exactly two values, the length guaZhuRow insists on. Gender 1 with branch 3
    // gives 男 and 寅.
    list = {gender, branch};
    // Built at once so the row shows before a cast. The year branch comes from the chosen pillars
    // in date mode 2, else from the last cast, and the next cast builds the row anew for its own
    // year.
    texts = guaZhuRow(list, m_core.currentYearBranch());
    emit changed();
}

void LiuYaoChartPageState::pickPillars()
{
    if (m_hasCast)
        return;
    debugLog("年柱-click");
    m_core.dateMode = 2;
    // Starts from what the picker shows. The pillars go on following the clock until
    // onPillarsPicked or setChosenPillars stops that.
    m_core.chosenPillars = m_pickerPillars;
    emit changed();
}

void LiuYaoChartPageState::onPillarsPicked(int yearBranch, int monthBranch, int dayStem, int dayBranch,
                                           int hourBranch)
{
    const bool inRange = yearBranch >= 0 && yearBranch < 12 && monthBranch >= 0 && monthBranch < 12 &&
                         dayStem >= 0 && dayStem < 10 && dayBranch >= 0 && dayBranch < 12 && hourBranch >= 0 &&
                         hourBranch < 12 && dayStem % 2 == dayBranch % 2; // a day pillar needs one parity
    // Refuses the five as a whole, so a wrong index never mixes with good ones. Day stem 0 with
    // day branch 1, 甲丑, fails on parity.
    if (m_hasCast || !inRange)
        return;
    m_pickerPillars = {yearBranch, monthBranch, dayStem, dayBranch, hourBranch};
    m_core.chosenPillars = m_pickerPillars;
    // From here on followCastMoment leaves the pillars alone, until a confirmed date or 重置 ties
    // them to the clock again.
    m_pillarsFollowMoment = false;
    emit changed();
}

void LiuYaoChartPageState::openDatePicker()
{
    if (m_hasCast)
        return;
    // The mode changes when the picker opens, so it stays 1 even if no date is confirmed
    // afterwards.
    m_core.dateMode = 1;
    emit changed();
}

void LiuYaoChartPageState::onDateConfirm(double epochMilliseconds, int mode)
{
    if (m_hasCast)
        return;
    const auto picked = momentOf(epochMilliseconds);
    // Tested before anything is set, so a date outside the calendar leaves clock, mode and text
    // unchanged.
    if (!picked || !isChartMoment(*picked)) {
        showToast(QStringLiteral("排盘失败"));
        return;
    }
    const calendar::DateTime moment = *picked;
    // The 真时 choice stays: a confirmed region goes on correcting the new moment.
    m_moment->pickClock(millisecondsOf(moment));
    m_core.dateMode = 1;
    m_pickerMode = mode;
    m_dateText = qs(calendar::formatDateTime(moment, "yyyy-MM-dd HH:mm"));
    // Has to follow pickClock, since it reads the moment shown. It also makes pillars picked by
    // hand follow the clock again.
    setPickerPillarsFromMoment();
    m_core.chosenPillars = m_pickerPillars;
    emit changed();
}

void LiuYaoChartPageState::onRegionConfirm(const QStringList& selection)
{
    if (m_hasCast)
        return;
    // A selection that is not accepted leaves the 真时 choice as it was; a confirmed region turns it
    // on.
    if (!m_moment->confirmRegion(selection))
        return;
    m_moment->setUsesTrueSolar(true);
    emit changed();
}

QString LiuYaoChartPageState::copyChartText()
{
    if (!canCopy())
        return {};
    const QString text = qs(m_core.copyText(m_question.toStdString()));
    // The clipboard pointer is tested before use, and the text is returned to the caller in either
    // case.
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    showToast(QStringLiteral("复制成功"));
    return text;
}

QVariantMap LiuYaoChartPageState::chartRecord() const
{
    return toVariantMap(m_core.chartInput.toJson());
}

void LiuYaoChartPageState::setCaseId(int id) { m_case->setCaseId(id); }

void LiuYaoChartPageState::setQuestion(const QString& text)
{
    // Equal text sends no signal, so a bound text field that writes back what it was given does
    // not start a loop.
    if (m_question == text)
        return;
    m_question = text;
    emit changed();
}

void LiuYaoChartPageState::setAnalysis(const QString& text)
{
    if (m_analysis == text)
        return;
    m_analysis = text;
    emit changed();
}

QVariantList LiuYaoChartPageState::chosenLines() const { return boolList(m_chosenLines); }
QVariantList LiuYaoChartPageState::chosenMoving() const { return boolList(m_chosenMoving); }
QVariantList LiuYaoChartPageState::coinFaces() const { return boolList(m_shaker.coins.faces); }
QStringList LiuYaoChartPageState::coinThrowLabels() const { return textList(m_shaker.coins.labels); }

// Gives the moment the next cast would take, with any correction, while clockMilliseconds gives
// the clock as it was set.
double LiuYaoChartPageState::chartMilliseconds() const
{
    return static_cast<double>(millisecondsOf(shownMoment()));
}

double LiuYaoChartPageState::clockMilliseconds() const { return static_cast<double>(m_moment->clockMilliseconds()); }

// This text follows the panel, the next one stays with the last cast, so they differ once the
// clock is moved after a cast.
QString LiuYaoChartPageState::chartDateText() const { return qs(formatChartDate(shownMoment())); }
QString LiuYaoChartPageState::castDateText() const { return qs(formatChartDate(m_core.castMoment)); }

void LiuYaoChartPageState::setDateMode(int mode)
{
    if ((mode != 1 && mode != 2) || mode == m_core.dateMode)
        return;
    m_core.dateMode = mode;
    emit changed();
}

void LiuYaoChartPageState::setChosenPillars(const QVariantList& pillars)
{
    if (pillars.size() != 5)
        return;
    std::array<int, 5> values{};
    for (std::size_t i = 0; i < 5; ++i)
        values[i] = pillars[static_cast<qsizetype>(i)].toInt();
    // Place 18 is filled for a real day pillar only, so its being empty catches a bad day stem, a
    // bad day branch and a pair of unlike parity. Year, month and hour branches do not affect that
    // place and are tested by number.
    if (chosenPillarList(values)[18].empty() || values[0] < 0 || values[0] > 11 || values[1] < 0 ||
        values[1] > 11 || values[4] < 0 || values[4] > 11)
        return; // not five indexes with a day pillar of the sixty
    m_pickerPillars = values;
    m_core.chosenPillars = values;
    // Stops the clock from writing over these pillars, which loadChartRecord relies on when it
    // sets the moment afterwards.
    m_pillarsFollowMoment = false;
    emit changed();
}

// Accepts lists of up to three values, the empty one included, and works under a lock too, as
// loading a case needs. The querent rows are not rebuilt here; the cast that follows does that.
void LiuYaoChartPageState::setGuaZhu(int querent, const QVariantList& guazhu)
{
    if ((querent != 1 && querent != 2) || guazhu.size() > 3)
        return;
    std::vector<int> list;
    for (const QVariant& v : guazhu)
        list.push_back(v.toInt());
    const auto q = static_cast<std::size_t>(querent - 1);
    const int gender = list.size() > 0 ? list[0] : 0;
    const int branch = list.size() > 1 ? list[1] : 0;
    // The core keeps the list as given, while these copies are clamped because they serve as
    // indexes into the label tables. A gender of 5 is kept as 2 here.
    m_guazhuGender[q] = std::clamp(gender, 0, 2);
    m_guazhuBranch[q] = std::clamp(branch, 0, 12);
    (querent == 1 ? m_core.guazhu1 : m_core.guazhu2) = list;
    emit changed();
}

void LiuYaoChartPageState::setChartMilliseconds(double epochMilliseconds)
{
    const auto moment = momentOf(epochMilliseconds);
    // An unfit moment is passed over without a toast; in loadChartRecord the cast that follows
    // reports it.
    if (!moment || !isChartMoment(*moment))
        return;
    holdClock(*moment);
    emit changed();
}

QVariantList LiuYaoChartPageState::chosenPillars() const
{
    QVariantList list;
    for (int v : m_core.chosenPillars)
        list.append(v);
    return list;
}

QVariantList LiuYaoChartPageState::pickerPillars() const
{
    QVariantList list;
    for (int v : m_pickerPillars)
        list.append(v);
    return list;
}

// Describes the pillars in the picker, which in date mode 1 can differ from the chosenPillars the
// core holds.
QString LiuYaoChartPageState::chosenPillarsText() const { return qs(chosenPillarsTextOf(m_pickerPillars)); }

QString LiuYaoChartPageState::regionText() const
{
    return m_moment->regionText();
}

QString LiuYaoChartPageState::guaZhuLabel(int querent) const
{
    const auto q = static_cast<std::size_t>(querent);
    const auto gender = static_cast<std::size_t>(std::clamp(m_guazhuGender[q], 0, 2));
    const auto branch = static_cast<std::size_t>(std::clamp(m_guazhuBranch[q], 0, 12));
    return qs(kGenderLabels[gender]) + QLatin1Char(' ') + qs(kBirthLabels[branch]);
}

QStringList LiuYaoChartPageState::guazhu1Texts() const { return textList(m_core.guazhuText1); }
QStringList LiuYaoChartPageState::guazhu2Texts() const { return textList(m_core.guazhuText2); }
QStringList LiuYaoChartPageState::pillarInfo() const { return textList(m_core.pillarInfo); }

QVariantMap LiuYaoChartPageState::zhuGuaArrText() const
{
    // Without a chart the map is empty, and QML can tell this from an entry with blank texts.
    if (!m_core.hasChart)
        return {};
    auto json = liuyao::toJson(m_core.mainEntry);
    // The wide form is no field of the entry, so it is added here under its own key.
    json["fuLiuQinV2"] = m_core.fuLiuQinV2;
    return toVariantMap(json);
}

QVariantMap LiuYaoChartPageState::bianYaoArrText() const
{
    return m_core.hasChart ? toVariantMap(liuyao::toJson(m_core.changedEntry)) : QVariantMap{};
}

QVariantList LiuYaoChartPageState::movingFlags() const
{
    QVariantList list;
    for (int v : m_core.movingFlags)
        list.append(v);
    return list;
}

} // namespace ovantu::liuyaopages
