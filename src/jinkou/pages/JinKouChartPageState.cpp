/*
 * Holds the state behind the chart page: the options, the moment cast and the resulting chart,
 * which the getters turn into Qt values. A cast from a map, a step in time or a stored record ends
 * in castAt, which replaces the chart on success and leaves it alone on failure. Since castAt also
 * reads the 年命 ticks, the 地分 index and the shown chart's 年命 lists from the members, these must be
 * set before it runs. Cases load and save through m_case, which calls back into this object. An
 * empty baziList means that no chart is shown.
 */
#include "jinkou/pages/JinKouChartPageState.h"

#include "base/DebugLog.h"
#include "calendar/CalendarError.h"
#include "calendar/DateTime.h"
#include "calendar/FourPillars.h"
#include "calendar/StemBranchTables.h"
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "jinkou/pages/JinKouCopyText.h"
#include "jinkou/pages/JinKouPageSupport.h"
#include "service/CaseBinding.h"
#include "service/TagsController.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <climits>
#include <tuple>

namespace ovantu::jinkoupages {
namespace {

// One double hour, 7,200,000 ms: the step of castEarlier and castLater.
constexpr qint64 kTwoHours = 2LL * 3600 * 1000;

// The charts' range of moments: 1900-01-01 00:00 to 2099-12-31 23:59:59, China
// Standard Time (the pickers' range; a step or a stored time beyond it fails).
bool inChartRange(qint64 ms)
{
    static const qint64 first = calendar::epochMillisecondsOfChinaDateTime({1900, 1, 1, 0, 0, 0, 0});
    // The end is exclusive, so the last second of 2099 is accepted with all its milliseconds.
    static const qint64 end = calendar::epochMillisecondsOfChinaDateTime({2100, 1, 1, 0, 0, 0, 0});
    return ms >= first && ms < end;
}

QStringList toQt(const std::vector<std::string>& list)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& s : list)
        out.append(QString::fromStdString(s));
    return out;
}

std::vector<int> toStd(const QList<int>& list) { return {list.begin(), list.end()}; }

// Pairs keys[i] with values[i], so both lists must keep the same order. The key is built with its
// length because a view need not end in a null character.
QVariantMap positionMap(const jinkou::JinKouPosition& position)
{
    QVariantMap out;
    const auto values = position.values();
    for (std::size_t i = 0; i < values.size(); ++i)
        out.insert(QString::fromLatin1(position.keys[i].data(), static_cast<qsizetype>(position.keys[i].size())),
                   QString::fromStdString(*values[i]));
    return out;
}

// A moment handed over as a QDateTime or as epoch milliseconds.
std::optional<qint64> momentOf(const QVariant& value)
{
    // An invalid QDateTime is refused here and does not reach the whole-number reading below.
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        return moment.isValid() ? std::optional<qint64>(moment.toMSecsSinceEpoch()) : std::nullopt;
    }
    return wholeNumberOf(value);
}

