/*
 * Holds the choices made on the input page and turns them into one cast map, sent by the cast
 * signal. Taps and pickers go through the confirm and change methods, which check their input,
 * update the fields and emit changed. The clock moment, region and 真时 choice live in the
 * CastingMoment helper, while the noble mode and month general rule come from the settings.
 * initState fills the month general, pillars and di-fen from the moment taken at construction, and
 * reset does so from a fresh one. onCast reads the settings again, fixes the moment and packs
 * everything.
 */
#include "jinkou/pages/JinKouInputPageState.h"

#include "base/DebugLog.h"
#include "calendar/StemBranchTables.h"
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "jinkou/pages/JinKouPageSupport.h"
#include "kit/display/CastingMoment.h"
#include "liuren/LiuRenCasting.h"
#include "service/BijiController.h"
#include "service/UserSessionController.h"
#include "service/TagsController.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>

namespace ovantu::jinkoupages {
namespace {

// Null means that the global generator is used; the pointer is borrowed, so a generator set here
// must outlive its use.
QRandomGenerator*& randomGenerator()
{
    static QRandomGenerator* generator = nullptr;
    return generator;
}

// First birth year of the year wheel (row 0).
constexpr int kFirstNatalYear = 1901;

// Same order as m_pillars: stems at even places, branches at odd ones, from year to hour. onCast
// pairs the two by index.
const char* const kPillarKeys[8] = {
    "selectedYearTianGanIndex", "selectedYearDiZhiIndex", "selectedMonthTianGanIndex", "selectedMonthDiZhiIndex",
    "selectedDayTianGanIndex",  "selectedDayDiZhiIndex",  "selectedTimeTianGanIndex",  "selectedTimeDiZhiIndex",
};

bool isBranch(int i) { return i >= 0 && i < 12; }

} // namespace

void JinKouInputPageState::setClockForTesting(std::function<qint64()> c) { setPresentMomentClock(std::move(c)); }

void JinKouInputPageState::setRandomGeneratorForTesting(QRandomGenerator* generator)
{
    randomGenerator() = generator;
}

const QStringList& JinKouInputPageState::castMapKeys()
{
    static const QStringList keys{"dateTime", "canShu", "flag", "type"};
    return keys;
}

// Names the twenty keys onCast puts into canShu: eleven options, eight pillar indexes and dfIndex.
// A key added in one place must be added in the other.
const QStringList& JinKouInputPageState::canShuKeys()
{
    static const QStringList keys = [] {
        QStringList k{"sc", "dry", "dateStr", "monthWillIdx", "helpmanMode", "helpmanType", "shehai",
                      "guazhu1", "guazhu2", "isSelectedNm1", "isSelectedNm2"};
        for (const char* key : kPillarKeys)
            k << QString::fromLatin1(key);
        k << "dfIndex";
        return k;
    }();
    return keys;
}

JinKouInputPageState::JinKouInputPageState(QObject* parent)
    : QObject(parent)
    , m_base(sharedController<BaseController>())
    , m_settings(sharedController<SettingsController>())
    , m_session(sharedController<UserSessionController>())
    , m_moment(new kitdisplay::CastingMoment(this))
    , m_castDateTime(presentMoment())
{
    sharedController<TagsController>(); // for the case library; not kept
    sharedController<BijiController>();
    m_moment->setClock(m_castDateTime);
    // A region chosen on any page moves the 真时 row and the next cast.
    connect(m_moment, &kitdisplay::CastingMoment::changed, this, &JinKouInputPageState::changed);
    m_moment->followStoredChoice();
    // A settings change made anywhere refreshes the noble mode and, unless it was picked by hand,
    // the month general.
    connect(m_settings, &SharedController::updated, this, [this] {
        readCastSettings();
        emit changed();
    });
}

// Recomputes the month general only while a moment is remembered. confirmMonthGeneral clears that
// moment, so a choice made by hand survives both settings updates and the call in onCast.
void JinKouInputPageState::readCastSettings()
{
    m_helpmanMode = m_settings->guirenFunType();
    if (m_monthWillMoment)
        updateMonthGeneral(*m_monthWillMoment);
}

int JinKouInputPageState::sunTimeRadioVal() const { return m_moment->storedChoice(); }

qint64 JinKouInputPageState::selectDateTimeValue() const { return m_moment->clockMilliseconds(); }

qint64 JinKouInputPageState::trueSolarDate() const
{
    return m_moment->trueSolarRowMilliseconds();
}

void JinKouInputPageState::initState()
{
    readCastSettings();
    m_selectDateTime = formatMoment(presentMoment(), "yyyy-MM-dd HH:mm");
    updateMonthGeneral(m_castDateTime);
    pillarsFrom(m_castDateTime);
    // The di-fen starts as the hour branch, so the pillars must be filled first.
    m_dfIndex = m_pillars[7];
    emit changed();
}

void JinKouInputPageState::updateMonthGeneral(qint64 ms)
{
    // Stored before the checks, so a moment that yields nothing now is tried again at the next
    // settings update. Until then the previous month general stays.
    m_monthWillMoment = ms;
    const int rule = m_settings->isJkjhjValue();
    if (rule < 0 || rule > 2)
        return;
    const auto list = pillarInfoOf(ms, m_settings);
    if (list.empty())
        return;
    const int general = liuren::monthGeneralOf(ms, list, rule);
    if (!isBranch(general))
        return;
    m_monthWillIdx = general;
    m_monthWillWheelIndex = general;
    emit changed();
}

// Fewer than eight texts leave the pillars as they were; a text with a negative lookup index
// becomes 0, which keeps the slots usable as indexes.
void JinKouInputPageState::pillarsFrom(qint64 ms)
{
    const auto list = pillarInfoOf(ms, m_settings);
    if (list.size() < 8)
        return;
    for (int i = 0; i < 8; ++i) {
        const int index = i % 2 == 0 ? calendar::stemIndexOf(list[i]) : calendar::branchIndexOf(list[i]);
        m_pillars[i] = std::max(0, index);
    }
}

void JinKouInputPageState::onTabChanged(int mode)
{
    if (mode < 0 || mode > 2 || mode == m_inputMode)
        return;
    m_inputMode = mode;
    emit changed();
}

// Moves the clock and takes the month general from the picked moment, replacing one chosen by
// hand. The pillars and the di-fen stay as they are.
void JinKouInputPageState::confirmDate(qint64 ms, int calendar)
{
    m_selectDateTime = shortDateText(ms);
    m_moment->pickClock(ms);
    m_datePickerMode = calendar == 1 ? 1 : 0;
    updateMonthGeneral(ms);
    emit changed();
}

void JinKouInputPageState::confirmRegion(const QStringList& selection)
{
    // A region without a numeric longitude, or a correction leaving the
    // calendar's range, changes nothing.
    (void)m_moment->confirmRegion(selection);
}

void JinKouInputPageState::onSunTimeChanged(int value)
{
    if (value == sunTimeRadioVal())
        return;
    m_moment->storeChoice(value);
    emit changed();
}

// Accepts only pairs found in the sixty-cycle, where stem and branch have equal parity: 甲 (0) with
// 子 (0) passes, 甲 with 丑 (1) is refused. A new year or day pillar also overwrites the month or
// hour pillar, since their stems depend on it; a month or hour pick changes only its own pair.
bool JinKouInputPageState::confirmPillar(int pillar, int stemRow, int branchRow)
{
    const int stem = stemRow - 1;     // [0, 9] off the placeholder row
    const int branch = branchRow - 1; // [0, 11]
    if (pillar < 0 || pillar > 3 || stem < 0 || stem > 9 || !isBranch(branch) || stem % 2 != branch % 2)
        return false;
    m_pillars[2 * pillar] = stem;
    m_pillars[2 * pillar + 1] = branch;
    if (pillar == 0) {
        // Five tigers: the month of 寅 in the year stem's group (甲己 丙寅 … 戊癸 甲寅).
        m_pillars[2] = (stem % 5 * 2 + 2) % 10;
        m_pillars[3] = 2;
    } else if (pillar == 2) {
        // Five rats: the hour of 子 in the day stem's group (甲己 甲子 … 戊癸 壬子).
        m_pillars[6] = stem % 5 * 2;
        m_pillars[7] = 0;
    }
    emit changed();
    return true;
}

void JinKouInputPageState::confirmMonthGeneral(int branch)
{
    if (!isBranch(branch))
        return;
    m_monthWillIdx = branch;
    m_monthWillWheelIndex = branch;
    m_monthWillMoment.reset(); // the choice holds until a date pick or 重置
    emit changed();
}

void JinKouInputPageState::confirmDiFen(int branch)
{
    if (!isBranch(branch))
        return;
    m_diFenWheelIndex = branch;
    m_dfIndex = branch;
    emit changed();
}

// Sets the di-fen but leaves the wheel row at the last confirmed branch.
void JinKouInputPageState::pickRandomDiFen()
{
    QRandomGenerator* generator = randomGenerator() ? randomGenerator() : QRandomGenerator::global();
    m_dfIndex = static_cast<int>(generator->bounded(12)); // [0, 11]
    emit changed();
}

// person is 1 or 2, and rows 0 to 199 stand for the years 1901 to 2100. The result is kept even
// while the person is unticked; onCast decides whether it is sent.
void JinKouInputPageState::confirmNatalYear(int person, int genderRow, int yearRow)
{
    if ((person != 1 && person != 2) || genderRow < 0 || genderRow > 1 || yearRow < 0 || yearRow > 199)
        return;
    const int p = person - 1;
    m_natalGender[p] = genderRow;
    m_natalYear[p] = yearRow;
    // Sixty-cycle position of the birth year: 1984 is 甲子.
    const int cycle = ((kFirstNatalYear + yearRow - 1984) % 60 + 60) % 60; // [0, 59]
    m_guazhu[p] = {genderRow + 1, cycle % 10, cycle % 12};
    emit changed();
}

void JinKouInputPageState::onNatalTicked(int person, bool ticked)
{
    if (person != 1 && person != 2)
        return;
    m_selectedNm[person - 1] = ticked;
    emit changed();
}

// The value must also reach the settings, because readCastSettings overwrites m_helpmanMode from
// there before each cast.
void JinKouInputPageState::onNobleChanged(int value)
{
    if (value < 1 || value > 3)
        return;
    m_helpmanMode = value;
    m_settings->setIntValue(QStringLiteral("guirenFunType"), value);
    emit changed();
}

// Keeps the branch in m_sc as well, which onCast sends beside dfIndex.
int JinKouInputPageState::numberToDiFen(qint64 number)
{
    m_sc = liuren::branchOfNumber(number);
    return m_sc;
}

// Keeps the first five ASCII digits and drops the rest, so "12a3456" becomes 12345. The cap also
// means the conversion to a number cannot overflow.
bool JinKouInputPageState::confirmNumber(const QString& digits)
{
    QString kept;
    for (QChar c : digits)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && kept.size() < 5)
            kept.append(c);
    // Written back so that the field shows the digits actually used.
    m_numberText = kept;
    if (kept.isEmpty()) {
        sharedController<ToastService>()->show(QStringLiteral("请输入数字"));
        emit changed();
        return false;
    }
    m_dfIndex = numberToDiFen(kept.toLongLong());
    m_numberConfirmed = true;
    emit changed();
    sharedController<ToastService>()->show(QStringLiteral("地分：") + diFenText());
    return true;
}

