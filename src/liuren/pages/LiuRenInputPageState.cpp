/*
 * Holds what the user enters for a cast and sends it out as one map. initState fills the page from
 * the settings and the present moment; the picker and radio handlers then change their own fields,
 * and the properties share changed as their notifier. The month general follows a remembered
 * moment until the user picks one by hand, and a date pick or a reset ties it to a moment again.
 * onCastLiuRen checks login, number and moment in that order before it emits cast. The clock
 * itself is held by CastingMoment.
 */
#include "liuren/pages/LiuRenInputPageState.h"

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
#include "kit/display/models/ChartComponents.h"
#include "kit/display/CastingMoment.h"
#include "liuren/LiuRenCasting.h"
#include "liuren/pages/LiuRenPageSupport.h"
#include "liuren/pages/LiuRenSettings.h"
#include "service/BijiController.h"
#include "service/UserSessionController.h"

#include <QDateTime>
#include <QTimeZone>
#include <QRandomGenerator>

#include <algorithm>

namespace ovantu::liurenpages {
namespace {

// The length is passed along because a string_view need not end in a null character; it counts
// bytes, not characters.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// First-month stem of a year stem (甲己 丙, 乙庚 戊, 丙辛 庚, 丁壬 壬, 戊癸 甲) and
// the 子-hour stem of a day stem (甲己 甲, 乙庚 丙, 丙辛 戊, 丁壬 庚, 戊癸 壬).
int firstMonthStem(int yearStem) { return (yearStem % 5 * 2 + 2) % 10; }
// Stems five apart share a result: 丁 (3) and 壬 (8) both give 3 * 2 = 6, 庚.
int ratHourStem(int dayStem) { return dayStem % 5 * 2; }

QVariantList toVariant(const QList<int>& list)
{
    QVariantList out;
    for (int v : list)
        out.append(v);
    return out;
}

// First birth year of the year wheel (position 0).
constexpr int kFirstNatalYear = 1901;

// What the number field can hold: the digits 0-9 of `text`, at most five.
QString numberDigits(const QString& text)
{
    // Other characters are skipped rather than ending the scan, so "1a23456" gives "12345".
    // Full-width digits fall outside the range and are dropped as well.
    QString kept;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && kept.size() < 5)
            kept.append(c);
    }
    return kept;
}

} // namespace

void LiuRenInputPageState::setClockForTesting(std::function<qint64()> c)
{
    setPresentMomentClock(std::move(c));
}

LiuRenInputPageState::LiuRenInputPageState(QObject* parent)
    : QObject(parent)
    , m_base(sharedController<BaseController>())
    , m_settings(sharedController<SettingsController>())
    , m_session(sharedController<UserSessionController>())
    , m_moment(new kitdisplay::CastingMoment(this))
    , m_castDate(presentMoment())
{
    sharedController<BijiController>();
    // The clock is set before the connection below is made, so this call does not reach the page's
    // changed signal.
    m_moment->setClock(m_castDate);
    // A region chosen on any page moves the 真时 row and the next cast.
    connect(m_moment, &kitdisplay::CastingMoment::changed, this, &LiuRenInputPageState::changed);
    m_moment->followStoredChoice();
    // With this as the context object, Qt drops the connection when the page state is destroyed,
    // so the lambda cannot run on a deleted object.
    connect(m_settings, &SharedController::updated, this, [this] {
        readCastSettings();
        emit changed();
    });
}

void LiuRenInputPageState::readCastSettings()
{
    m_shehai = readShehaiType();
    m_helpmanType = readGuirenType();
    m_helpmanMode = m_settings->guirenFunType();
    // The moment is unset after a pick by hand, so a settings change then leaves the picked month
    // general alone.
    if (m_monthWillMoment)
        updateMonthWill(*m_monthWillMoment);
}

void LiuRenInputPageState::initState()
{
    m_dateText = paddedDateText(presentMoment());
    readCastSettings();
    updateMonthWill(m_castDate);
    pillarsFromMoment(m_castDate);
    (void)readLiuRenStyleVal(); // read once; nothing here depends on it
    emit changed();
}

