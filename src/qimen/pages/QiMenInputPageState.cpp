/*
 * Gathers the choices made on the casting form and turns them into the one map that result()
 * carries. Slots such as confirmDate() write a member or the CastingMoment and then emit
 * changed(), on which the form reads the getters again. The moment itself lives in m_moment, while
 * m_chosenDateText is a separate string that has to be set wherever the clock is. onCast() joins
 * it all: it checks the session, reads the stored options again, takes the moment and emits the
 * map.
 */
#include "qimen/pages/QiMenInputPageState.h"

#include <QTimeZone>

#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "calendar/SolarDate.h"
#include "calendar/StemBranchTables.h"
#include "calendar/TrueSolarTime.h"
#include "kit/display/CastingMoment.h"
#include "qimen/pages/QiMenChartPageState.h"
#include "qimen/pages/QiMenPageTexts.h"
#include "service/UserSessionController.h"
#include "service/TagsController.h"

namespace ovantu::qimen::pages {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QDateTime toQDateTime(const CivilDateTime& t) {
    // The zone is a fixed offset of 28800 seconds, so the wall clock does not depend on the
    // machine's own zone: epoch 0 reads 1970-01-01 08:00.
    return QDateTime::fromMSecsSinceEpoch(t.epochMilliseconds(), QTimeZone(8 * 3600));
}

QVariantList intList(const std::vector<int>& v) {
    QVariantList out;
    for (int x : v)
        out << x;
    return out;
}

} // namespace

// The initialisers run in the order the members are declared in the class, so moving a declaration
// changes the order of registration. The date text stays empty until initState() runs.
QiMenInputPageState::QiMenInputPageState(QObject* parent)
    : QObject(parent),
      m_settings(ControllerRegistry::instance().put<SettingsController>()),
      m_base(ControllerRegistry::instance().put<BaseController>()),
      // The tags come between the region and the session; not kept.
      m_session((ControllerRegistry::instance().put<TagsController>(),
                 ControllerRegistry::instance().put<UserSessionController>())),
      m_moment(new kitdisplay::CastingMoment(this)) {
    m_castDate = QiMenChartPageState::currentMoment();
    m_moment->setClock(m_castDate.epochMilliseconds());
    // A region chosen on any page moves the 真时 row and the next cast.
    connect(m_moment, &kitdisplay::CastingMoment::changed, this, &QiMenInputPageState::changed);
    m_moment->followStoredChoice();
    connect(m_settings, &SharedController::updated, this, [this] {
        readCastSettings();
        emit changed();
    });
}

void QiMenInputPageState::readCastSettings() {
    m_patternChoice = m_settings->patternType();
    m_wayChoice = m_settings->wayType();
    m_emptyChoice = m_settings->emptyType();
    m_horseChoice = m_settings->horseType();
    m_attachChoice = m_settings->attachType();
}

int QiMenInputPageState::sunTimeOption() const { return m_moment->storedChoice(); }

CivilDateTime QiMenInputPageState::chosenDate() const {
    return QiMenChartPageState::fromEpochMilliseconds(m_moment->clockMilliseconds());
}

double QiMenInputPageState::chosenMilliseconds() const { return double(m_moment->clockMilliseconds()); }

CivilDateTime QiMenInputPageState::trueSolarDate() const {
    return QiMenChartPageState::fromEpochMilliseconds(m_moment->trueSolarRowMilliseconds());
}

void QiMenInputPageState::initState() {
    m_chosenDateText = qs(formatYmdHm(chosenDate()));
    readCastSettings();
    emit changed();
}

void QiMenInputPageState::confirmDate(double epochMilliseconds, int mode) {
    const CivilDateTime d = QiMenChartPageState::fromEpochMilliseconds(qint64(epochMilliseconds));
    debugLog(formatYmdHms(d));
    // Text and mode are set before pickClock(), because a changed() forwarded from m_moment makes
    // the form read them at once.
    m_chosenDateText = qs(formatUnpadded(d));
    m_pickerMode = mode;
    m_moment->pickClock(d.epochMilliseconds());
    emit changed();
}

void QiMenInputPageState::confirmRegion(const QStringList& selection) {
    // No changed() is emitted here on success: the refresh comes through the
    // CastingMoment::changed connection made in the constructor.
    if (!m_moment->confirmRegion(selection)) {
        debugLog("真太阳时无法计算：" + selection.join(",").toStdString());
        return;
    }
    debugLog(m_base->region().join(",").toStdString() + " ==---value---== ");
}

QString QiMenInputPageState::natalYearPair(int yearIndex) {
    if (yearIndex < 0 || yearIndex > 199)
        return {};
    const int year = 1901 + yearIndex;
    // Year 4 opens a sixty-year cycle, so index 89 is 1990, 1986 % 60 is 6, and both the stem and
    // the branch index are 6. Adding 60 would matter only for years before 4, which the range
    // check already excludes.
    const int k = ((year - 4) % 60 + 60) % 60;
    return qs(std::string(calendar::stemAt(k % 10)) + std::string(calendar::branchAt(k % 12)));
}

// person counts from 1 while the arrays count from 0. One bad argument rejects the whole call, so
// gender and year change together or not at all; the row's tick is left as it was.
void QiMenInputPageState::confirmNatalYear(int person, int genderIndex, int yearIndex) {
    if ((person != 1 && person != 2) || genderIndex < 0 || genderIndex > 1 || yearIndex < 0 || yearIndex > 199)
        return;
    m_natalGender[person - 1] = genderIndex;
    m_natalYear[person - 1] = yearIndex;
    debugLog(natalText(person - 1).toStdString());
    emit changed();
}

