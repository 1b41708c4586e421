/*
 * Holds the state behind the BaZi chart page: it casts a chart for a moment and gender, applies
 * the user's picks to it and publishes a Qt copy for the view. Casts go through castChart, which
 * replaces m_chart only on success; picks go through runPick, which edits m_chart in place and
 * restores it if the calendar refuses. Both end in rebuildView, which turns m_chart into m_view
 * and emits changed. The opening moment and gender are kept apart from the shown moment, so
 * stepping through time can be taken back.
 */
#include "bazi/pages/BaZiChartPageState.h"

#include <QDateTime>

#include "base/DebugLog.h"
#include "bazi/BaZiChart.h"
#include "bazi/BaZiShenSha.h"
#include "bazi/FlowLists.h"
#include "bazi/PillarText.h"
#include "calendar/SolarDate.h"
#include "calendar/TrueSolarTime.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "service/CaseBinding.h"

namespace ovantu::bazi::pages {

namespace {

namespace cal = ovantu::calendar;

constexpr std::int64_t kStepMilliseconds = 7'200'000; // two hours of elapsed time
constexpr auto kCastFailed = "排盘失败";

// Returns a reference to one process-wide function, so that setClockForTesting can replace it for
// all page states at once.
std::function<qint64()>& clock()
{
    static std::function<qint64()> c = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// Converts a JSON tree recursively into the nested maps and lists that QML can read. QVariantMap
// sorts by key, so the order of an ordered_json object is lost here. Null ends up as an invalid
// QVariant.
QVariant toVariant(const nlohmann::ordered_json& j)
{
    switch (j.type()) {
    case nlohmann::ordered_json::value_t::object: {
        QVariantMap map;
        for (auto it = j.begin(); it != j.end(); ++it)
            map.insert(qs(it.key()), toVariant(it.value()));
        return map;
    }
    case nlohmann::ordered_json::value_t::array: {
        QVariantList list;
        for (const auto& item : j)
            list.append(toVariant(item));
        return list;
    }
    case nlohmann::ordered_json::value_t::string:
        return qs(j.get<std::string>());
    case nlohmann::ordered_json::value_t::boolean:
        return j.get<bool>();
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
        return QVariant::fromValue(j.get<qint64>());
    case nlohmann::ordered_json::value_t::number_float:
        return j.get<double>();
    default:
        return {};
    }
}

// The reverse direction, for records handed in from QML. A variant type without a case below
// becomes null instead of raising an error.
nlohmann::json toJson(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QVariantMap: {
        nlohmann::json j = nlohmann::json::object();
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            j[it.key().toStdString()] = toJson(it.value());
        return j;
    }
    case QMetaType::QVariantList: {
        nlohmann::json j = nlohmann::json::array();
        for (const QVariant& item : v.toList())
            j.push_back(toJson(item));
        return j;
    }
    case QMetaType::QString:
        return v.toString().toStdString();
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        // Whole numbers that QML hands over as doubles stay integers.
        const double d = v.toDouble();
        // For example 1990.0 is stored as the integer 1990, while 0.5 does not survive the round
        // trip through qint64 and stays a double.
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return static_cast<qint64>(d);
        return d;
    }
    default:
        return nullptr;
    }
}

QStringList textList(const ColumnTexts& texts)
{
    QStringList out;
    for (const auto& t : texts)
        out.append(qs(t));
    return out;
}

QVariantList cellColumns(const ColumnCells& columns)
{
    QVariantList out;
    for (const auto& cells : columns) {
        QVariantList column;
        for (const auto& cell : cells)
            column.append(QVariantMap{{"t", qs(cell.t)}, {"v", qs(cell.v)}});
        // The wrapping matters: appending a bare QVariantList would join its elements to the outer
        // list, and the division into columns would be gone.
        out.append(QVariant(column));
    }
    return out;
}

template <typename Cells>
QVariantList rowMaps(const Cells& cells)
{
    QVariantList out;
    for (const auto& cell : cells)
        out.append(toVariant(cell.toJson()));
    return out;
}

// The filler of a short 流年 list or grid column: blanks everywhere, the
// minor-luck slot two wide.
QVariantMap blankGridRow()
{
    const QString blank = QString::fromUtf8("\u3000");
    return QVariantMap{{"year", blank}, {"age", blank},           {"gan", blank},
                       {"zhi", blank},  {"xy", blank + blank}, {"isSelected", false}};
}

// Null pointers mark the padding made by liuNianRowsMutable and yearColumn; each becomes a blank
// row, so the view gets a list of full length.
QVariantList yearRowMaps(const std::vector<const YearRow*>& rows)
{
    QVariantList out;
    for (const YearRow* row : rows)
        out.append(row ? toVariant(row->toJson()) : QVariant(blankGridRow()));
    return out;
}

std::string pillarOf(const PillarFields& cell)
{
    return cell.gan + cell.zhi;
}

cal::DateTime fromMilliseconds(qint64 ms)
{
    return cal::chinaDateTimeFromEpochMilliseconds(ms);
}

} // namespace

