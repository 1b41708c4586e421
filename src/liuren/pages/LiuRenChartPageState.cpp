/*
 * Keeps the state of a chart page, from the parameters of the next cast to the lists the page
 * draws. Parameters arrive from the pickers, a handed map or a saved case; the last two pass
 * through range-checking setters. Casts go through castLiuRen, which replaces the chart only after
 * the engine has succeeded, and applyPlate then unpacks the plate into the lists that the cell and
 * copy methods read. The band's pillars (m_pick) and the pillars given to the cast (m_dry) are
 * separate, and two flags decide whether they follow the cast moment. initState sets the defaults
 * first, then applies a handed map, and loads a case last.
 */
#include "liuren/pages/LiuRenChartPageState.h"

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "calendar/CalendarError.h"
#include "calendar/DateTime.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"
#include "calendar/StemBranchTables.h"
#include "calendar/TrueSolarTime.h"
#include "kit/display/CastingMoment.h"
#include "liuren/LiuRenCasting.h"
#include "liuren/pages/LiuRenCopyText.h"
#include "liuren/pages/LiuRenPageSupport.h"
#include "liuren/pages/LiuRenSettings.h"
#include "service/CaseBinding.h"

#include <QClipboard>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>

#include <algorithm>

namespace ovantu::liurenpages {
namespace {

QStringList toQt(const std::vector<std::string>& list)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& s : list)
        out.append(QString::fromStdString(s));
    return out;
}

std::vector<std::string> toStd(const QStringList& list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const auto& s : list)
        out.push_back(s.toStdString());
    return out;
}

std::vector<int> toStd(const QList<int>& list) { return {list.begin(), list.end()}; }

// The view need not end in a null character, so its length is passed along.
QString branch(int i) { return QString::fromUtf8(calendar::branchAt(i).data(), calendar::branchAt(i).size()); }

// A missing or unreadable item counts as branch 0, so the result can always index a wheel or a
// table.
int branchIndex(const std::vector<std::string>& list, std::size_t i)
{
    return i < list.size() ? std::max(0, calendar::branchIndexOf(list[i])) : 0;
}

void toast(const QString& text) { sharedController<ToastService>()->show(text); }

const QString kCastFailed = QStringLiteral("排盘失败");

QList<int> intList(const QVariant& value)
{
    QList<int> out;
    for (const QVariant& v : value.toList()) {
        bool ok = false;
        const int i = v.toInt(&ok);
        // One item that is no number empties the list. Skipping it would move the later items into
        // wrong positions.
        if (!ok)
            return {};
        out.append(i);
    }
    return out;
}

bool inRange(int v, int low, int high) { return v >= low && v <= high; }

// Item 0 of both columns is the heading, shown while nothing is chosen. Genders 1..2 and birth
// branches 1..12 therefore index the lists without an offset.
const QStringList kGenderColumn{"性别", "男命", "女命"};
const QStringList kChoiceColumn{"本命", "子岁", "丑岁", "寅岁", "卯岁", "辰岁", "巳岁",
                                "午岁", "未岁", "申岁", "酉岁", "戌岁", "亥岁"};

} // namespace

void LiuRenChartPageState::setClockForTesting(std::function<qint64()> c)
{
    setPresentMomentClock(std::move(c));
}

LiuRenChartPageState::LiuRenChartPageState(QObject* parent)
    : QObject(parent)
    , m_settings(sharedController<SettingsController>())
    , m_moment(new kitdisplay::CastingMoment(this))
    , m_castDate(presentMoment())
{
    // The card's clock and m_castDate start from one reading of the present, so they cannot differ
    // by the time between two readings.
    m_moment->setClock(m_castDate);
    // A region chosen on any page moves the card's moment and its next cast.
    connect(m_moment, &kitdisplay::CastingMoment::changed, this, &LiuRenChartPageState::changed);
    // 早晚子时区分 changed in 功能设置, a date picked, 真时 switched on, a region
    // confirmed here or on another page: the band's 干支 are those its next
    // cast takes.
    connect(m_settings, &SharedController::updated, this, &LiuRenChartPageState::followCastMoment);
    // Qt calls directly connected slots in connection order, so the relay above runs first.
    // followCastMoment emits changed again only when the pillars text has moved.
    connect(m_moment, &kitdisplay::CastingMoment::changed, this, &LiuRenChartPageState::followCastMoment);
    // The callbacks let CaseBinding read and fill the page. They capture this, and m_case is
    // created as a child of the page, so it is deleted along with it.
    CaseRow row;
    row.dataType = 2;
    row.word = "liuren";
    row.chartRecord = [this] { return m_record.toJson(); };
    row.loadChart = [this](const nlohmann::ordered_json& caseInfo, const auto& log) {
        // A malformed case throws here, before anything on the page has changed. The log then gets
        // the record as it was understood, not the raw input.
        const auto record = liuren::LiuRenChartInput::fromJson(caseInfo);
        log(record.toJson());
        return loadRecord(record);
    };
    row.showEmptyChart = [this] { showEmptyChart(); };
    row.showsChart = [this] { return !m_emptyChart; };
    row.question = [this] { return m_questionText; };
    row.judgement = [this] { return m_notesText; };
    row.setTexts = [this](const QString& question, const QString& notes) { setCaseTexts(question, notes); };
    m_case = new CaseBinding(std::move(row), this);
    connect(m_case, &CaseBinding::changed, this, &LiuRenChartPageState::changed);
}