// Returns the clock, month general, pillars and di-fen to the present moment. The input mode,
// number and birth years are not touched.
void JinKouInputPageState::reset()
{
    const qint64 now = presentMoment();
    m_castDateTime = now;
    m_moment->setClock(now);
    m_selectDateTime = formatMoment(now, "yyyy-MM-dd HH:mm");
    updateMonthGeneral(m_castDateTime);
    pillarsFrom(m_castDateTime);
    m_dfIndex = m_pillars[7];
    emit changed();
}

// Each check that fails returns before the signal, so a cast is sent only with a login, a
// confirmed number in mode 2 and a usable moment.
void JinKouInputPageState::onCast()
{
    if (!m_session->isLoggedIn()) {
        m_base->showLoginRequiredDialog();
        return;
    }
    // Done before the map is built, so the noble mode and month general in it follow the current
    // settings.
    readCastSettings();
    // 报数 casts the hour of a confirmed number; without one it casts nothing.
    if (m_inputMode == 2 && !m_numberConfirmed) {
        sharedController<ToastService>()->show(QStringLiteral("请输入数字"));
        return;
    }
    // The clock moment, with 真时 at the region as it is now; a radio value
    // of neither row keeps the moment of the last cast or 重置.
    if (sunTimeRadioVal() == 0 || sunTimeRadioVal() == 1) {
        const auto moment = m_moment->castMilliseconds();
        if (!moment) {
            // No true solar moment for this clock moment and region: no cast.
            sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
            return;
        }
        m_castDateTime = *moment;
    }
    // Only 干支 mode takes a new copy of the pillars; the other modes send the list as it last
    // stood.
    if (m_inputMode == 1)
        m_dry = m_pillars;
    // The fixed +8 hour offset gives the same wall-clock reading whatever zone the device is set
    // to.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(m_castDateTime, QTimeZone(8 * 3600));
    // An unticked person is sent as an empty list, though the year stays stored on the page.
    QVariantMap canShu{
        {"sc", m_sc},
        {"dry", toVariantList(m_dry)},
        {"dateStr", moment},
        {"monthWillIdx", m_monthWillIdx},
        {"helpmanMode", m_helpmanMode},
        {"helpmanType", helpmanType()},
        {"shehai", shehai()},
        {"guazhu1", m_selectedNm[0] ? toVariantList(m_guazhu[0]) : QVariantList()},
        {"guazhu2", m_selectedNm[1] ? toVariantList(m_guazhu[1]) : QVariantList()},
        {"isSelectedNm1", m_selectedNm[0]},
        {"isSelectedNm2", m_selectedNm[1]},
        {"dfIndex", m_dfIndex},
    };
    for (int i = 0; i < 8; ++i)
        canShu.insert(QString::fromLatin1(kPillarKeys[i]), m_pillars[i]);
    debugLog("----金口诀排盘----" + std::to_string(m_inputMode));
    emit changed();
    // Input modes 0, 1, 2 become types 1 时间, 2 干支, 3 报数.
    emit cast(QVariantMap{{"dateTime", moment}, {"canShu", canShu}, {"flag", 1}, {"type", m_inputMode + 1}});
}