void LiuRenInputPageState::updateMonthWill(qint64 ms)
{
    // The moment is stored before the rule is checked, so a later change to a rule from 0 to 2 can
    // still find the month general for it.
    m_monthWillMoment = ms;
    const int rule = readLiuRenhjValue();
    if (rule < 0 || rule > 2)
        return; // no rule of that number: the month general stays
    const int general = liuren::monthGeneralOf(ms, pillarInfoOf(ms, m_settings), rule);
    // The clamp keeps the value a valid branch index, and the picker is moved along so that it
    // opens on the current month general.
    m_monthWillIdx = std::clamp(general, 0, 11);
    m_monthWillPickerIdx = m_monthWillIdx;
    emit changed();
}

int LiuRenInputPageState::sunTimeRadioVal() const { return m_moment->storedChoice(); }

qint64 LiuRenInputPageState::clockDate() const { return m_moment->clockMilliseconds(); }

qint64 LiuRenInputPageState::trueDate() const
{
    return m_moment->trueSolarRowMilliseconds();
}

void LiuRenInputPageState::pillarsFromMoment(qint64 ms)
{
    const auto list = pillarInfoOf(ms, m_settings);
    for (int i = 0; i < 8; ++i) {
        const std::string item = static_cast<std::size_t>(i) < list.size() ? list[i] : std::string();
        // Even places hold stems and odd places branches, the order of m_pillars. A negative index
        // becomes 0 below, so the list always holds usable indices.
        const int index = i % 2 == 0 ? calendar::stemIndexOf(item) : calendar::branchIndexOf(item);
        m_pillars[i] = std::max(0, index);
    }
}

void LiuRenInputPageState::onCastLiuRen()
{
    debugLog("----排盘----" + std::to_string(m_inputMode));
    if (!m_session->isLoggedIn()) {
        m_base->showLoginRequiredDialog();
        return;
    }
    // The options are read again here so that the map carries the stored values as they are at the
    // moment of the cast.
    readCastSettings();
    if (m_inputMode == 2 && m_numberText.isEmpty()) {
        sharedController<ToastService>()->show(QStringLiteral("请输入数字"));
        return;
    }
    // The clock moment, with 真时 at the region as it is now; a radio value
    // of neither row keeps the moment of the last cast or 重置.
    if (sunTimeRadioVal() == 0 || sunTimeRadioVal() == 1) {
        // Without a moment the cast ends here, before m_castDate, m_castType or m_dry has been
        // touched.
        const auto moment = m_moment->castMilliseconds();
        if (!moment) {
            sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
            return;
        }
        m_castDate = *moment;
    }
    // A person goes into the cast only while its box is ticked, in every mode.
    const QVariantList guazhu1 = m_selectedNm[0] ? toVariant(m_guazhu[0]) : QVariantList{};
    const QVariantList guazhu2 = m_selectedNm[1] ? toVariant(m_guazhu[1]) : QVariantList{};
    // The cast type is the input mode plus one. Only the pillar mode writes m_dry; the other modes
    // send it as the last pillar cast left it, or empty if there was none.
    switch (m_inputMode) {
    case 1:
        m_castType = 2;
        m_dry = m_pillars;
        break;
    case 2:
        m_castType = 3;
        break;
    default:
        m_castType = 1;
        break;
    }
    // The fixed offset of 8 * 3600 seconds makes the date and time in the map independent of the
    // device's time zone.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(m_castDate, QTimeZone(8 * 3600));
    // The keys stand in the order of m_pillars, since the loop below pairs them by position; a
    // change to one order needs the same change to the other.
    static const char* const kPillarKeys[8] = {
        "selectedYearTianGanIndex",  "selectedYearDiZhiIndex", "selectedMonthTianGanIndex",
        "selectedMonthDiZhiIndex",   "selectedDayTianGanIndex", "selectedDayDiZhiIndex",
        "selectedTimeTianGanIndex",  "selectedTimeDiZhiIndex",
    };
    QVariantMap canShu{
        {"sc", m_sc},
        {"dry", toVariant(m_dry)},
        {"dateStr", moment},
        {"monthWillIdx", m_monthWillIdx},
        {"helpmanMode", m_helpmanMode},
        {"helpmanType", m_helpmanType},
        {"shehai", m_shehai},
        {"guazhu1", guazhu1},
        {"guazhu2", guazhu2},
        {"isSelectedNm1", m_selectedNm[0]},
        {"isSelectedNm2", m_selectedNm[1]},
    };
    for (int i = 0; i < 8; ++i)
        canShu.insert(QString::fromLatin1(kPillarKeys[i]), m_pillars[i]);
    // changed goes out before cast, so bindings are notified of the new cast date and type before
    // the map is handed over.
    emit changed();
    emit cast(QVariantMap{{"dateTime", moment}, {"canShu", canShu}, {"flag", 1}, {"type", m_castType}});
}