void LiuRenChartPageState::loadCase() { m_case->load(); }

void LiuRenChartPageState::saveCase() { m_case->save(); }

int LiuRenChartPageState::caseId() const { return static_cast<int>(m_case->caseId()); }

bool LiuRenChartPageState::canSave() const { return m_case->canSave(); }

bool LiuRenChartPageState::caseLoading() const { return m_case->isLoading(); }

// Clears the chart but not the parameters of the next cast: clock, options and m_dry stay. m_plate
// is emptied before applyPlate, which rebuilds the drawn lists from it.
void LiuRenChartPageState::showEmptyChart()
{
    m_plate = {};
    m_emptyChart = true;
    m_record = {};
    m_pillarInfo.clear();
    m_lessonTypeText.clear();
    m_castTypeText.clear();
    applyPlate();
    emit changed();
}

void LiuRenChartPageState::initState(const QVariantMap& arguments, const QVariantMap& ownMap)
{
    m_isNavigated = arguments.value("isNavigated", false).toBool();
    m_case->start(arguments);
    m_index = arguments.value("index", 0).toInt();
    m_dateText = paddedDateText(presentMoment());
    m_questionText.clear();
    m_notesText.clear();
    // These defaults come before the handed map is read, because applyHanded falls back on the
    // month general set here when the map has none.
    m_pillarInfo = toQt(pillarInfoOf(m_moment->clockMilliseconds(), m_settings));
    setMonthWillFromDate(m_moment->clockMilliseconds());
    pickOfCastMoment();
    // The cast handed over by the tab host: the route's "result", else the
    // page's own map (an in-place host may hand it as the arguments themselves).
    QVariantMap handed = arguments.value("result").toMap();
    if (handed.isEmpty())
        handed = ownMap;
    if (handed.isEmpty() && arguments.contains("canShu"))
        handed = arguments;
    // A refused map shows the empty chart beside its toast: a chart of the
    // present moment would pass for the cast asked for.
    if (handed.isEmpty()) {
        castLiuRen(1, 0);
    } else if (!applyHanded(handed)) {
        showEmptyChart();
        m_resultShown = true;
    }
    emit changed();
    // Runs last, so a case that loads replaces the chart made by the steps above.
    if (m_case->caseId() != 0)
        loadCase();
}

// Works as a transaction: the parameters are copied, the setters run until one refuses, and
// restore puts the copies back. The plate and record need no copy because castLiuRen does not
// touch them when it fails.
bool LiuRenChartPageState::applyHanded(const QVariantMap& result)
{
    // Nothing of a map the setters refuse stays on the page.
    struct Saved {
        qint64 clock;
        bool trueSolar;
        int monthWill, monthWillPicker, shehai, mode, table, sc;
        QList<int> dry, guazhu[2];
        int gender[2], choice[2];
        QStringList nianMing[2];
    } const saved{m_moment->clockMilliseconds(), m_moment->usesTrueSolar(), m_monthWillIdx, m_monthWillPickerIdx, m_shehai, m_helpmanMode,
                  m_helpmanType, m_sc, m_dry, {m_guazhu[0], m_guazhu[1]}, {m_guaZhuGender[0], m_guaZhuGender[1]},
                  {m_guaZhuChoice[0], m_guaZhuChoice[1]}, {m_nianMing[0], m_nianMing[1]}};
    // Kept apart from the other copies because setDry clears the flag on its way through the
    // chain.
    const bool dryIsPick = m_dryIsPick;
    const auto restore = [this, &saved, dryIsPick] {
        // The clock goes back before m_dry. A clock change can reach followCastMoment, which may
        // overwrite m_dry, so the saved list has to be written afterwards.
        m_moment->setClock(saved.clock);
        m_moment->setUsesTrueSolar(saved.trueSolar);
        m_monthWillIdx = saved.monthWill;
        m_monthWillPickerIdx = saved.monthWillPicker;
        m_shehai = saved.shehai;
        m_helpmanMode = saved.mode;
        m_helpmanType = saved.table;
        m_sc = saved.sc;
        m_dry = saved.dry;
        m_dryIsPick = dryIsPick;
        for (int row = 0; row < 2; ++row) {
            m_guazhu[row] = saved.guazhu[row];
            m_guaZhuGender[row] = saved.gender[row];
            m_guaZhuChoice[row] = saved.choice[row];
            m_nianMing[row] = saved.nianMing[row];
        }
    };
    const QVariantMap canShu = result.value("canShu").toMap();
    const int type = result.value("type").toInt();
    const QVariant when = result.value("dateTime", canShu.value("dateStr"));
    // The moment may arrive as a QDateTime or as a number of milliseconds since the epoch; both
    // continue as milliseconds.
    const qint64 moment = when.typeId() == QMetaType::QDateTime ? when.toDateTime().toMSecsSinceEpoch()
                                                                : when.toLongLong();
    const QList<int> dry8 = intList(canShu.value("dry"));
    const auto person = [](const QVariant& value) {
        // The input page's [gender, birth-year stem, birth-year branch] is the
        // chart's [gender, birth branch 1..12].
        const QList<int> p = intList(value);
        // {1, 0, 0}, a birth year 甲子, becomes {1, 1}. A list of any other length becomes {}, which
        // setPersons takes as no person.
        return p.size() == 3 ? QList<int>{p[0], p[2] + 1} : QList<int>{};
    };
    // The chain stops at the first refusal. dry8 holds four stem and branch pairs, of which setDry
    // wants the year, month and hour branches and the whole day pillar, so items 1, 3, 4, 5 and 7
    // are taken: {0, 0, 2, 2, 4, 4, 6, 6} gives {0, 2, 4, 4, 6}.
    const bool ok = inRange(type, 1, 3) && when.isValid() && setChartDate(moment)
        && setCastOptions(canShu.value("monthWillIdx", m_monthWillIdx).toInt(), canShu.value("shehai", 1).toInt(),
                          canShu.value("helpmanMode", 3).toInt(), canShu.value("helpmanType", 1).toInt())
        && setPersons(person(canShu.value("guazhu1")), person(canShu.value("guazhu2")))
        && (type != 2 || (dry8.size() == 8 && setDry({dry8[1], dry8[3], dry8[4], dry8[5], dry8[7]})))
        && (type != 3 || setLiveHour(canShu.value("sc").toInt()));
    if (!ok) {
        debugLog("六壬: 传来的排盘参数无效");
        restore();
        toast(kCastFailed);
        return false;
    }
    // castLiuRen has already shown its toast, so this path only puts the parameters back.
    if (!castLiuRen(type, m_sc)) {
        restore();
        return false;
    }
    // The 活时 field holds a number giving the handed hour (1 子 … 12 亥), so
    // 立即起课 casts the same chart again.
    if (type == 3)
        m_numberText = QString::number(m_sc + 1);
    // The band shows what was cast: the given pillars, or those of the moment.
    m_dateText = paddedDateText(moment);
    if (type == 2) {
        setPick(m_dry[0], m_dry[1], m_dry[2], m_dry[3], m_dry[4]);
        m_pillarsFollowMoment = false;
    } else {
        pickOfCastMoment(); // the handed moment, held without 真时
    }
    m_resultShown = true;
    return true;
}