std::optional<int> intOf(const QVariantMap& map, const char* key)
{
    const auto n = wholeNumberOf(map.value(QLatin1String(key)));
    // Tested before narrowing: a value beyond int would otherwise turn into some other number and
    // pass for a valid option.
    if (!n || *n < INT_MIN || *n > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<bool> boolOf(const QVariantMap& map, const char* key)
{
    const QVariant v = map.value(QLatin1String(key));
    // toBool also converts numbers and texts, so the type is tested first: a 1 or "true" counts as
    // missing.
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<QList<int>> listOf(const QVariantMap& map, const char* key)
{
    return intListOf(map.value(QLatin1String(key)));
}

// The options the cast reads; nothing when a required key is missing or of
// another type ("sc" only for 报数, "dry" only for 干支).
std::optional<jinkou::JinKouCanShu> canShuOf(const QVariantMap& map, int type)
{
    jinkou::JinKouCanShu c;
    const auto month = intOf(map, "monthWillIdx");
    const auto helpType = intOf(map, "helpmanType");
    const auto shehai = intOf(map, "shehai");
    const auto helpMode = intOf(map, "helpmanMode");
    const auto g1 = listOf(map, "guazhu1");
    const auto g2 = listOf(map, "guazhu2");
    // A single missing option refuses the whole set, so a cast does not run on half-read options.
    if (!month || !helpType || !shehai || !helpMode || !g1 || !g2)
        return std::nullopt;
    c.monthWillIdx = *month;
    c.helpmanType = *helpType;
    c.shehai = *shehai;
    c.helpmanMode = *helpMode;
    c.guazhu1 = toStd(*g1);
    c.guazhu2 = toStd(*g2);
    // sc and dry are demanded only by the type that uses them; for other types they keep the
    // defaults of JinKouCanShu.
    if (type == jinkou::kCastNumberedHour) {
        const auto sc = intOf(map, "sc");
        if (!sc)
            return std::nullopt;
        c.sc = *sc;
    }
    if (type == jinkou::kCastGivenPillars) {
        const auto dry = listOf(map, "dry");
        if (!dry)
            return std::nullopt;
        c.dry = toStd(*dry);
    }
    return c;
}

QVariantMap toVariantMap(const nlohmann::ordered_json& json)
{
    // Goes through JSON text to cross from one JSON library to the other. The result is sorted by
    // key, so the record's own key order is lost, and JSON that is not an object gives an empty
    // map.
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).object().toVariantMap();
}

} // namespace

void JinKouChartPageState::setClockForTesting(std::function<qint64()> c) { setPresentMomentClock(std::move(c)); }

// Casts nothing yet: it wires up the case handling and leaves an empty chart until initState runs.
// The callbacks capture this, and the CaseBinding that holds them is a child of this object, so it
// is destroyed with the page.
JinKouChartPageState::JinKouChartPageState(QObject* parent)
    : QObject(parent)
    , m_base(sharedController<BaseController>())
    , m_settings(sharedController<SettingsController>())
    , m_castDate(presentMoment())
{
    sharedController<TagsController>(); // registered for the case library; not kept
    CaseRow row;
    row.dataType = 6;
    row.word = "jinkou";
    row.chartRecord = [this] { return m_chart.chartRecord.toJson(); };
    row.loadChart = [this](const nlohmann::ordered_json& caseInfo, const auto& log) {
        const auto record = jinkou::JinKouChartInput::fromJson(caseInfo);
        log(record.toJson());
        return loadRecord(record);
    };
    row.showEmptyChart = [this] { showEmptyChart(); };
    // Uses the same test for a shown chart as dateCaption and headerPillars.
    row.showsChart = [this] { return !m_chart.baziList.empty(); };
    bindTextFields(row, this, m_questionText, m_judgementText, &JinKouChartPageState::changed);
    m_case = new CaseBinding(std::move(row), this);
    connect(m_case, &CaseBinding::changed, this, &JinKouChartPageState::changed);
    m_chart.castDate = m_castDate;
    m_chart.chosenCell = 14;
    // Three empty texts mark a 年命 row that is off; recast tests the first of them.
    m_chart.nianMing1 = {"", "", ""};
    m_chart.nianMing2 = {"", "", ""};
}

// Chooses what the page opens with, in this order: the case if there is a case id, else the cast
// described by the result map, else the present moment. The present chart is cast first in each
// case, so the later paths replace a chart already shown.
void JinKouChartPageState::initState(const QVariantMap& arguments, const QVariantMap& pageResult)
{
    m_isSiZhiRC = m_settings->isSiZhiRC();
    m_isSingle = m_settings->isSingle();
    m_questionText.clear();
    m_judgementText.clear();
    m_isNavigated = arguments.value("isNavigated").typeId() == QMetaType::Bool && arguments.value("isNavigated").toBool();
    m_case->start(arguments);
    m_index = intOf(arguments, "index").value_or(0);
    const QVariant handed = arguments.value("result");
    // A "result" among the arguments wins over pageResult, but only when it is a map.
    const QVariantMap result = handed.typeId() == QMetaType::QVariantMap ? handed.toMap() : pageResult;

    // A chart of the present moment first, with the options of a fresh page.
    castAt(m_castDate, pageCanShu(), 1, m_castType);

    if (m_case->caseId() != 0) {
        emit changed();
        loadCase();
        return;
    }

    // With nothing handed over, the chart of the present moment stays.
    if (result.isEmpty()) {
        emit changed();
        return;
    }
    // A refused map shows the empty chart beside its toast: the chart of the
    // present moment would pass for the cast asked for.
    const auto refuse = [this] {
        debugLog("金口诀: 起课参数无效");
        sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
        showEmptyChart();
    };
    const auto moment = momentOf(result.value("dateTime"));
    const auto flag = intOf(result, "flag");
    const auto type = intOf(result, "type");
    const QVariant canShuValue = result.value("canShu");
    if (!moment || !flag || !type || canShuValue.typeId() != QMetaType::QVariantMap) {
        refuse();
        return;
    }
    const QVariantMap canShu = canShuValue.toMap();
    const auto options = canShuOf(canShu, *type);
    // The options are read in two passes: canShuOf takes what the cast needs, restoreOptions what
    // the page keeps. restoreOptions has to succeed before the cast, because castAt takes the
    // ticks and the 地分 index from the members it sets.
    if (!options || !restoreOptions(canShu, *type)) {
        refuse();
        return;
    }
    // castAtRestoreDate goes back to this moment after steps earlier or later.
    m_restoreDate = *moment;
    if (!castAt(*moment, *options, *flag, *type))
        showEmptyChart(); // castAt has shown the toast
    emit changed();
}

// Reads the whole map into locals and assigns the members only once each value is known to be
// there, so a false return leaves the page's options untouched. Unlike canShuOf it demands sc and
// dry for any cast type.
bool JinKouChartPageState::restoreOptions(const QVariantMap& canShu, int type)
{
    const auto nm1 = boolOf(canShu, "isSelectedNm1");
    const auto nm2 = boolOf(canShu, "isSelectedNm2");
    const auto g1 = listOf(canShu, "guazhu1");
    const auto g2 = listOf(canShu, "guazhu2");
    const auto sc = intOf(canShu, "sc");
    const auto dry = listOf(canShu, "dry");
    const auto month = intOf(canShu, "monthWillIdx");
    const auto helpMode = intOf(canShu, "helpmanMode");
    const auto helpType = intOf(canShu, "helpmanType");
    const auto shehai = intOf(canShu, "shehai");
    const auto df = intOf(canShu, "dfIndex");
    static const char* const kPillarKeys[8] = {
        "selectedYearTianGanIndex", "selectedYearDiZhiIndex", "selectedMonthTianGanIndex",
        "selectedMonthDiZhiIndex",  "selectedDayTianGanIndex", "selectedDayDiZhiIndex",
        "selectedTimeTianGanIndex", "selectedTimeDiZhiIndex",
    };
    // Filled in key order: stem then branch for year, month, day and hour, eight numbers in all.
    QList<int> pillars;
    for (const char* key : kPillarKeys) {
        const auto v = intOf(canShu, key);
        if (!v)
            return false;
        pillars.append(*v);
    }
    if (!nm1 || !nm2 || !g1 || !g2 || !sc || !dry || !month || !helpMode || !helpType || !shehai || !df)
        return false;
    m_selectedNm[0] = *nm1;
    m_selectedNm[1] = *nm2;
    m_guazhu[0] = *g1;
    m_guazhu[1] = *g2;
    m_sc = *sc;
    m_dry = *dry;
    m_monthWillIdx = *month;
    m_castType = type;
    m_helpmanMode = *helpMode;
    m_helpmanType = *helpType;
    m_shehai = *shehai;
    m_givenPillars = pillars;
    m_dfIndex = *df;
    emit changed();
    return true;
}

// Casts from a moment and a map of options. The options serve this cast alone and are not stored
// as the page's own; the ticks, the 地分 index and the 年命 lists still come from the page.
bool JinKouChartPageState::castJinKou(const QVariant& date, const QVariantMap& canShu, int flag, int type)
{
    const auto moment = momentOf(date);
    const auto options = canShuOf(canShu, type);
    if (!moment || !options) {
        debugLog("金口诀: 起课参数不全");
        sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
        return false;
    }
    return castAt(*moment, *options, flag, type);
}

// On success it replaces the chart and then moves m_castDate and the cast type to match. On
// failure it shows the toast itself and returns false, so callers must not show a second one.
bool JinKouChartPageState::castAt(qint64 ms, const jinkou::JinKouCanShu& canShu, int flag, int type)
{
    if (!inChartRange(ms)) {
        debugLog("金口诀: 排盘失败, 时间超出范围 " + std::to_string(ms));
        sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
        return false;
    }
    jinkou::JinKouCastInput input;
    input.type = type;
    input.canShu = canShu;
    input.flag = flag;
    input.isSelectedNm1 = m_selectedNm[0];
    input.isSelectedNm2 = m_selectedNm[1];
    input.dfIndex = m_dfIndex;
    input.isJkjthValue = m_settings->isJkjthValue();
    // Carries the 年命 lists of the chart shown into the new one; with flag 0 this is what keeps a
    // shown person through a recast.
    input.nianMing1 = m_chart.nianMing1;
    input.nianMing2 = m_chart.nianMing2;
    try {
        // The assignment happens only if the cast returns, so an exception leaves the old chart,
        // date and type together.
        m_chart = jinkou::castJinKouAt(ms, calendar::ziHourModeForSetting(m_settings->isZiShi()), input);
    } catch (const std::exception& error) {
        // A moment the calendar cannot place (a step past 2099, a stored time
        // out of range): the chart shown stays whole.
        debugLog(std::string("金口诀: 排盘失败 ") + error.what());
        sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
        return false;
    }
    m_castDate = ms;
    setDataTypeText(m_chart.chartRecord);
    emit changed();
    return true;
}

// Sets the type and its caption from one record, so the two cannot drift apart.
void JinKouChartPageState::setDataTypeText(const jinkou::JinKouChartInput& record)
{
    m_castType = static_cast<int>(record.type);
    m_chart.dataTypeText = jinkou::dataTypeText(record.type);
    emit changed();
}

// Moves the choice to the cell of the page's 地分 index and works out the stars again, since they
// belong to the chosen position and not to the chart as a whole.
void JinKouChartPageState::selectChosenPosition()
{
    m_chart.chosenCell = jinkou::boardCellOf(m_dfIndex);
    // branchOfBoardCell gives a negative number for a centre cell; max turns that into branch 0,
    // so the index below is valid.
    const int branch = std::max(0, jinkou::branchOfBoardCell(m_chart.chosenCell));
    if (static_cast<std::size_t>(branch) < m_chart.defaultJkjList.size())
        m_chart.chosenPosition = m_chart.defaultJkjList[static_cast<std::size_t>(branch)];
    m_chart.shenSha = jinkou::computeShenSha(m_chart.baziList, m_castType, m_chart.chosenPosition);
    emit changed();
}

// Chooses the tapped cell's position and recomputes its stars and moving lines. m_dfIndex stays as
// it was, so the tap changes what is shown and not the options of the next cast.
void JinKouChartPageState::onPalaceTap(int cell)
{
    const int branch = jinkou::branchOfBoardCell(cell);
    debugLog("----Button Around!---" + std::to_string(cell) + "-" + std::to_string(branch));
    if (branch < 0 || static_cast<std::size_t>(branch) >= m_chart.defaultJkjList.size())
        return; // the centre cells take no tap
    m_chart.chosenCell = cell;
    m_chart.chosenPosition = m_chart.defaultJkjList[static_cast<std::size_t>(branch)];
    m_chart.shenSha = jinkou::computeShenSha(m_chart.baziList, m_castType, m_chart.chosenPosition);
    emit changed();
}

void JinKouChartPageState::toggleSingle()
{
    m_isSingle = !m_isSingle;
    // Stored as well as flipped, because initState reads the setting when a page opens.
    m_settings->setBoolValue(QStringLiteral("isSingle"), m_isSingle);
    emit changed();
}

void JinKouChartPageState::onCenterBoxTap()
{
    debugLog("----Button onCenterBox!");
    toggleSingle();
}

void JinKouChartPageState::onSinglePalaceTap()
{
    debugLog("----Button Single!---");
    toggleSingle();
}

void JinKouChartPageState::onMenuSingleTap() { toggleSingle(); }

void JinKouChartPageState::onPillarHeaderTap()
{
    const QStringList list = baziList();
    debugLog("-------baziListGz------:" + list.join(',').toStdString());
    // Matches a whole item, so a pillar list with 某 as one of its entries leaves the header mode
    // and its setting unchanged.
    if (list.contains(QStringLiteral("某")))
        return;
    m_isSiZhiRC = !m_isSiZhiRC;
    m_settings->setSiZhiRC(m_isSiZhiRC);
    emit changed();
}

// Gathers the page's options for initState, recast and loadRecord. sc and dry go in whatever the
// type, unlike in canShuOf, where they depend on it.
jinkou::JinKouCanShu JinKouChartPageState::pageCanShu() const
{
    jinkou::JinKouCanShu c;
    c.sc = m_sc;
    c.dry = toStd(m_dry);
    c.monthWillIdx = m_monthWillIdx;
    c.helpmanMode = m_helpmanMode;
    c.helpmanType = m_helpmanType;
    c.shehai = m_shehai;
    c.guazhu1 = toStd(m_guazhu[0]);
    c.guazhu2 = toStd(m_guazhu[1]);
    return c;
}

void JinKouChartPageState::recast(qint64 ms)
{
    // With both 年命 rows off, each row follows its tick again; with a row shown
    // the lists go in as they are, so the shown person gets the new 行年.
    const bool rowsOff = m_chart.nianMing1.empty() || m_chart.nianMing1.front().empty();
    const bool rowsOff2 = m_chart.nianMing2.empty() || m_chart.nianMing2.front().empty();
    // Flag 1 needs both rows off: if just the first row shows a person, the flag is 0 and both
    // lists go in unchanged. The result can be ignored, as a failed castAt has shown its toast and
    // kept the old chart.
    castAt(ms, pageCanShu(), rowsOff && rowsOff2 ? 1 : 0, m_castType);
}

// Steps from the moment of the last successful cast, so a refused step does not move the start.
// From 1900-01-01 01:00 the step reaches 1899-12-31 23:00, which castAt refuses.
void JinKouChartPageState::castEarlier() { recast(m_castDate - kTwoHours); }

void JinKouChartPageState::castLater() { recast(m_castDate + kTwoHours); }

void JinKouChartPageState::castAtRestoreDate()
{
    // With no moment stored, the present is taken once and kept, so later returns lead to the same
    // moment and not to a new "now".
    if (!m_restoreDate)
        m_restoreDate = presentMoment();
    recast(*m_restoreDate);
}

// Reports the present when no moment is stored, but does not store it, so the value moves on until
// castAtRestoreDate or a load fixes it.
qint64 JinKouChartPageState::restoreDate() const { return m_restoreDate.value_or(presentMoment()); }

// Collects what the page shows into one source for the text. The position and stars are those of
// the chosen cell, so a tap on another cell changes the copied text.
QString JinKouChartPageState::copyText() const
{
    JinKouCopySource s;
    s.castType = m_castType;
    s.dateCaption = lunarCaptionOf(m_castDate).toStdString();
    s.baziList = m_chart.baziList;
    s.monthWillIdx = m_monthWillIdx;
    s.dataTypeText = m_chart.dataTypeText;
    s.nianMing1 = m_chart.nianMing1;
    s.nianMing2 = m_chart.nianMing2;
    s.position = m_chart.chosenPosition;
    s.shenSha = m_chart.shenSha;
    s.question = m_questionText.toStdString();
    return QString::fromStdString(jinKouCopyText(s));
}

void JinKouChartPageState::copyJinKouText()
{
    if (!canCopy())
        return;
    // Built once, so the clipboard and the log receive the same text.
    const QString text = copyText();
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    sharedController<ToastService>()->show(QStringLiteral("复制成功"));
    debugLog("\r\n" + text.toStdString());
}

void JinKouChartPageState::loadCase() { m_case->load(); }

void JinKouChartPageState::saveCase() { m_case->save(); }

int JinKouChartPageState::caseId() const { return static_cast<int>(m_case->caseId()); }

bool JinKouChartPageState::canSave() const { return m_case->canSave(); }

bool JinKouChartPageState::caseLoading() const { return m_case->isLoading(); }

// Clears the chart but keeps m_castDate and the options, so a later step or recast still has a
// moment to start from. The empty baziList is what makes the caption and the header pillars go
// blank.
void JinKouChartPageState::showEmptyChart()
{
    m_chart = jinkou::JinKouChart{};
    m_chart.castDate = m_castDate;
    m_chart.chosenCell = 14;
    m_chart.nianMing1 = {"", "", ""};
    m_chart.nianMing2 = {"", "", ""};
    emit changed();
}

QVariantMap JinKouChartPageState::chartRecordMap() const { return toVariantMap(m_chart.chartRecord.toJson()); }

bool JinKouChartPageState::loadChartRecord(const QVariantMap& caseInfo)
{
    jinkou::JinKouChartInput record;
    try {
        // The map goes through JSON text into the record's own reader. Both parse and fromJson sit
        // inside the try, so broken text and a record that does not fit end in the same toast,
        // before any member has changed.
        const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(caseInfo)).toJson(QJsonDocument::Compact);
        record = jinkou::JinKouChartInput::fromJson(nlohmann::ordered_json::parse(json.toStdString()));
    } catch (const std::exception& error) {
        debugLog(std::string("金口诀: 案例记录无法读取 ") + error.what());
        sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
        return false;
    }
    return loadRecord(record);
}