// Stores typing unfiltered and leaves the di-fen alone; confirmNumber does both the filtering and
// the conversion. Equal text returns early, so a bound field does not set off another change.
void JinKouInputPageState::setNumberText(const QString& text)
{
    if (text == m_numberText)
        return;
    m_numberText = text;
    emit changed();
}

QStringList JinKouInputPageState::pillarStems() const
{
    QStringList out;
    for (int p = 0; p < 4; ++p)
        out << qs(calendar::stemAt(m_pillars[2 * p]));
    return out;
}

QStringList JinKouInputPageState::pillarBranches() const
{
    QStringList out;
    for (int p = 0; p < 4; ++p)
        out << qs(calendar::branchAt(m_pillars[2 * p + 1]));
    return out;
}

// Describes the clock moment as picked, without the 真时 correction.
QString JinKouInputPageState::dateCaption() const { return lunarCaptionOf(selectDateTimeValue()); }

QString JinKouInputPageState::trueSolarText() const
{
    return m_moment->trueSolarRowText();
}

QString JinKouInputPageState::monthWillText() const { return qs(calendar::branchAt(m_monthWillIdx)); }

QString JinKouInputPageState::diFenText() const { return qs(calendar::branchAt(m_dfIndex)); }

// person indexes the arrays directly and must be 0 or 1, unlike the 1 or 2 taken by
// confirmNatalYear. The cycle formula must match the one there, or the label would differ from the
// pillar sent: row 83 is 1984, cycle 0, 甲子.
QString JinKouInputPageState::natalText(int person) const
{
    const int cycle = ((kFirstNatalYear + m_natalYear[person] - 1984) % 60 + 60) % 60; // [0, 59]
    return (m_natalGender[person] == 0 ? QStringLiteral("男命") : QStringLiteral("女命")) + QStringLiteral("   ")
        + qs(calendar::stemAt(cycle % 10)) + qs(calendar::branchAt(cycle % 12));
}

} // namespace ovantu::jinkoupages