// Sets the value for the cast and the picker's position together. castLiuRen may later move
// m_monthWillIdx alone, to the month general the cast reports.
void LiuRenChartPageState::setMonthWillFromDate(qint64 ms)
{
    const int general = liuren::monthGeneralOf(ms, pillarInfoOf(ms, m_settings), 1);
    m_monthWillIdx = std::clamp(general, 0, 11);
    m_monthWillPickerIdx = m_monthWillIdx;
    emit changed();
}

// Members are assigned only after the engine has returned, so each refusal leaves the previous
// chart and record whole. The options are passed on as they stand; their ranges are kept by the
// setters and pickers that store them.
bool LiuRenChartPageState::castLiuRen(int type, int sc)
{
    // The clock moment, with 真时 at the region as it is now.
    const auto moment = m_moment->castMilliseconds();
    // There is no moment while 真时 is on and the region cannot correct the clock.
    if (!moment || !isChartableMoment(*moment)) {
        debugLog("六壬: 起课时间超出范围");
        toast(kCastFailed);
        return false;
    }
    liuren::LiuRenCastInput input;
    input.type = type;
    input.sc = sc;
    input.dry = toStd(m_dry);
    input.monthWillIdx = m_monthWillIdx;
    input.shehai = m_shehai;
    input.helpmanMode = m_helpmanMode;
    input.helpmanType = m_helpmanType;
    input.querent1 = toStd(m_guazhu[0]);
    input.querent2 = toStd(m_guazhu[1]);
    liuren::LiuRenCast cast;
    try {
        cast = liuren::castLiuRenChartAt(*moment, calendar::ziHourModeForSetting(m_settings->isZiShi()), input);
    } catch (const std::exception& error) {
        debugLog(std::string("六壬: 起课失败 ") + error.what());
        toast(kCastFailed);
        return false; // the previous chart stays
    }
    // A live hour carries the five-rat stem of its branch (the engine's list).
    if (cast.pillars)
        m_pillarInfo = toQt(*cast.pillars);
    // Pillars and month general are optional in the result; where the cast gives none, the page's
    // own value stands.
    if (cast.monthGeneral)
        m_monthWillIdx = *cast.monthGeneral;
    // The moment of the chart on screen, with 真时 applied. It stays put when the clock is moved
    // afterwards, so the copied text and castDateText still describe this chart.
    m_castDate = *moment;
    m_plate = cast.plate;
    m_emptyChart = false;
    m_record = cast.record;
    for (int row = 0; row < 2; ++row) {
        const auto& yearOfLife = row == 0 ? cast.yearOfLife1 : cast.yearOfLife2;
        // Without a result the row keeps its text; setPersons and onReset are what blank it when a
        // person is removed.
        if (yearOfLife)
            m_nianMing[row] = QStringList{QString::fromStdString((*yearOfLife)[0]),
                                          QString::fromStdString((*yearOfLife)[1]),
                                          QString::fromStdString((*yearOfLife)[2])};
    }
    // The page's cast type follows the type in the record the engine returned, which is also what
    // a saved case will hold.
    setDataTypeText(m_record);
    applyPlate();
    emit changed();
    return true;
}