// Puts a stored record's options on the page and casts it. Both the case binding and
// loadChartRecord come through here.
bool JinKouChartPageState::loadRecord(const jinkou::JinKouChartInput& record)
{
    const auto toQList = [](const std::vector<std::int64_t>& v) {
        QList<int> out;
        for (auto x : v)
            out.append(static_cast<int>(x));
        return out;
    };
    // Cast first on a copy of the options, so a record the calendar refuses
    // leaves the page as it was.
    const auto saved = std::make_tuple(m_monthWillIdx, m_helpmanMode, m_helpmanType, m_shehai, m_dry, m_sc,
                                       m_dfIndex, m_guazhu[0], m_guazhu[1], m_castType);
    // The members are set before the cast because pageCanShu and castAt read them; that is why a
    // failure has to put them back.
    m_monthWillIdx = static_cast<int>(record.yj);
    m_helpmanMode = static_cast<int>(record.guirenfun);
    m_helpmanType = static_cast<int>(record.guiren);
    m_shehai = static_cast<int>(record.shehai);
    m_dry = toQList(record.dry);
    m_sc = static_cast<int>(record.sc);
    m_dfIndex = static_cast<int>(record.df);
    m_guazhu[0] = toQList(record.guazhu1);
    m_guazhu[1] = toQList(record.guazhu2);
    m_castType = static_cast<int>(record.type);
    // Flag 0 hands the 年命 lists over as they are, without following the ticks.
    if (!castAt(record.time, pageCanShu(), 0, m_castType)) {
        // The order must match the make_tuple above entry by entry. Several neighbours are plain
        // ints, so a swapped pair would still compile and restore the wrong options.
        std::tie(m_monthWillIdx, m_helpmanMode, m_helpmanType, m_shehai, m_dry, m_sc, m_dfIndex, m_guazhu[0],
                 m_guazhu[1], m_castType) = saved;
        return false;
    }
    // Set only after the cast has succeeded, so a refused record does not change where
    // castAtRestoreDate leads.
    m_restoreDate = record.time;
    setDataTypeText(record);
    return true;
}

