/*
 * Holds what the user has entered on the input panel and turns a tap on 排盘 into a `cast` signal.
 * The chosen mode lives in a tab index shared through MeihuaLogic, the clock moment and region in
 * CastingMoment, and the two casting rules in the settings; this class keeps copies or reads them
 * on demand and emits `changed` so that QML reads its properties again. onCast gathers everything
 * through inputs(), leaves the arithmetic to castFromPanel, and then shows a toast or sends the
 * result. initState has to run before the date text, mode, rules and preview title are filled in.
 */
#include "meihua/pages/MeihuaInputPageState.h"

#include "meihua/pages/MeihuaLogic.h"
#include "meihua/pages/MeihuaPageSupport.h"

#include "base/DebugLog.h"
#include "calendar/SolarDate.h"
#include "calendar/TrueSolarTime.h"
#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "service/TagsController.h"
#include "kit/display/CastingMoment.h"
#include "kit/display/ChartPanels.h"
#include "liuyao/pages/LiuYaoChartCore.h"

#include <QDateTime>

#include <algorithm>

namespace ovantu::meihuapages {

namespace {

// Top line first, the same order as m_chosenLines and m_chosenMoving, so one index serves all
// three.
constexpr std::array<std::string_view, 6> kLineLabels{"上爻", "五爻", "四爻", "三爻", "二爻", "初爻"};

// Returns a reference to one function shared by all panels, which lets setClockForTesting replace
// it for existing panels as well as later ones.
std::function<qint64()>& clock()
{
    static std::function<qint64()> c = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}

calendar::DateTime chinaTime(qint64 ms) { return calendar::chinaDateTimeFromEpochMilliseconds(ms); }

// The preview title takes line values as 0/1 integers, while the panel stores them as bool.
std::vector<int> ints(const std::array<bool, 6>& values)
{
    std::vector<int> out;
    for (bool v : values)
        out.push_back(v ? 1 : 0);
    return out;
}

QVariantList bools(const std::array<bool, 6>& values)
{
    QVariantList list;
    for (bool v : values)
        list.append(v);
    return list;
}

} // namespace

MeihuaInputPageState::MeihuaInputPageState(QObject* parent)
    : PageState(parent), m_base(shared<BaseController>()), m_settings(shared<SettingsController>()),
      m_tabIndex(shared<meihua::MeihuaLogic>()->tabIndexLogic()), m_nextInt(meihua::systemNextInt()),
      m_moment(new kitdisplay::CastingMoment(this))
{
    shared<TagsController>(); // the shared tags; not kept
    m_castMs = clock()();
    m_moment->setClock(m_castMs);
    // A region chosen on any page moves the 真时 row and the next cast.
    connect(m_moment, &kitdisplay::CastingMoment::changed, this, &MeihuaInputPageState::changed);
    m_moment->followStoredChoice();
    // Settings may change on another page, so the copied rules are refreshed before QML is told to
    // read them. Passing `this` as context ends the connection when the panel is destroyed.
    connect(m_settings, &SharedController::updated, this, [this] {
        readCastSettings();
        emit changed();
    });
    connect(m_tabIndex, &kitdisplay::TabIndexLogic::tabIndexChanged, this, &MeihuaInputPageState::onTabIndexChanged);
}

void MeihuaInputPageState::setClockForTesting(std::function<qint64()> c)
{
    // An empty function brings the system clock back, so a test can undo its own setting.
    clock() = c ? std::move(c) : [] { return QDateTime::currentMSecsSinceEpoch(); };
}

void MeihuaInputPageState::initState()
{
    m_dateText = QString::fromStdString(calendar::formatDateTime(chinaTime(clock()()), "yyyy-MM-dd HH:mm"));
    // The shared index is clamped because the pages are numbered 0 to 5; a stored 7 would open
    // page 5.
    m_mode = std::clamp(m_tabIndex->tabIndex(), 0, 5);
    readCastSettings();
    updatePreview();
    emit changed();
}

void MeihuaInputPageState::readCastSettings()
{
    m_threeNumMethod = m_settings->threeNumMethod();
    m_shiFenMethod = m_settings->shiFenMethod();
}

void MeihuaInputPageState::onTabIndexChanged()
{
    const int settled = std::clamp(m_tabIndex->tabIndex(), 0, 5);
    // An index that settles on the current page, also after clamping, causes no signal and no
    // redraw.
    if (settled == m_mode)
        return;
    m_mode = settled;
    debugLog("===== -里面- ==监听切换tab " + std::to_string(settled) + " " + std::to_string(m_mode));
    emit changed();
}

void MeihuaInputPageState::onModeSelected(int index)
{
    if (index < 0 || index > 5)
        return;
    // m_mode is not touched here. It follows in onTabIndexChanged, the same path a change made by
    // another panel takes.
    m_tabIndex->setTabIndex(index);
}

void MeihuaInputPageState::updatePreview()
{
    // Has to run after each change to the chosen lines or marks, because the title is stored and
    // not worked out in its getter.
    m_chosenTitle = QString::fromStdString(liuyaopages::hexagramTitle(ints(m_chosenLines), ints(m_chosenMoving)));
}

void MeihuaInputPageState::toggleChosenLine(int index)
{
    if (index < 0 || index > 5)
        return;
    const auto i = static_cast<std::size_t>(index);
    debugLog(kLineLabels[i]);
    // The title is rebuilt before `changed` goes out; in the other order QML would read the old
    // title beside the new line.
    m_chosenLines[i] = !m_chosenLines[i];
    updatePreview();
    emit changed();
}

void MeihuaInputPageState::toggleChosenMoving(int index)
{
    if (index < 0 || index > 5)
        return;
    const auto i = static_cast<std::size_t>(index);
    debugLog(std::string(kLineLabels[i]) + " 动");
    m_chosenMoving[i] = !m_chosenMoving[i];
    updatePreview();
    emit changed();
}

void MeihuaInputPageState::onThreeNumMethodChanged(int value)
{
    if (value != 0 && value != 1)
        return;
    debugLog("========" + std::to_string(value));
    m_threeNumMethod = value;
    // The value is stored before update(), so listeners that read the settings during the refresh
    // do not meet the old rule.
    PreferenceStore::instance().setInt(QStringLiteral("threeNumMethodRadioVal"), value);
    m_settings->update();
    emit changed();
}

void MeihuaInputPageState::onShiFenMethodChanged(int value)
{
    if (value != 0 && value != 1)
        return;
    debugLog("========" + std::to_string(value));
    m_shiFenMethod = value;
    PreferenceStore::instance().setInt(QStringLiteral("shiFenMethodRadioVal"), value);
    m_settings->update();
    emit changed();
}

void MeihuaInputPageState::onAddHourChanged(bool value)
{
    if (m_addHour == value)
        return;
    m_addHour = value;
    emit changed();
}

QString MeihuaInputPageState::setNumberText(int field, const QString& text)
{
    if (field < 1 || field > 3)
        return {};
    QString& number = m_numbers[static_cast<std::size_t>(field - 1)];
    const QString kept = digitsOnly(text);
    // The kept text is returned even when nothing changed: typing a letter after 12 leaves 12
    // stored and sends no signal, so the caller needs the return value to correct the field.
    if (number != kept) {
        number = kept;
        emit changed();
    }
    return number;
}

int MeihuaInputPageState::sunTimeRadioVal() const { return m_moment->storedChoice(); }

double MeihuaInputPageState::clockMilliseconds() const { return static_cast<double>(m_moment->clockMilliseconds()); }

double MeihuaInputPageState::trueMilliseconds() const
{
    return static_cast<double>(m_moment->trueSolarRowMilliseconds());
}

void MeihuaInputPageState::onDatePicked(double epochMilliseconds, int mode)
{
    // A value that gives no moment is dropped here, before the clock moment, the text or the
    // picker mode is touched.
    const auto picked = momentOfMilliseconds(epochMilliseconds);
    if (!picked)
        return;
    m_moment->pickClock(static_cast<qint64>(epochMilliseconds));
    // A picked date is written without padding, such as 2024-3-5 8:7, while the start and a reset
    // write 2024-03-05 08:07.
    m_dateText = QString::fromStdString(calendar::formatDateTime(*picked, "yyyy-M-d H:m"));
    m_pickerMode = mode == 1 ? 1 : 0;
    emit changed();
}

void MeihuaInputPageState::applyRegion(const QStringList& selection)
{
    // A refusal is just logged here. No `changed` is emitted in this method; the refresh after an
    // accepted region comes through the CastingMoment connection made in the constructor.
    if (!m_moment->confirmRegion(selection))
        debugLog("meihua region refused: " + selection.join(QLatin1Char(',')).toStdString());
}

void MeihuaInputPageState::onSunTimeChanged(int value)
{
    if (value != 0 && value != 1)
        return;
    m_moment->storeChoice(value);
    emit changed();
}

void MeihuaInputPageState::resetMoment()
{
    // The clock is read once and the text below is formatted from m_moment, so the cast time and
    // the moment row start from the same instant. The caller emits `changed`.
    m_castMs = clock()();
    m_moment->setClock(m_castMs);
    m_dateText = QString::fromStdString(calendar::formatDateTime(m_moment->clock(), "yyyy-MM-dd HH:mm"));
}

// Besides the moment, a reset clears just the entries of the current page. The 加时辰 switch and both
// casting rules stay as they are.
void MeihuaInputPageState::onReset()
{
    debugLog("----重置----");
    resetMoment();
    if (m_mode == meihua::panelmode::twoNumbers || m_mode == meihua::panelmode::threeNumbers)
        m_numbers = {};
    if (m_mode == meihua::panelmode::chosenLines) {
        m_chosenLines = {true, true, true, true, true, true};
        m_chosenMoving = {};
        updatePreview();
    }
    emit changed();
}

// Takes a snapshot of all pages, whatever the mode; castFromPanel picks the fields it needs.
meihua::MeihuaPanelInputs MeihuaInputPageState::inputs() const
{
    meihua::MeihuaPanelInputs in;
    in.clockDate = m_moment->clock();
    in.trueDate = chinaTime(static_cast<qint64>(trueMilliseconds()));
    // Read afresh at each call and separate from clockDate, so a random cast is dated at the tap
    // even when another day was picked.
    in.now = chinaTime(clock()());
    in.sunTimeRadioVal = sunTimeRadioVal();
    in.numberTexts = {m_numbers[0].toStdString(), m_numbers[1].toStdString(), m_numbers[2].toStdString()};
    in.addHour = m_addHour;
    in.threeNumMethod = m_threeNumMethod;
    in.shiFenMethod = m_shiFenMethod;
    in.chosenLines = m_chosenLines;
    in.chosenMoving = m_chosenMoving;
    return in;
}

void MeihuaInputPageState::onCast(int mode)
{
    debugLog("----排盘----" + std::to_string(m_mode));
    // Comes before inputs(), which copies the two rules from the members.
    readCastSettings();
    if (mode == meihua::panelmode::time) {
        // 真时 always from the clock moment, the current region and the rows of its own day.
        if (!m_moment->castMilliseconds()) {
            debugLog("meihua true solar time: no correction for this region and moment");
            sharedController<ToastService>()->show(QStringLiteral("排盘失败"));
            emit changed();
            return;
        }
    }
    // The page is decided by the `mode` argument; m_mode serves just the log line above.
    const meihua::PanelCast outcome = meihua::castFromPanel(mode, inputs(), m_nextInt);
    if (!outcome.toast.empty())
        sharedController<ToastService>()->show(QString::fromStdString(outcome.toast));
    // Covers a refusal, whose toast has been shown by now, and a mode outside 0 to 5, which ends
    // silently.
    if (!outcome.result) {
        emit changed();
        return;
    }
    // In time mode the result may carry the true solar moment, and castMilliseconds must match
    // what was sent. The other modes leave m_castMs alone.
    if (mode == meihua::panelmode::time)
        m_castMs = calendar::epochMillisecondsOfChinaDateTime(outcome.result->dateTime);
    // QML refreshes first, so whoever handles `cast` finds the properties up to date.
    emit changed();
    emit cast(panelResultMap(*outcome.result));
}

QString MeihuaInputPageState::clockText() const
{
    // This getter is read by QML, and exceptions must not pass through Qt's property calls; a date
    // without a caption gives an empty row.
    try {
        return QString::fromStdString(calendar::lunarDateCaption(calendar::SolarDate::fromDateTime(m_moment->clock())));
    } catch (const std::exception& e) {
        debugLog(std::string("meihua clock caption: ") + e.what());
        return {};
    }
}

QString MeihuaInputPageState::trueText() const
{
    return m_moment->trueSolarRowText();
}

QVariantList MeihuaInputPageState::chosenLines() const { return bools(m_chosenLines); }
QVariantList MeihuaInputPageState::chosenMoving() const { return bools(m_chosenMoving); }

} // namespace ovantu::meihuapages