// Sets the present moment as both shown and opening moment and wires the page into a CaseBinding
// through callbacks. No chart is cast here; m_hasChart turns true with the first successful
// castChart.
BaZiChartPageState::BaZiChartPageState(QObject* parent) : PageState(parent)
{
    shared<SettingsController>();
    m_moment = presentMoment();
    m_openingMoment = m_moment;
    CaseRow row;
    row.dataType = 5;
    row.word = "bazi";
    // The record of the last successful cast is preferred. After showEmptyChart there is none, and
    // one is made from the current moment and gender.
    row.chartRecord = [this] {
        return m_chartInput ? m_chartInput->toJson() : BaZiChartInput::forCast(m_moment, m_gender).toJson();
    };
    // The parsed record goes to log before the cast, so this happens even when the cast is then
    // refused.
    row.loadChart = [this](const nlohmann::ordered_json& caseInfo, const auto& log) {
        const BaZiChartInput record = BaZiChartInput::fromJson(caseInfo);
        log(record.toJson());
        return loadChartRecord(record);
    };
    row.showEmptyChart = [this] { showEmptyChart(); };
    row.showsChart = [this] { return m_hasChart; };
    bindTextFields(row, this, m_question, m_judgement, &BaZiChartPageState::changed);
    m_case = new CaseBinding(std::move(row), this);
    connect(m_case, &CaseBinding::changed, this, &BaZiChartPageState::changed);
}

void BaZiChartPageState::loadCase() { m_case->load(); }

void BaZiChartPageState::saveCase() { m_case->save(); }

int BaZiChartPageState::caseId() const { return static_cast<int>(m_case->caseId()); }

bool BaZiChartPageState::canSave() const { return m_case->canSave(); }

bool BaZiChartPageState::caseLoading() const { return m_case->isLoading(); }

// Gender and opening values are written after the cast has succeeded, so a refused record leaves
// them as they were. The second changed signal is needed because castChart has already emitted its
// own before these fields were set.
bool BaZiChartPageState::loadChartRecord(const BaZiChartInput& record)
{
    const cal::DateTime at = record.moment();
    if (!castChart(at, record.gender()))
        return false;
    m_gender = record.gender();
    m_openingGender = m_gender;
    m_openingMoment = at;
    emit changed();
    return true;
}

// Resets the chart, the flag that belongs to it and its record together; a leftover record would
// otherwise be offered for saving beside an empty chart. m_moment and m_gender stay.
void BaZiChartPageState::showEmptyChart()
{
    m_chart = BaZiChartResult{};
    m_hasChart = false;
    m_liuNianSlear = false;
    m_chartInput.reset();
    rebuildView();
}