bool LiuRenChartPageState::setChartDate(qint64 ms)
{
    if (!isChartableMoment(ms))
        return false;
    holdClock(ms);
    emit changed();
    return true;
}

// The given moment is cast as it stands, so 真时 is switched off. confirmDate uses pickClock
// instead, to keep the correction on.
void LiuRenChartPageState::holdClock(qint64 ms)
{
    m_moment->setUsesTrueSolar(false);
    m_moment->setClock(ms);
}

bool LiuRenChartPageState::setCastType(int type)
{
    // The page uses 1 for the date row, 2 for given pillars, 3 for a live hour and 4 for a
    // confirmed date. applyHanded accepts only 1..3.
    if (!inRange(type, 1, 4))
        return false;
    m_castType = type;
    emit changed();
    return true;
}

bool LiuRenChartPageState::setDry(const QList<int>& dry)
{
    // [year branch, month branch, day stem, day branch, hour branch]; the day
    // pillar's stem and branch of equal parity.
    if (dry.size() != 5 || !inRange(dry[0], 0, 11) || !inRange(dry[1], 0, 11) || !inRange(dry[2], 0, 9)
        || !inRange(dry[3], 0, 11) || !inRange(dry[4], 0, 11) || dry[2] % 2 != dry[3] % 2)
        return false;
    m_dry = dry;
    // Marks the pillars as given, so followCastMoment does not replace them when the moment moves.
    m_dryIsPick = false;
    emit changed();
    return true;
}

bool LiuRenChartPageState::setLiveHour(int sc)
{
    if (!inRange(sc, 0, 11))
        return false;
    m_sc = sc;
    emit changed();
    return true;
}

// The four values are checked before the first is stored, so a refusal cannot leave a mixture of
// old and new options. The noble mode is limited to 1..3 here.
bool LiuRenChartPageState::setCastOptions(int monthWillIdx, int shehai, int helpmanMode, int helpmanType)
{
    if (!inRange(monthWillIdx, 0, 11) || !inRange(shehai, 1, 2) || !inRange(helpmanMode, 1, 3)
        || !inRange(helpmanType, 1, 2))
        return false;
    m_monthWillIdx = monthWillIdx;
    m_monthWillPickerIdx = monthWillIdx;
    m_shehai = shehai;
    m_helpmanMode = helpmanMode;
    m_helpmanType = helpmanType;
    emit changed();
    return true;
}

// An empty list means no person and is stored as zeros. Both lists are checked before either is
// stored. The age texts of a person who is given are filled by the next cast.
bool LiuRenChartPageState::setPersons(const QList<int>& person1, const QList<int>& person2)
{
    const auto valid = [](const QList<int>& p) {
        return p.isEmpty() || (p.size() == 2 && inRange(p[0], 1, 2) && inRange(p[1], 1, 12));
    };
    if (!valid(person1) || !valid(person2))
        return false;
    const QList<int>* persons[2] = {&person1, &person2};
    for (int row = 0; row < 2; ++row) {
        const QList<int>& p = *persons[row];
        m_guazhu[row] = p.isEmpty() ? QList<int>{0, 0, 0} : p;
        m_guaZhuGender[row] = p.value(0);
        m_guaZhuChoice[row] = p.value(1);
        if (p.isEmpty())
            m_nianMing[row] = QStringList{"", "", ""};
    }
    emit changed();
    return true;
}

void LiuRenChartPageState::setCaseTexts(const QString& question, const QString& notes)
{
    // left counts UTF-16 units, so a character outside the basic plane uses two of the 250 or 500.
    m_questionText = question.left(250);
    m_notesText = notes.left(500);
    emit changed();
}

void LiuRenChartPageState::setCaseId(int caseId) { m_case->setCaseId(caseId); }

bool LiuRenChartPageState::castCurrent()
{
    // The live hour matters for type 3 only, and is taken from m_sc, where onCastNow reads the
    // number field.
    if (!castLiuRen(m_castType, m_castType == 3 ? m_sc : 0))
        return false;
    m_resultShown = true;
    emit changed();
    return true;
}