void JinKouChartPageState::setCaseId(int id) { m_case->setCaseId(id); }

void JinKouChartPageState::setIndex(int index)
{
    // An unchanged value sends no signal, so a view that writes back what it has just read does
    // not start another round of updates.
    if (index == m_index)
        return;
    m_index = index;
    emit changed();
}

void JinKouChartPageState::setQuestionText(const QString& text)
{
    if (text == m_questionText)
        return;
    m_questionText = text;
    emit changed();
}

void JinKouChartPageState::setJudgementText(const QString& text)
{
    if (text == m_judgementText)
        return;
    m_judgementText = text;
    emit changed();
}

QString JinKouChartPageState::dateCaption() const
{
    // The empty chart shows no date: the present's would pass for its cast.
    return m_chart.baziList.empty() ? QString() : lunarCaptionOf(m_castDate);
}

QStringList JinKouChartPageState::baziList() const { return toQt(m_chart.baziList); }

// With given pillars the chart's own list is shown, as those pillars do not come from the cast
// moment. For other types the list is worked out from m_castDate and the settings on each call.
QStringList JinKouChartPageState::headerPillars() const
{
    if (m_chart.baziList.empty())
        return {}; // no chart shown (a case that cannot be opened)
    if (m_castType == jinkou::kCastGivenPillars)
        return baziList();
    return toQt(pillarInfoOf(m_castDate, m_settings));
}