void LiuRenInputPageState::onReset()
{
    debugLog("----重置----");
    // One reading of the clock serves all the steps below, so the date text, month general and
    // pillars agree. The input mode, the number and the two persons are kept.
    m_castDate = presentMoment();
    m_moment->setClock(m_castDate);
    m_dateText = paddedDateText(m_castDate);
    updateMonthWill(m_castDate);
    pillarsFromMoment(m_castDate);
    emit changed();
}

void LiuRenInputPageState::onModeSegmentChanged(int mode)
{
    if (mode < 0 || mode > 2 || mode == m_inputMode)
        return;
    m_inputMode = mode;
    emit changed();
}

void LiuRenInputPageState::confirmDate(qint64 ms, int mode)
{
    // The pillars do not follow a picked date, and m_castDate takes it up only at the next cast,
    // through castMilliseconds.
    m_dateText = shortDateText(ms);
    m_moment->pickClock(ms);
    m_pickerMode = mode;
    updateMonthWill(ms);
    emit changed();
}

void LiuRenInputPageState::onSunTimeChanged(int value)
{
    m_moment->storeChoice(value);
    emit changed();
}

// Nothing is emitted here: the page's changed signal is connected to that of CastingMoment in the
// constructor.
void LiuRenInputPageState::confirmRegion(const QStringList& selection)
{
    (void)m_moment->confirmRegion(selection);
}

void LiuRenInputPageState::confirmMonthWill(int branch)
{
    m_monthWillPickerIdx = std::clamp(branch, 0, 11);
    m_monthWillIdx = m_monthWillPickerIdx;
    m_monthWillMoment.reset(); // the choice holds until a date pick or 重置
    emit changed();
}

void LiuRenInputPageState::confirmNianMing(int person, int genderIdx, int yearIdx)
{
    if (person != 1 && person != 2)
        return;
    const int p = person - 1;
    m_nmGender[p] = std::clamp(genderIdx, 0, 1);
    m_nmYear[p] = std::clamp(yearIdx, 0, 199);
    // The sixty-cycle position of the birth year: 1984 is 甲子.
    const int cycle = ((kFirstNatalYear + m_nmYear[p] - 1984) % 60 + 60) % 60; // [0, 59]
    // The list is gender (1 or 2), stem and branch. Year position 89 is 1990, cycle 6, so a man
    // gets {1, 6, 6}, 庚午. For 1901 the difference is -83, the remainder -23, and adding 60 gives
    // 37: stem 7, branch 1, 辛丑. Without that addition the indices would be negative.
    m_guazhu[p] = {m_nmGender[p] + 1, cycle % 10, cycle % 12};
    emit changed();
}

void LiuRenInputPageState::onNianMingChecked(int person, bool checked)
{
    if (person != 1 && person != 2)
        return;
    // Only the tick changes; the person's data stays, so ticking the box again brings the same
    // person back into the cast.
    m_selectedNm[person - 1] = checked;
    emit changed();
}

bool LiuRenInputPageState::confirmPillar(int pillar, int stem, int branch)
{
    // A wheel on its placeholder (stem or branch -1) or a stem and branch of
    // unequal parity names no pillar.
    if (pillar < 0 || pillar > 3 || stem < 0 || stem > 9 || branch < 0 || branch > 11 || stem % 2 != branch % 2)
        return false;
    m_pillars[2 * pillar] = stem;
    m_pillars[2 * pillar + 1] = branch;
    // A new year starts at its first month, a new day at its 子 hour, so the
    // month and hour pillars always belong to them.
    if (pillar == 0) {
        // A 甲 year (0) gives stem 2, so its first month is 丙寅. The derived stems for month and
        // hour are always even, as are branches 2 and 0, so these pillars keep the parity rule
        // checked above.
        m_pillars[2] = firstMonthStem(stem);
        m_pillars[3] = 2; // 寅
    } else if (pillar == 2) {
        m_pillars[6] = ratHourStem(stem);
        m_pillars[7] = 0; // 子
    }
    emit changed();
    return true;
}