// Feeds a saved record through the same setters as a handed map, so both obey one set of ranges,
// and then casts the chart anew from the stored parameters.
bool LiuRenChartPageState::loadRecord(const liuren::LiuRenChartInput& record)
{
    // Clamps before narrowing to int, so a huge value cannot wrap into a valid one: 4294967297
    // would narrow to 1, but becomes 1048576 here and is refused by the setters.
    const auto small = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -1, 1 << 20)); };
    QList<int> dry;
    for (auto v : record.dry)
        dry.append(small(v));
    QList<int> persons[2];
    for (int row = 0; row < 2; ++row)
        for (auto v : row == 0 ? record.guazhu1 : record.guazhu2)
            persons[row].append(small(v));
    // Records of older casts hold 0 for the noble fields: the page's own 3 and 1.
    const int mode = record.guirenfun == 0 ? 3 : small(record.guirenfun);
    const int table = record.guiren == 0 ? 1 : small(record.guiren);
    // A type 2 cast is made from these pillars, so an empty list must fail in setDry. For the
    // other types an empty list is skipped, while one that is present still has to be valid.
    const bool dryNeeded = record.type == 2;
    const qint64 previousClock = m_moment->clockMilliseconds();
    const bool previousTrueSolar = m_moment->usesTrueSolar();
    const int previousType = m_castType;
    const bool ok = setChartDate(record.time)
        && setCastType(small(record.type)) && (!dryNeeded || setDry(dry)) && (dry.isEmpty() || setDry(dry))
        && setLiveHour(small(record.sc)) && setCastOptions(small(record.yj), small(record.shehai), mode, table)
        && setPersons(persons[0], persons[1]) && castCurrent();
    // The cast is the last link of the chain, so on a refusal the earlier chart is still drawn,
    // and the clock, 真时 and the cast type return to their earlier values.
    if (!ok) {
        m_moment->setClock(previousClock);
        m_moment->setUsesTrueSolar(previousTrueSolar);
        m_castType = previousType;
        emit changed();
    } else if (dryNeeded) {
        // The band shows the case's given pillars, not those of its moment.
        setPick(m_dry[0], m_dry[1], m_dry[2], m_dry[3], m_dry[4]);
        m_pillarsFollowMoment = false;
        emit changed();
    }
    return ok;
}

void LiuRenChartPageState::setDataTypeText(const liuren::LiuRenChartInput& record)
{
    m_castType = static_cast<int>(record.type);
    m_castTypeText = QString::fromStdString(liuren::castTypeText(m_castType, static_cast<int>(record.sc)));
}

// The drawn lists are derived from m_plate and the readIsDunGan setting. They show the old state
// until this runs again, so it must follow each assignment of m_plate.
void LiuRenChartPageState::applyPlate()
{
    const auto fields = liuren::chartFieldsOf(m_plate, readIsDunGan());
    m_sanChuanLiuQin = toQt(fields.sanChuanLiuQin);
    m_sanChuanTianGan = toQt(fields.sanChuanTianGan);
    m_sanChuan = toQt(fields.sanChuan);
    m_sanChuanTianJiang = toQt(fields.sanChuanTianJiang);
    m_sanChuanKongTag = toQt(fields.sanChuanKongTag);
    m_siKeTianJiang = toQt(fields.siKeTianJiang);
    m_siKe = toQt(fields.siKe);
    m_tianPan = toQt(fields.tianPan);
    m_tianGan = toQt(fields.tianGan);
    m_tianJiang = toQt(fields.tianJiang);
    m_siKeTianGan = toQt(fields.siKeTianGan);
    m_lessonTypeText = QString::fromStdString(fields.lessonType);
}

// The namespace is needed: without it the name would find this member, which would call itself.
bool LiuRenChartPageState::readIsDunGan() const { return liurenpages::readIsDunGan(); }

void LiuRenChartPageState::onNumberFieldUsed()
{
    m_castType = 3;
}

// Numbers count hours from 1 (子) to 12 (亥) and wrap: 25 leaves 1 and gives index 0, while 24
// leaves 0, is read as 12 and gives index 11. The second modulo brings negative numbers into
// range. The index is stored in m_sc as well as returned.
int LiuRenChartPageState::liveHourBranchIndex(qint64 number)
{
    qint64 r = ((number % 12) + 12) % 12; // [0, 11]
    if (r == 0)
        r = 12;
    m_sc = static_cast<int>(r - 1);
    return m_sc;
}

void LiuRenChartPageState::onCastNow()
{
    debugLog("六壬: 立即起课 " + std::to_string(m_castType));
    // For a live hour the number field decides, not the m_sc left by an earlier cast. An empty
    // field stops here with its own message, before any cast.
    if (m_castType == 3) {
        if (m_numberText.isEmpty()) {
            toast(QStringLiteral("请输入活时"));
            return;
        }
        if (!castLiuRen(3, liveHourBranchIndex(m_numberText.toLongLong())))
            return;
    } else if (!castLiuRen(m_castType, 1)) {
        return;
    }
    m_resultShown = true;
    emit changed();
}

void LiuRenChartPageState::selectPillarsOfCastMoment()
{
    pickOfCastMoment();
    m_dry = {m_pick[0], m_pick[1], m_pick[2], m_pick[3], m_pick[4]};
    // While the band follows the moment, followCastMoment now renews m_dry too, until setDry
    // clears this flag.
    m_dryIsPick = true;
}

// Changes only the band's pillars and lets them follow the moment again. m_dry, which castLiuRen
// hands to the engine, is left to the callers.
void LiuRenChartPageState::pickOfCastMoment()
{
    // chartDate: the clock moment, or with 真时 its true solar time, as 立即起课
    // casts it.
    pickFrom(pillarInfoOf(chartDate(), m_settings));
    m_pillarsFollowMoment = true;
}