QString JinKouChartPageState::dataTypeText() const { return QString::fromStdString(m_chart.dataTypeText); }

QString JinKouChartPageState::fourGreatVoid() const { return QString::fromStdString(m_chart.fourGreatVoid); }

QString JinKouChartPageState::monthWillText() const { return qs(calendar::branchAt(m_monthWillIdx)); }

QStringList JinKouChartPageState::nianMing1() const { return toQt(m_chart.nianMing1); }

QStringList JinKouChartPageState::nianMing2() const { return toQt(m_chart.nianMing2); }

// Lists the sixteen board cells in cell order. A centre cell carries just the "centre" key; the
// others carry the position of their branch and the branch number, so the view can tell the two
// apart by key.
QVariantList JinKouChartPageState::cells() const
{
    QVariantList out;
    for (int cell = 0; cell < 16; ++cell) {
        const int branch = jinkou::branchOfBoardCell(cell);
        if (branch < 0) {
            out.append(QVariantMap{{"centre", true}});
            continue;
        }
        // With no positions, as on the empty chart, a default position supplies the same keys, so
        // the cell keeps its shape.
        QVariantMap map = static_cast<std::size_t>(branch) < m_chart.defaultJkjList.size()
            ? positionMap(m_chart.defaultJkjList[static_cast<std::size_t>(branch)])
            : positionMap({});
        map.insert("branch", branch);
        out.append(map);
    }
    return out;
}