cal::DateTime BaZiChartPageState::presentMoment()
{
    return fromMilliseconds(clock()());
}

// An empty function puts the system clock back.
void BaZiChartPageState::setClockForTesting(std::function<qint64()> c)
{
    clock() = c ? std::move(c) : [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// Decides what the page opens with. The present moment is cast first, as the chart to show when
// nothing else is asked for. A case id then takes precedence over a cast map, and a map in the
// arguments takes precedence over pageResult.
void BaZiChartPageState::initState(const QVariantMap& arguments, const QVariantMap& pageResult)
{
    m_question.clear();
    m_judgement.clear();
    m_isNavigated = arguments.value("isNavigated", false).toBool();
    m_case->start(arguments);
    m_index = arguments.value("index", 0).toInt();
    const QVariantMap result = arguments.contains("result") ? arguments.value("result").toMap() : pageResult;
    castChart(presentMoment(), m_gender);
    if (m_case->caseId() != 0) {
        emit changed();
        loadCase();
        return;
    }
    const QVariant when = result.value("dateTime");
    QDateTime dateTime = when.toDateTime();
    // A number is taken as epoch milliseconds. Strings are kept out because QVariant can convert
    // them to double: a text that is no date must be refused, not read as a count of milliseconds.
    if (!dateTime.isValid() && when.canConvert<double>() && when.typeId() != QMetaType::QString)
        dateTime = QDateTime::fromMSecsSinceEpoch(qint64(when.toDouble()));
    if (result.isEmpty()) {
        debugLog("bazi: no cast map, showing the present moment");
        emit changed();
        return;
    }
    // A map refused shows the empty chart beside its toast: the chart of the
    // present moment would pass for the cast asked for.
    if (!dateTime.isValid()) {
        debugLog("bazi: the cast map holds no moment");
        sharedController<ToastService>()->show(QString::fromUtf8(kCastFailed));
        showEmptyChart();
        emit changed();
        return;
    }
    const int g = result.value("xb", 1).toInt();
    const cal::DateTime d = fromMilliseconds(dateTime.toMSecsSinceEpoch());
    // The opening values follow only a successful cast, so castOriginal does not return to a
    // moment that was refused.
    if (castChart(d, g)) {
        m_openingGender = g;
        m_openingMoment = d;
        m_gender = g;
    } else {
        showEmptyChart();
    }
    emit changed();
}

// The one place where a new chart is computed. On failure it shows a toast, returns false and
// leaves the previous chart, moment and record untouched. On success it does not set m_gender or
// the opening values; callers that need them changed do so themselves.
bool BaZiChartPageState::castChart(const cal::DateTime& moment, int gender)
{
    // The calendar covers 1900 to 2099; the engine needs the setting and the
    // clock's year, which it does not read itself.
    BaZiChartResult result;
    try {
        // Thrown inside the try so that a year out of range takes the same path as a refusal by
        // the engine.
        if (moment.year < 1900 || moment.year > 2099)
            throw std::out_of_range("moment outside 1900-2099");
        auto* settings = shared<SettingsController>();
        // The setting is read at cast time, so changing it has no effect on the chart already
        // shown until the next cast.
        const auto mode = settings->isZiShi() ? cal::ZiHourMode::CalendarDate : cal::ZiHourMode::NextDayAt23;
        result = computeBaZiChart(moment, gender, mode, presentMoment().year);
    } catch (const std::exception& e) {
        debugLog(std::string("bazi cast refused: ") + e.what());
        sharedController<ToastService>()->show(QString::fromUtf8(kCastFailed));
        return false;
    }
    m_moment = moment;
    // Replacing the chart ends the life of the YearRow pointers handed out earlier, since they
    // point into its map.
    m_chart = std::move(result);
    m_hasChart = true;
    // Slot 2 is the day column; its label is the chart's owner by gender, with any value other
    // than 1 giving 元女.
    m_chart.zhuXing[2] = gender == 1 ? "元男" : "元女";
    m_liuNianSlear = false;
    // Every cast describes itself in the record, so 保存 stores what is shown.
    m_chartInput = BaZiChartInput::forCast(moment, gender);
    rebuildView();
    return true;
}

bool BaZiChartPageState::castChartAt(double epochMilliseconds, int gender)
{
    return castChart(fromMilliseconds(qint64(epochMilliseconds)), gender);
}

// Steps through epoch milliseconds, so day, month and year carry over by themselves: 01:00 on 1
// March 2023 becomes 23:00 on 28 February. A step out of the calendar's range is refused by
// castChart and the shown moment stays. The opening gender is used, whatever m_gender holds by
// then.
void BaZiChartPageState::castEarlier()
{
    castChart(fromMilliseconds(cal::epochMillisecondsOfChinaDateTime(m_moment) - kStepMilliseconds), m_openingGender);
}

void BaZiChartPageState::castLater()
{
    castChart(fromMilliseconds(cal::epochMillisecondsOfChinaDateTime(m_moment) + kStepMilliseconds), m_openingGender);
}

// Steps change m_moment alone, which is why the opening moment is still there to return to.
void BaZiChartPageState::castOriginal()
{
    castChart(m_openingMoment, m_openingGender);
}

// The try covers the parsing of the map; a refusal during the cast is already handled in castChart
// and arrives here as false.
bool BaZiChartPageState::loadRecord(const QVariantMap& caseInfo)
{
    try {
        return loadChartRecord(BaZiChartInput::fromJson(toJson(caseInfo)));
    } catch (const std::exception& e) {
        debugLog(std::string("bazi record refused: ") + e.what());
        return false;
    }
}

// ---- the 流年 list and the decade-year grid over the decade map ----

std::vector<YearRow*> BaZiChartPageState::liuNianRowsMutable()
{
    std::vector<YearRow*> out;
    // The list shown is chosen by liuNianYear, the key of the decade's rows in the map. A key that
    // is not found, as in an empty chart, gives an empty list.
    auto it = m_chart.map.find(m_chart.liuNianYear);
    if (it == m_chart.map.end())
        return out;
    for (auto& row : it->second) {
        // Pointers rather than copies, so that a pick can mark the rows inside the chart itself.
        out.push_back(&row);
        if (m_liuNianSlear)
            break;
    }
    // With the flag set, the first row is followed by nulls up to ten entries, so callers must
    // test each pointer before using it.
    if (m_liuNianSlear)
        out.resize(10, nullptr);
    return out;
}

std::vector<YearRow*> BaZiChartPageState::yearColumn(int k)
{
    std::vector<YearRow*> out;
    if (k < 0 || k >= int(m_chart.daYunList.size()))
        return out;
    // Same rule as liuNianRowsMutable, but for any decade by position and with that decade's own
    // flag, independent of which decade is picked.
    const DecadeRow& decade = m_chart.daYunList[std::size_t(k)];
    auto it = m_chart.map.find(decade.year);
    if (it == m_chart.map.end())
        return out;
    for (auto& row : it->second) {
        out.push_back(&row);
        if (decade.isSlear)
            break;
    }
    if (decade.isSlear)
        out.resize(10, nullptr);
    return out;
}

std::vector<const YearRow*> BaZiChartPageState::liuNianRows() const
{
    // The cast is sound because the called function changes no member; the result is handed on as
    // pointers to const.
    auto rows = const_cast<BaZiChartPageState*>(this)->liuNianRowsMutable();
    return {rows.begin(), rows.end()};
}

std::vector<const YearRow*> BaZiChartPageState::decadeYearColumn(int k) const
{
    auto rows = const_cast<BaZiChartPageState*>(this)->yearColumn(k);
    return {rows.begin(), rows.end()};
}

// ---- picks ----

std::string BaZiChartPageState::dayStem() const
{
    const std::string& day = m_chart.baZiInfo[2];
    // One stem takes three bytes in UTF-8. A shorter text, as in an empty chart, gives an empty
    // stem.
    return day.size() >= 3 ? day.substr(0, 3) : std::string();
}

// Order counts here: a void pair passed in replaces the column's text before fillShenSha runs,
// because that step reads the kongWang row.
void BaZiChartPageState::fillColumn(int c, std::string_view pillar, const PairText* xk)
{
    fillColumnRows(m_chart, c, pillar, dayStem());
    if (xk)
        m_chart.kongWang[std::size_t(c)] = *xk;
    fillShenSha(c);
}

void BaZiChartPageState::fillShenSha(int c)
{
    m_chart.shenSha[std::size_t(c)] = buildPillarShenSha(c, m_chart.baZiInfo, m_chart.kongWang, m_chart.naYin);
}

// Rebuilds the three flow lists from the year down, going on from the first month and then from
// its first day. The results are collected in locals and moved in at the end, so a throw halfway
// does not leave months of one year beside days of another.
void BaZiChartPageState::chainFromYear(int year)
{
    const std::string D = dayStem();
    auto months = buildLiuYueList(year, D);
    std::vector<DayCell> days;
    std::vector<HourCell> hours;
    if (!months.empty())
        days = buildLiuRiList(months.front().y, months.front().m, months.front().d, D);
    if (!days.empty())
        hours = buildLiuShiList(days.front().y, days.front().m, days.front().d, D);
    m_chart.liuYueList = std::move(months);
    m_chart.liuRiList = std::move(days);
    m_chart.liuShiList = std::move(hours);
}

// Keeps the month list and replaces the two below it, again after both have been built.
void BaZiChartPageState::chainFromMonth(const CellDate& month)
{
    const std::string D = dayStem();
    auto days = buildLiuRiList(month.y, month.m, month.d, D);
    std::vector<HourCell> hours;
    if (!days.empty())
        hours = buildLiuShiList(days.front().y, days.front().m, days.front().d, D);
    m_chart.liuRiList = std::move(days);
    m_chart.liuShiList = std::move(hours);
}

void BaZiChartPageState::chainFromDay(const CellDate& day)
{
    m_chart.liuShiList = buildLiuShiList(day.y, day.m, day.d, dayStem());
}

// Runs one pick as a transaction. The pick may have filled columns and moved selections before a
// flow list throws, so the chart, the list flag and the visibility flags are saved first and
// restored together. The view is rebuilt in either case. Without a chart nothing happens.
void BaZiChartPageState::runPick(const std::function<void()>& pick)
{
    if (!m_hasChart)
        return;
    // A flow list beyond the calendar's last year is refused by the calendar;
    // the pick is then undone as a whole.
    const BaZiChartResult before = m_chart;
    const bool slear = m_liuNianSlear;
    const bool flags[5] = {m_showLiuYueColumn, m_showLiuRiColumn, m_showLiuShiColumn, m_showLiuRiList,
                           m_showLiuShiList};
    try {
        pick();
    } catch (const std::exception& e) {
        debugLog(std::string("bazi pick refused: ") + e.what());
        m_chart = before;
        m_liuNianSlear = slear;
        m_showLiuYueColumn = flags[0];
        m_showLiuRiColumn = flags[1];
        m_showLiuShiColumn = flags[2];
        m_showLiuRiList = flags[3];
        m_showLiuShiList = flags[4];
        sharedController<ToastService>()->show(QString::fromUtf8(kCastFailed));
    }
    rebuildView();
}

void BaZiChartPageState::onLiuShiTap(int i)
{
    if (i < 0 || i >= int(m_chart.liuShiList.size()))
        return;
    debugLog("----Button Around!---" + std::to_string(i));
    runPick([this, i] {
        // Clearing the whole list first leaves exactly one hour selected.
        for (auto& cell : m_chart.liuShiList)
            cell.isSelected = false;
        HourCell& cell = m_chart.liuShiList[std::size_t(i)];
        cell.isSelected = true;
        fillColumn(8, pillarOf(cell));
        m_showLiuShiColumn = true;
    });
}

void BaZiChartPageState::onLiuRiTap(int i)
{
    if (i < 0 || i >= int(m_chart.liuRiList.size()))
        return;
    debugLog("----Button Around!---" + std::to_string(i));
    runPick([this, i] {
        for (auto& cell : m_chart.liuRiList)
            cell.isSelected = false;
        DayCell& cell = m_chart.liuRiList[std::size_t(i)];
        cell.isSelected = true;
        // Columns 4 to 8 hold luck, year, month, day and hour of the flow; this is the day column.
        fillColumn(7, pillarOf(cell));
        const CellDate date = cell;
        chainFromDay(date);
        m_showLiuRiColumn = true;
        // The hour column may still hold an hour of the day picked before, so it is hidden until
        // an hour of the new day is tapped.
        m_showLiuShiColumn = false;
        m_showLiuShiList = true;
    });
}

void BaZiChartPageState::onLiuYueTap(int i)
{
    if (i < 0 || i >= int(m_chart.liuYueList.size()))
        return;
    debugLog("----Button Around!---" + std::to_string(i));
    runPick([this, i] {
        for (auto& cell : m_chart.liuYueList)
            cell.isSelected = false;
        MonthCell& cell = m_chart.liuYueList[std::size_t(i)];
        cell.isSelected = true;
        fillColumn(6, pillarOf(cell));
        const CellDate date = cell;
        chainFromMonth(date);
        m_showLiuYueColumn = true;
        // Day and hour columns belong to the former month and are hidden. The hour list is already
        // filled for the first day, but stays out of sight until a day is picked.
        m_showLiuRiColumn = false;
        m_showLiuShiColumn = false;
        m_showLiuRiList = true;
        m_showLiuShiList = false;
    });
}

// Selects one year and rebuilds everything below it. The list must be the one that holds the row,
// since its selections are cleared first; null padding is skipped.
void BaZiChartPageState::yearPick(YearRow& row, const std::vector<YearRow*>& list)
{
    for (YearRow* r : list) {
        if (r)
            r->isSelected = false;
    }
    row.isSelected = true;
    // Within the years before the first luck, the year's minor luck stands in
    // the luck column.
    if (row.isShowXy)
        fillColumn(4, row.xy);
    fillColumn(5, pillarOf(row), &row.xk);
    chainFromYear(row.year);
    // Month, day and hour have not been picked within the new year yet, so their columns and the
    // lower lists are closed.
    m_showLiuYueColumn = m_showLiuRiColumn = m_showLiuShiColumn = false;
    m_showLiuRiList = m_showLiuShiList = false;
}

void BaZiChartPageState::onLiuNianTap(int i)
{
    auto list = liuNianRowsMutable();
    // Padding and blank rows are no years, so a tap on them is ignored before runPick copies the
    // chart.
    if (i < 0 || i >= int(list.size()) || !list[std::size_t(i)] || list[std::size_t(i)]->blank)
        return;
    YearRow* row = list[std::size_t(i)];
    debugLog("-----" + std::to_string(i) + " " + std::to_string(row->year) + row->gan + row->zhi + " ");
    // The captured pointers stay valid during the pick: runPick copies the chart beforehand but
    // replaces it only after the pick has thrown.
    runPick([this, row, list] { yearPick(*row, list); });
}

void BaZiChartPageState::onDaYunTap(int k)
{
    if (k < 0 || k >= int(m_chart.daYunList.size()))
        return;
    debugLog("-----" + std::to_string(k) + "----" + (m_chart.daYunList[std::size_t(k)].isSlear ? "true" : "false"));
    runPick([this, k] { decadePick(k); });
}

// Selects a decade together with its first year. It expects a valid k, which both callers check.
void BaZiChartPageState::decadePick(int k)
{
    m_chart.daYunViewText = k == 0 ? "小运" : "大运";
    for (auto& d : m_chart.daYunList)
        d.isSelected = false;
    DecadeRow& decade = m_chart.daYunList[std::size_t(k)];
    decade.isSelected = true;
    fillColumnRows(m_chart, 4, pillarOf(decade), dayStem());
    m_chart.kongWang[4] = decade.xk;
    // The selected year may lie in another decade, so the selection is cleared across all columns,
    // not just in the list shown.
    for (int c = 0; c < int(m_chart.daYunList.size()); ++c) {
        for (YearRow* r : yearColumn(c)) {
            if (r)
                r->isSelected = false;
        }
    }
    // Both values must be set before the next call, which uses them to find the new decade's rows.
    m_chart.liuNianYear = decade.year;
    m_liuNianSlear = decade.isSlear;
    auto list = liuNianRowsMutable();
    if (!list.empty() && list.front()) {
        YearRow& first = *list.front();
        first.isSelected = true;
        fillColumnRows(m_chart, 5, pillarOf(first), dayStem());
        m_chart.kongWang[5] = first.xk;
    }
    // Done after both columns are complete, because each call is given the whole pillar, void and
    // naYin rows and would otherwise see the old year beside the new decade.
    fillShenSha(4);
    fillShenSha(5);
    chainFromYear(decade.year);
    m_showLiuYueColumn = m_showLiuRiColumn = m_showLiuShiColumn = false;
    m_showLiuRiList = m_showLiuShiList = false;
}

// Here j is the row within the column and k the decade. In a padded column j = 0 can be picked,
// while j = 3 meets a null pointer and is ignored.
void BaZiChartPageState::onDecadeYearTap(int j, int k)
{
    const auto column = yearColumn(k);
    if (j < 0 || j >= int(column.size()) || !column[std::size_t(j)] || column[std::size_t(j)]->blank)
        return;
    const YearRow* row = column[std::size_t(j)];
    debugLog("-----" + std::to_string(k) + "----" + (m_chart.daYunList[std::size_t(k)].isSlear ? "true" : "false"));
    debugLog("-----" + std::to_string(j) + " +" + std::to_string(k) + "+ " + std::to_string(row->year) + row->gan +
             row->zhi + " ");
    // The decade and one of its years at once, as one pick.
    runPick([this, j, k] {
        // decadePick has to come first: it switches liuNianRowsMutable to the list that yearPick
        // works on. The months it builds for the decade's first year are then replaced by those of
        // the picked year, and a refusal in either step undoes both.
        decadePick(k);
        YearRow* picked = yearColumn(k)[std::size_t(j)];
        yearPick(*picked, liuNianRowsMutable());
    });
}

// Flips a stored setting and notifies the view; the chart is not cast again.
void BaZiChartPageState::toggleSetting(const QString& key)
{
    auto* settings = shared<SettingsController>();
    settings->setBoolValue(key, !settings->boolValue(key));
    emit changed();
}

void BaZiChartPageState::toggleShowYear()
{
    toggleSetting(QStringLiteral("isShowYear"));
}

void BaZiChartPageState::toggleZhuanHuan()
{
    toggleSetting(QStringLiteral("isZhuanHuanDaYunLiuNian"));
}

void BaZiChartPageState::toggleSingleRowShenSha()
{
    toggleSetting(QStringLiteral("isSingleRowShenSha"));
}

// ---- fields ----

void BaZiChartPageState::setCaseId(int id) { m_case->setCaseId(id); }

// Changes the field without casting. An unchanged value emits nothing, which keeps two-way QML
// bindings from echoing; the setters below follow the same rule.
void BaZiChartPageState::setGender(int g)
{
    if (m_gender == g)
        return;
    m_gender = g;
    emit changed();
}

void BaZiChartPageState::setOpeningGender(int g)
{
    if (m_openingGender == g)
        return;
    m_openingGender = g;
    emit changed();
}

double BaZiChartPageState::momentMilliseconds() const
{
    return double(cal::epochMillisecondsOfChinaDateTime(m_moment));
}

double BaZiChartPageState::openingMomentMilliseconds() const
{
    return double(cal::epochMillisecondsOfChinaDateTime(m_openingMoment));
}

void BaZiChartPageState::setOpeningMomentMilliseconds(double ms)
{
    const cal::DateTime at = fromMilliseconds(qint64(ms));
    // Compared after conversion, as date-times, so the test is made on the value that is stored.
    if (at == m_openingMoment)
        return;
    m_openingMoment = at;
    emit changed();
}

QString BaZiChartPageState::dateCaption() const
{
    // The caption is read by the view, so a date the lunar calendar refuses falls back to the
    // plain date and time instead of throwing into QML.
    try {
        return qs(cal::lunarDateCaption(cal::SolarDate::fromDateTime(m_moment)));
    } catch (const std::exception&) {
        return qs(cal::formatDateTime(m_moment, "yyyy-MM-dd HH:mm"));
    }
}

void BaZiChartPageState::setQuestion(const QString& text)
{
    if (m_question == text)
        return;
    m_question = text;
    emit changed();
}

void BaZiChartPageState::setJudgement(const QString& text)
{
    if (m_judgement == text)
        return;
    m_judgement = text;
    emit changed();
}

void BaZiChartPageState::setLoadedCase(const QVariantMap& record)
{
    if (m_loadedCase == record)
        return;
    m_loadedCase = record;
    emit changed();
}

QVariantMap BaZiChartPageState::chartInput() const
{
    // Empty until a cast has succeeded, and again after showEmptyChart.
    if (!m_chartInput)
        return {};
    return toVariant(m_chartInput->toJson()).toMap();
}

// Must run after every change to m_chart, since the view reads the copy made here. The copy is
// completed in a local and swapped in whole, followed by a single changed signal.
void BaZiChartPageState::rebuildView()
{
    View v;
    v.daYunViewText = qs(m_chart.daYunViewText.empty() ? std::string("小运") : m_chart.daYunViewText);
    v.qiYunText = qs(m_chart.qiYunText);
    v.siMingText = qs(m_chart.siMingText);
    for (const auto& t : m_chart.baZiAttachInfo)
        v.baZiAttachInfo.append(qs(t));
    v.baZiInfo = textList(m_chart.baZiInfo);
    v.zhuXing = textList(m_chart.zhuXing);
    v.kongWang = textList(m_chart.kongWang);
    v.xingYun = textList(m_chart.xingYun);
    v.ziZuo = textList(m_chart.ziZuo);
    v.naYin = textList(m_chart.naYin);
    v.cangGan = cellColumns(m_chart.cangGan);
    v.shenSha = cellColumns(m_chart.shenSha);
    v.daYunList = rowMaps(m_chart.daYunList);
    v.liuNianList = yearRowMaps(liuNianRows());
    v.liuYueList = rowMaps(m_chart.liuYueList);
    v.liuRiList = rowMaps(m_chart.liuRiList);
    v.liuShiList = rowMaps(m_chart.liuShiList);
    // One padded column per decade for the grid, in the order of daYunList. decadeYears below
    // holds the same rows without padding or cutting, keyed by the year as text, such as "1990".
    for (int k = 0; k < int(m_chart.daYunList.size()); ++k)
        v.decadeYearRows.append(QVariant(yearRowMaps(decadeYearColumn(k))));
    for (const auto& [year, rows] : m_chart.map)
        v.decadeYears.insert(QString::number(year), rowMaps(rows));
    m_view = std::move(v);
    emit changed();
}

} // namespace ovantu::bazi::pages