void LiuRenChartPageState::followCastMoment()
{
    // Pillars picked by hand, handed over or read from a case stay as they are.
    if (!m_pillarsFollowMoment)
        return;
    // Many moments share the same pillars, so the texts are compared and a move within one double
    // hour emits nothing.
    const QString before = m_dryText;
    pickOfCastMoment();
    if (m_dryIsPick)
        m_dry = {m_pick[0], m_pick[1], m_pick[2], m_pick[3], m_pick[4]};
    if (m_dryText != before)
        emit changed();
}

// The list alternates stems and branches from the year to the hour: items 1, 3, 5 and 7 are the
// branches and item 4 is the day stem. Missing or unreadable items become 0.
void LiuRenChartPageState::pickFrom(const std::vector<std::string>& list)
{
    setPick(branchIndex(list, 1), branchIndex(list, 3),
            list.size() > 4 ? std::max(0, calendar::stemIndexOf(list[4])) : 0, branchIndex(list, 5),
            branchIndex(list, 7));
}

// Writes the picks and their text together; a pick changed elsewhere would leave the band showing
// the old pillars.
void LiuRenChartPageState::setPick(int y, int m, int s, int b, int h)
{
    m_pick[0] = y;
    m_pick[1] = m;
    m_pick[2] = s;
    m_pick[3] = b;
    m_pick[4] = h;
    m_dryText = QString::fromStdString(givenPillarsText({y, m, s, b, h}));
}

void LiuRenChartPageState::onReset()
{
    // The page's own parameters go back to those of a new page; the region and
    // its correction rows are shared with the other pages and stay.
    m_resultShown = false;
    m_case->setCaseId(0);
    m_questionText.clear();
    m_notesText.clear();
    m_numberText.clear();
    // The clock goes back first, because the month general and the pillars below are worked out
    // from it.
    holdClock(presentMoment());
    m_castType = 1;
    m_shehai = 1;
    m_helpmanMode = 3;
    m_helpmanType = 1;
    m_sc = 0;
    setMonthWillFromDate(m_moment->clockMilliseconds());
    selectPillarsOfCastMoment();
    for (int row = 0; row < 2; ++row) {
        m_guazhu[row] = {0, 0, 0};
        m_nianMing[row] = QStringList{"", "", ""};
        m_guaZhuGender[row] = 0;
        m_guaZhuChoice[row] = 0;
    }
    emit changed();
}

// Reads the lists the page draws instead of the plate, so the copied text shows the same
// characters as the screen.
QString LiuRenChartPageState::copyText() const
{
    LiuRenCopySource s;
    s.castType = m_castType;
    s.chartDate = m_castDate; // the moment of the chart copied
    s.dry = toStd(m_dry);
    s.pillarInfo = toStd(m_pillarInfo);
    s.monthWillIdx = m_monthWillIdx;
    s.castTypeText = m_castTypeText.toStdString();
    s.nianMing1Texts = toStd(m_nianMing[0]);
    s.nianMing2Texts = toStd(m_nianMing[1]);
    s.tianJiang = toStd(m_tianJiang);
    s.tianGan = toStd(m_tianGan);
    s.tianPan = toStd(m_tianPan);
    s.siKe = toStd(m_siKe);
    s.siKeTianJiang = toStd(m_siKeTianJiang);
    s.sanChuanLiuQin = toStd(m_sanChuanLiuQin);
    s.sanChuanTianGan = toStd(m_sanChuanTianGan);
    s.sanChuan = toStd(m_sanChuan);
    s.sanChuanTianJiang = toStd(m_sanChuanTianJiang);
    s.sanChuanKongTag = toStd(m_sanChuanKongTag);
    s.lessonTypeText = m_lessonTypeText.toStdString();
    s.question = m_questionText.toStdString();
    return QString::fromStdString(liuRenCopyText(s));
}

void LiuRenChartPageState::copyLiuRenText()
{
    if (!canCopy())
        return;
    const QString text = copyText();
    debugLog("\r\n" + text.toStdString());
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    sharedController<ToastService>()->show(QStringLiteral("复制成功"));
}

void LiuRenChartPageState::onDateRowTapped() { m_castType = 1; }

void LiuRenChartPageState::confirmDate(qint64 ms, int mode)
{
    m_dateText = shortDateText(ms);
    // The 真时 choice stays: a confirmed region goes on correcting the new moment.
    m_moment->pickClock(ms);
    m_datePickerMode = mode;
    m_castType = 4;
    setMonthWillFromDate(ms);
    // Must come after pickClock, since the pillars are worked out from the moment m_moment holds.
    selectPillarsOfCastMoment();
    emit changed();
}

void LiuRenChartPageState::onPillarsRowTapped()
{
    m_castType = 2;
    // Takes over the pillars the band shows, so a cast right after the tap uses them without the
    // wheels being opened.
    m_dry = {m_pick[0], m_pick[1], m_pick[2], m_pick[3], m_pick[4]};
    m_dryIsPick = true;
}

void LiuRenChartPageState::confirmPillars(int y, int m, int s, int b, int h)
{
    // Wheel values are always in range; clamp a value from elsewhere.
    setPick(std::clamp(y, 0, 11), std::clamp(m, 0, 11), std::clamp(s, 0, 9), std::clamp(b, 0, 11),
            std::clamp(h, 0, 11));
    m_pillarsFollowMoment = false; // picked by hand: they stay until a date pick or 重置
    // m_dryIsPick can keep its value: followCastMoment returns before reading it while the pillars
    // do not follow the moment.
    m_dry = {m_pick[0], m_pick[1], m_pick[2], m_pick[3], m_pick[4]};
    emit changed();
}