QVariantMap JinKouChartPageState::chosenPosition() const { return positionMap(m_chart.chosenPosition); }

QStringList JinKouChartPageState::renSha() const { return toQt(m_chart.shenSha.renSha); }
QStringList JinKouChartPageState::guiSha() const { return toQt(m_chart.shenSha.guiSha); }
QStringList JinKouChartPageState::jiangSha() const { return toQt(m_chart.shenSha.jiangSha); }
QStringList JinKouChartPageState::diSha() const { return toQt(m_chart.shenSha.diSha); }
QStringList JinKouChartPageState::sanDong() const { return toQt(m_chart.shenSha.sanDong); }
QStringList JinKouChartPageState::wuDong() const { return toQt(m_chart.shenSha.wuDong); }

// Gives labelled rows in a fixed order and skips the empty ones, so the number of rows varies with
// the chosen position.
QVariantList JinKouChartPageState::starRows() const
{
    // Holds pointers to avoid copying the lists; they point into m_chart, which does not change
    // during the call.
    const std::pair<const char*, const std::vector<std::string>*> rows[6] = {
        {"人煞", &m_chart.shenSha.renSha},   {"贵煞", &m_chart.shenSha.guiSha}, {"将煞", &m_chart.shenSha.jiangSha},
        {"地煞", &m_chart.shenSha.diSha},    {"三动", &m_chart.shenSha.sanDong}, {"五动", &m_chart.shenSha.wuDong},
    };
    QVariantList out;
    for (const auto& [label, items] : rows)
        if (!items->empty())
            out.append(QVariantMap{{"label", QString::fromUtf8(label)}, {"items", toQt(*items)}});
    return out;
}

} // namespace ovantu::jinkoupages