// Gives gender plus one, stem index and branch index, by the same arithmetic as natalYearPair().
// The starting values of the first row, 0 and 89, give {1, 6, 6}; those of the second, 1 and 90,
// give {2, 7, 7}.
std::vector<int> QiMenInputPageState::guazhu(int p) const {
    const int k = ((1901 + m_natalYear[p] - 4) % 60 + 60) % 60;
    return {m_natalGender[p] + 1, k % 10, k % 12};
}

void QiMenInputPageState::setNatalSelected(int person, bool selected) {
    if ((person != 1 && person != 2) || m_selected[person - 1] == selected)
        return;
    m_selected[person - 1] = selected;
    emit changed();
}

void QiMenInputPageState::confirmJu(int position) {
    if (position < 0 || position >= kJuPickerSize)
        position = 0;
    m_juPickerIndex = position;
    m_selectedJu = juKeyAt(position);
    m_selectedJuLabel = qs(juLabelOf(m_selectedJu));
    debugLog("--selectedJu--: " + m_selectedJuLabel.toStdString() + "---_selectedJuIndex:" +
             std::to_string(m_selectedJu));
    emit changed();
}

void QiMenInputPageState::onSunTimeChanged(int value) {
    debugLog("========" + std::to_string(value));
    m_moment->storeChoice(value);
    emit changed();
}

void QiMenInputPageState::onOptionChanged(const QString& row, int value) {
    // The row name doubles as the preference key, so a name outside these five must stop here
    // before anything is stored.
    int* field = row == "patternType" ? &m_patternChoice
                 : row == "wayType"   ? &m_wayChoice
                 : row == "emptyType" ? &m_emptyChoice
                 : row == "horseType" ? &m_horseChoice
                 : row == "attachType" ? &m_attachChoice
                                       : nullptr;
    if (!field)
        return;
    debugLog("====CustomRadio====" + std::to_string(value));
    *field = value;
    // Stored before update(), because the handler of updated() reads all five options back through
    // the settings controller.
    PreferenceStore::instance().setInt(row, value);
    m_settings->update();
    emit changed();
}

// Only the moment goes back to now; the natal rows, the ju, the options and the picker mode stay.
void QiMenInputPageState::reset() {
    debugLog("----重置----");
    m_castDate = QiMenChartPageState::currentMoment();
    m_moment->setClock(m_castDate.epochMilliseconds());
    m_chosenDateText = qs(formatYmdHm(m_castDate));
    emit changed();
}

bool QiMenInputPageState::onCast() {
    debugLog("----排盘----0");
    if (m_session->token().isEmpty()) {
        m_base->showLoginRequiredDialog();
        return false;
    }
    readCastSettings();
    if (sunTimeOption() == 0 || sunTimeOption() == 1) {
        // The chosen clock moment, with 真时 at the region as it is now.
        const auto moment = m_moment->castMilliseconds();
        // Without a value the cast ends before m_castDate, m_castJuType and m_castSelectJu are
        // written, and result() is not emitted.
        if (!moment) {
            ControllerRegistry::instance().put<ToastService>()->show(QStringLiteral("排盘失败"));
            return false;
        }
        m_castDate = QiMenChartPageState::fromEpochMilliseconds(*moment);
    }
    // The chosen ju goes out with the chosen-ju method only: after another
    // method it would replace the ju that method finds.
    m_castJuType = m_wayChoice;
    m_castSelectJu = m_wayChoice == 3 ? m_selectedJu : 0;
    const QDateTime when = toQDateTime(m_castDate);
    QVariantMap canShu;
    canShu.insert("isFp", m_patternChoice == 1);
    canShu.insert("dateStr", when);
    canShu.insert("juType", m_castJuType);
    canShu.insert("selectJu", m_castSelectJu);
    canShu.insert("emptyType", m_emptyChoice);
    canShu.insert("horseType", m_horseChoice);
    canShu.insert("attachType", m_attachChoice);
    // An unticked row sends an empty list next to its false flag, whatever year it still shows.
    canShu.insert("guazhu1", m_selected[0] ? intList(guazhu(0)) : QVariantList{});
    canShu.insert("guazhu2", m_selected[1] ? intList(guazhu(1)) : QVariantList{});
    canShu.insert("isSelectedNm1", m_selected[0]);
    canShu.insert("isSelectedNm2", m_selected[1]);
    emit result(QVariantMap{{"dateTime", when}, {"canShu", canShu}, {"flag", 1}});
    return true;
}

QString QiMenInputPageState::dateCaption() const {
    const CivilDateTime chosen = chosenDate();
    // Whatever the conversion throws ends here, and the form shows the plain date instead of
    // letting an exception out of a property getter.
    try {
        const auto d = calendar::SolarDate::fromYmdHms(chosen.year, chosen.month, chosen.day, chosen.hour,
                                                       chosen.minute, 0);
        return qs(calendar::lunarDateCaption(d));
    } catch (...) {
        return qs(formatYmdHm(chosen));
    }
}

QString QiMenInputPageState::trueSolarText() const {
    return m_moment->trueSolarRowText();
}

QString QiMenInputPageState::natalText(int p) const {
    return QString(m_natalGender[p] == 0 ? "男命" : "女命") + "   " + natalYearPair(m_natalYear[p]);
}

} // namespace ovantu::qimen::pages