void LiuRenChartPageState::confirmMonthWill(int i)
{
    m_monthWillPickerIdx = std::clamp(i, 0, 11);
    m_monthWillIdx = m_monthWillPickerIdx;
    emit changed();
}

// row counts from 1, and any other row is ignored. Gender and choice may be 0, the heading of
// their columns.
void LiuRenChartPageState::confirmGuaZhu(int row, int gender, int choice)
{
    if (row != 1 && row != 2)
        return;
    const int r = row - 1;
    m_guaZhuGender[r] = std::clamp(gender, 0, 2);
    m_guaZhuChoice[r] = std::clamp(choice, 0, 12);
    m_guazhu[r] = {m_guaZhuGender[r], m_guaZhuChoice[r]};
    // The age texts are worked out at once against the year branch of the chart on screen (item
    // 1), without waiting for a cast. With no pillars an empty text is passed, and with no result
    // the row is blanked.
    const auto list = toStd(m_pillarInfo);
    const auto yearOfLife =
        liuren::yearOfLifeRow(toStd(m_guazhu[r]), list.size() > 1 ? list[1] : std::string());
    m_nianMing[r] = yearOfLife ? QStringList{QString::fromStdString((*yearOfLife)[0]),
                                             QString::fromStdString((*yearOfLife)[1]),
                                             QString::fromStdString((*yearOfLife)[2])}
                               : QStringList{"", "", ""};
    emit changed();
}

void LiuRenChartPageState::onShehaiChanged(int value)
{
    if (value != 1 && value != 2)
        return;
    m_shehai = value;
    // The choice is saved to the settings, which setCastOptions does not do for a handed or stored
    // value. The chart on screen is not recast.
    saveShehaiType(m_settings, value);
    emit changed();
}

void LiuRenChartPageState::confirmRegion(const QStringList& selection)
{
    // A refused selection returns before 真时 is touched, so the correction is switched on only with
    // a region that was accepted.
    if (!m_moment->confirmRegion(selection))
        return;
    m_moment->setUsesTrueSolar(true);
    emit changed();
}

QStringList LiuRenChartPageState::currentRegion() const { return m_moment->region(); }

QString LiuRenChartPageState::regionText() const { return m_moment->regionText(); }

qint64 LiuRenChartPageState::chartDate() const
{
    // While the region cannot correct the clock moment the card shows that,
    // and a cast is refused.
    return m_moment->castMilliseconds().value_or(m_moment->clockMilliseconds());
}

qint64 LiuRenChartPageState::clockDate() const { return m_moment->clockMilliseconds(); }

qint64 LiuRenChartPageState::trueSolarDate() const
{
    const auto solar = m_moment->trueSolar();
    // Without a solar time the clock moment is given, cut to whole seconds: 12345 becomes 12000.
    return solar ? solar->milliseconds : m_moment->clockMilliseconds() / 1000 * 1000;
}

QVariantMap LiuRenChartPageState::chartRecordMap() const
{
    // The two JSON libraries share no types, so the record passes between them as text.
    // QVariantMap sorts by key, so the member order of toJson is lost.
    return QVariantMap(
        QJsonDocument::fromJson(QByteArray::fromStdString(m_record.toJson().dump())).object().toVariantMap());
}

QString LiuRenChartPageState::chartDateText() const { return QString::fromStdString(formatChartDate(chartDate())); }

// The empty chart leaves m_monthWillIdx set for the next cast, so the text has to be suppressed
// here.
QString LiuRenChartPageState::monthWillText() const { return m_emptyChart ? QString() : branch(m_monthWillIdx); }

QStringList LiuRenChartPageState::plateLines() const
{
    LiuRenCopySource s;
    s.tianJiang = toStd(m_tianJiang);
    s.tianGan = toStd(m_tianGan);
    s.tianPan = toStd(m_tianPan);
    s.siKe = toStd(m_siKe);
    s.siKeTianJiang = toStd(m_siKeTianJiang);
    s.sanChuanLiuQin = toStd(m_sanChuanLiuQin);
    s.sanChuanTianGan = toStd(m_sanChuanTianGan);
    s.sanChuan = toStd(m_sanChuan);
    s.sanChuanTianJiang = toStd(m_sanChuanTianJiang);
    s.sanChuanKongTag = toStd(m_sanChuanKongTag);
    return toQt(plateBlockLines(s));
}

namespace {

const QString kBlankCell = QStringLiteral("\u3000");

QVariantMap cell(const QString& text, int role)
{
    // An empty text becomes the wide blank with role 0, so a missing item still fills its square.
    return QVariantMap{{"t", text.isEmpty() ? kBlankCell : text}, {"r", text.isEmpty() ? 0 : role}};
}

// A block of rows × columns blank cells.
QVariantList blankBlock(int rows, int columns)
{
    QVariantList out;
    for (int i = 0; i < rows * columns; ++i)
        out.append(cell(QString(), 0));
    return out;
}

} // namespace