bool LiuRenInputPageState::confirmNumber(const QString& digits)
{
    if (digits.isEmpty()) {
        sharedController<ToastService>()->show(QStringLiteral("请输入数字"));
        return false;
    }
    setNumber(digits);
    return true;
}

void LiuRenInputPageState::setNumber(const QString& digits)
{
    const QString kept = numberDigits(digits);
    m_numberText = kept;
    // Text without digits clears the field but leaves the hour branch as it was.
    if (!kept.isEmpty()) {
        const qint64 n = kept.toLongLong();
        // The numbers count the branches from 1: 25 leaves 1 and gives index 0, 子, while 12 leaves
        // 0, is taken as 12 and gives index 11, 亥. Five digits at most cannot overflow the
        // conversion.
        qint64 r = n % 12; // [0, 11]
        if (r == 0)
            r = 12;
        m_sc = static_cast<int>(r - 1);
    }
    emit changed();
}

void LiuRenInputPageState::setNumberText(const QString& text)
{
    // Typing changes the field only: the hour follows at 确认.
    const QString kept = numberDigits(text);
    // Text equal to what is held emits nothing, which keeps a two-way binding from circling.
    if (kept == m_numberText)
        return;
    m_numberText = kept;
    emit changed();
}

void LiuRenInputPageState::drawRandomNumber()
{
    // The upper bound is exclusive, so the draw is 1 to 12, one number for each branch.
    setNumber(QString::number(QRandomGenerator::global()->bounded(1, 13)));
}

void LiuRenInputPageState::onShehaiChanged(int value)
{
    // The member is set before the value is saved, so a slot that runs during the save already
    // sees the new choice.
    m_shehai = value;
    saveShehaiType(m_settings, value);
    emit changed();
}

void LiuRenInputPageState::onGuirenTypeChanged(int value)
{
    m_helpmanType = value;
    saveGuirenType(m_settings, value);
    emit changed();
}

void LiuRenInputPageState::onGuirenFunTypeChanged(int value)
{
    m_helpmanMode = value;
    m_settings->setIntValue(QStringLiteral("guirenFunType"), value);
    emit changed();
}

QString LiuRenInputPageState::clockDateText() const
{
    // A date the lunar calendar code rejects with CalendarError still gets a caption, the plain
    // padded date.
    try {
        return QString::fromStdString(calendar::lunarDateCaption(
            calendar::SolarDate::fromDateTime(m_moment->clock())));
    } catch (const calendar::CalendarError&) {
        return paddedDateText(clockDate());
    }
}

QString LiuRenInputPageState::trueDateText() const
{
    return m_moment->trueSolarRowText();
}

QString LiuRenInputPageState::monthWillText() const { return qs(calendar::branchAt(m_monthWillIdx)); }

QStringList LiuRenInputPageState::pillarTexts() const
{
    QStringList out;
    for (int p = 0; p < 4; ++p)
        out << qs(calendar::stemAt(m_pillars[2 * p])) + qs(calendar::branchAt(m_pillars[2 * p + 1]));
    return out;
}

QString LiuRenInputPageState::numberLine() const
{
    if (m_numberText.isEmpty())
        return QString();
    // The hour comes from the last setNumber, because typing alone does not move m_sc.
    return m_numberText + " (" + qs(calendar::branchAt(m_sc)) + "时)";
}

QString LiuRenInputPageState::nianMingText(int person) const
{
    // person is 0 or 1 here, unlike the 1 or 2 that confirmNianMing takes.
    const QList<int>& g = m_guazhu[person];
    return (m_nmGender[person] == 0 ? QStringLiteral("男命") : QStringLiteral("女命")) + QStringLiteral("   ")
        + qs(calendar::stemAt(g.value(1))) + qs(calendar::branchAt(g.value(2)));
}

} // namespace ovantu::liurenpages