QVariantList LiuRenChartPageState::palaceCells() const
{
    // Inner, middle and outer ring of each earth position (子 = 0), as
    // (row, column) from 1 at the top left of the 8 × 8 square.
    struct Place { int inner[2], middle[2], outer[2]; };
    static constexpr Place places[12] = {
        {{6, 5}, {7, 5}, {8, 5}}, {{6, 4}, {7, 4}, {8, 4}}, {{6, 3}, {7, 3}, {8, 3}}, {{5, 3}, {5, 2}, {5, 1}},
        {{4, 3}, {4, 2}, {4, 1}}, {{3, 3}, {2, 3}, {1, 3}}, {{3, 4}, {2, 4}, {1, 4}}, {{3, 5}, {2, 5}, {1, 5}},
        {{3, 6}, {2, 6}, {1, 6}}, {{4, 6}, {4, 7}, {4, 8}}, {{5, 6}, {5, 7}, {5, 8}}, {{6, 6}, {7, 6}, {8, 6}},
    };
    QVariantList out = blankBlock(8, 8);
    const auto put = [&out](const int at[2], const QString& text, int role) {
        // Turns a place counted from 1 into an index of the row-by-row list: the inner cell of 子
        // at (6, 5) is 5 * 8 + 4 = 44.
        out[(at[0] - 1) * 8 + (at[1] - 1)] = cell(text, role);
    };
    for (int p = 0; p < 12; ++p) {
        // value() gives an empty text past the end of a list, so an empty chart comes out as blank
        // squares.
        put(places[p].inner, m_tianPan.value(p), BoldCell);
        put(places[p].middle, m_tianGan.value(p), GreyCell);
        put(places[p].outer, m_tianJiang.value(p), SpiritCell);
    }
    return out;
}

QVariantList LiuRenChartPageState::lessonCells() const
{
    // Columns from the left: lessons 4, 3, 2, 1; rows 3 spirits, 4 uppers, 5 lowers.
    QVariantList out = blankBlock(8, 4);
    for (int c = 0; c < 4; ++c) {
        // Lessons run from right to left: column 3 is lesson 0, whose lower is siKe item 0, the
        // day stem, drawn grey; column 0 is lesson 3, with items 6 and 7.
        const int lesson = 3 - c; // [0, 3]
        out[2 * 4 + c] = cell(m_siKeTianJiang.value(lesson), SpiritCell);
        out[3 * 4 + c] = cell(m_siKe.value(2 * lesson + 1), BoldCell);
        out[4 * 4 + c] = cell(m_siKe.value(2 * lesson), lesson == 0 ? GreyCell : BoldCell);
    }
    return out;
}

QVariantList LiuRenChartPageState::transmissionCells() const
{
    QVariantList out = blankBlock(8, 5);
    for (int i = 0; i < 3; ++i) {
        // The transmissions fill the third to fifth of eight rows, level with the rows of
        // lessonCells, and start at items 10, 15 and 20.
        const int row = (2 + i) * 5;
        out[row + 0] = cell(m_sanChuanLiuQin.value(i), GreyCell);
        out[row + 1] = cell(m_sanChuanTianGan.value(i), GreyCell);
        out[row + 2] = cell(m_sanChuan.value(i), BoldCell);
        out[row + 3] = cell(m_sanChuanTianJiang.value(i), TransmissionSpiritCell);
        out[row + 4] = cell(m_sanChuanKongTag.value(i), VoidTagCell);
    }
    return out;
}

QStringList LiuRenChartPageState::pillarPairs() const
{
    QStringList out;
    // Gives four texts whatever the length of the list; missing items join as empty texts. The day
    // pillar is p = 2, from items 4 and 5.
    for (int p = 0; p < 4; ++p)
        out << m_pillarInfo.value(2 * p) + m_pillarInfo.value(2 * p + 1);
    return out;
}

QString LiuRenChartPageState::castDateText() const
{
    // A chart of given pillars has no date to show. The type is read from the record because
    // m_castType already changes when a row is tapped, before anything is cast.
    if (m_emptyChart || m_record.type == 2)
        return {};
    return QString::fromStdString(formatChartDate(m_castDate));
}

QString LiuRenChartPageState::lessonKey() const { return QString::fromStdString(liuren::lessonKey(m_plate)); }

QString LiuRenChartPageState::guaZhuText(int row) const
{
    // row is 0 or 1 here, an array index, where confirmGuaZhu takes 1 or 2.
    return kGenderColumn.value(m_guaZhuGender[row]) + QLatin1Char(' ') + kChoiceColumn.value(m_guaZhuChoice[row]);
}

void LiuRenChartPageState::setNumberText(const QString& text)
{
    // An unchanged text emits nothing, which keeps a field bound to this value in both directions
    // from looping. The two setters below do the same.
    if (text == m_numberText)
        return;
    m_numberText = text;
    emit changed();
}

void LiuRenChartPageState::setQuestionText(const QString& text)
{
    if (text == m_questionText)
        return;
    m_questionText = text;
    emit changed();
}

void LiuRenChartPageState::setNotesText(const QString& text)
{
    if (text == m_notesText)
        return;
    m_notesText = text;
    emit changed();
}

} // namespace ovantu::liurenpages
