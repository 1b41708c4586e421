/*
 * Builds a hexagram cast in one of four modes and emits it as a result map for the chart. Mode 0
 * derives the lines from the moment, mode 1 takes lines set by hand, mode 2 takes simulated coins
 * and the remaining one draws at random. onCast checks the session, asks resultOfMode for the map
 * and emits it; an empty map means the cast was refused. The moment and the shaker are shared
 * helpers whose changed signals are passed on, so the page re-reads its properties when either of
 * them moves.
 */
#include "liuyao/pages/LiuYaoInputPageState.h"

#include "liuyao/pages/LiuYaoChartPageState.h"

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SessionSeam.h"
#include "base/DebugLog.h"
#include "hexagram/HexagramKeys.h"
#include "calendar/SolarDate.h"
#include "calendar/TrueSolarTime.h"
#include "kit/display/CastingMoment.h"
#include "service/TagsController.h"

namespace ovantu::liuyaopages {

namespace {

// Index 0 is the top line and index 5 the bottom one. The chosen lines, the moving flags and the
// coin rows use the same index, so reordering the labels alone would mislabel them.
constexpr std::array<std::string_view, 6> kLineLabels{"上爻", "五爻", "四爻", "三爻", "二爻", "初爻"};

QVariantList bools(const std::array<bool, 6>& values)
{
    QVariantList list;
    for (bool v : values)
        list.append(v);
    return list;
}

// Result maps carry lines and flags as 1 and 0, while bools() feeds the page's own properties with
// true and false.
QVariantList ints(const std::array<bool, 6>& values)
{
    QVariantList list;
    for (bool v : values)
        list.append(v ? 1 : 0);
    return list;
}

std::vector<int> intVector(const std::array<bool, 6>& values)
{
    std::vector<int> list;
    for (bool v : values)
        list.push_back(v ? 1 : 0);
    return list;
}

QVariantList toList(const std::vector<int>& values)
{
    QVariantList list;
    for (int v : values)
        list.append(v);
    return list;
}

calendar::DateTime chinaTime(qint64 ms)
{
    return calendar::chinaDateTimeFromEpochMilliseconds(ms);
}

QString titleOf(const std::array<bool, 6>& lines, const std::array<bool, 6>& moving)
{
    return QString::fromStdString(hexagramTitle(intVector(lines), intVector(moving)));
}

QVariantMap panelResult(int type, qint64 ms, QVariantList zg, QVariantList dl)
{
    // The four keys type, dateTime, zgVal and dlVal; readers go by key.
    return {{QStringLiteral("type"), type},
            {QStringLiteral("dateTime"), QDateTime::fromMSecsSinceEpoch(ms)},
            {QStringLiteral("zgVal"), zg},
            {QStringLiteral("dlVal"), dl}};
}

} // namespace

// The moment is a child of this object and is deleted with it. The clock starts at the present
// time; the date text and the chosen title are filled later, by initState.
LiuYaoInputPageState::LiuYaoInputPageState(QObject* parent)
    : QObject(parent), m_moment(new kitdisplay::CastingMoment(this))
{
    ControllerRegistry::instance().put<TagsController>(); // for the case library; not kept
    connect(m_moment, &kitdisplay::CastingMoment::changed, this, &LiuYaoInputPageState::changed);
    m_moment->followStoredChoice();
    m_castMs = QDateTime::currentMSecsSinceEpoch();
    m_moment->setClock(m_castMs);
    connect(&m_shaker, &CoinShaker::changed, this, &LiuYaoInputPageState::changed);
    connect(&m_shaker, &CoinShaker::thrown, this, [this] {
        // The title needs all six lines, so it is set only once the last throw is in; earlier
        // throws just refresh the page.
        if (m_shaker.coins.complete())
            m_coinTitle = titleOf(m_shaker.coins.lines, m_shaker.coins.moving);
        emit changed();
    });
}

// Seeds both sources of chance, the random mode's generator and the coins, so that either can be
// repeated in a test.
void LiuYaoInputPageState::setRandomSeed(quint32 seed)
{
    m_generator.seed(seed);
    m_shaker.setSeed(seed);
}

void LiuYaoInputPageState::initState(const QVariantMap&)
{
    m_dateText = QString::fromStdString(calendar::formatDateTime(m_moment->clock(), "yyyy-MM-dd HH:mm"));
    m_chosenTitle = titleOf(m_chosenLines, m_chosenMoving);
    emit changed();
}

int LiuYaoInputPageState::sunTimeRadioVal() const { return m_moment->storedChoice(); }

void LiuYaoInputPageState::selectMode(int mode)
{
    if (mode < 0 || mode > 3 || mode == m_mode)
        return;
    m_mode = mode;
    debugLog("liuyao input mode " + std::to_string(mode));
    emit changed();
}

void LiuYaoInputPageState::toggleChosenLine(int index)
{
    // Checked before the cast to size_t, where a negative index would wrap to a huge one.
    if (index < 0 || index > 5)
        return;
    debugLog(kLineLabels[static_cast<std::size_t>(index)]);
    m_chosenLines[static_cast<std::size_t>(index)] = !m_chosenLines[static_cast<std::size_t>(index)];
    m_chosenTitle = titleOf(m_chosenLines, m_chosenMoving);
    emit changed();
}

void LiuYaoInputPageState::toggleChosenMoving(int index)
{
    if (index < 0 || index > 5)
        return;
    debugLog(std::string(kLineLabels[static_cast<std::size_t>(index)]) + " 动");
    m_chosenMoving[static_cast<std::size_t>(index)] = !m_chosenMoving[static_cast<std::size_t>(index)];
    m_chosenTitle = titleOf(m_chosenLines, m_chosenMoving);
    emit changed();
}

void LiuYaoInputPageState::onCoinTap()
{
    if (m_shaker.tap() == CoinShaker::TapResult::Complete)
        ControllerRegistry::instance().put<ToastService>()->show(QStringLiteral("可以排盘了"));
}

void LiuYaoInputPageState::onDateConfirm(double epochMilliseconds, int mode)
{
    // The text below is read back from the moment, so the clock must be set first.
    m_moment->pickClock(static_cast<qint64>(epochMilliseconds));
    m_pickerMode = mode;
    m_dateText = QString::fromStdString(calendar::formatDateTime(m_moment->clock(), "yyyy-MM-dd HH:mm"));
    emit changed();
}

void LiuYaoInputPageState::onRegionConfirm(const QStringList& selection)
{
    (void)m_moment->confirmRegion(selection);
}

void LiuYaoInputPageState::setSunTimeRadioVal(int value)
{
    // Only 0 and 1 are stored. An unchanged value returns early, without a write or a signal.
    if (value == sunTimeRadioVal() || (value != 0 && value != 1))
        return;
    m_moment->storeChoice(value);
    emit changed();
}

// The map's type does not follow the mode number: modes 0, 1, 2 and 3 give types 3, 2, 1 and 4. An
// empty map tells onCast that nothing can be cast.
QVariantMap LiuYaoInputPageState::resultOfMode()
{
    switch (m_mode) {
    case 0: {
        // The clock moment, with 真时 at the region as it is now.
        const auto ms = m_moment->castMilliseconds();
        // The null test must come first, as the moment is dereferenced after it. Returning here
        // leaves m_castMs at its earlier value.
        if (!ms || !isChartMoment(chinaTime(*ms)))
            return {};
        m_castMs = *ms;
        const auto cast = castByTime(chinaTime(m_castMs));
        return panelResult(3, m_castMs, toList(cast.zgArr), toList(cast.dlArr));
    }
    case 1:
        // Lines set by hand or thrown with coins do not depend on the hour, so this mode and the
        // coin mode take the plain clock moment instead of castMilliseconds().
        m_castMs = m_moment->clockMilliseconds();
        return panelResult(2, m_castMs, ints(m_chosenLines), ints(m_chosenMoving));
    case 2:
        if (!m_shaker.coins.complete()) {
            debugLog("------请先摇满六个爻------" + std::to_string(m_shaker.coins.throws));
            ControllerRegistry::instance().put<ToastService>()->show(QStringLiteral("请先摇满六个爻"));
            return {};
        }
        m_castMs = m_moment->clockMilliseconds();
        return panelResult(1, m_castMs, ints(m_shaker.coins.lines), ints(m_shaker.coins.moving));
    default: {
        std::uniform_int_distribution<int> trigram(1, 8);
        std::uniform_int_distribution<int> flag(0, 1);
        // Two separate statements fix the order of the draws: upper, lower, then six flags.
        // Changing that order changes what a given seed yields.
        const int upper = trigram(m_generator);
        const int lower = trigram(m_generator);
        QVariantList zg;
        for (char c : hexagram::hexagramKey(upper, lower))
            zg.append(c == '1' ? 1 : 0);
        QVariantList dl;
        // Each line moves with a chance of one half, independent of the others, so a cast without
        // moving lines comes up once in 64 on average.
        for (int i = 0; i < 6; ++i)
            dl.append(flag(m_generator));
        // Stamped with the present time; neither the picked clock nor m_castMs is used or changed.
        return panelResult(4, QDateTime::currentMSecsSinceEpoch(), zg, dl);
    }
    }
}

void LiuYaoInputPageState::onCast()
{
    debugLog("----排盘----");
    // Tested before the result is built, so a refused tap draws no random numbers and leaves
    // m_castMs alone.
    if (currentSessionToken().isEmpty()) {
        ControllerRegistry::instance().put<BaseController>()->showLoginRequiredDialog();
        return;
    }
    const QVariantMap result = resultOfMode();
    if (!result.isEmpty())
        emit cast(result);
    else if (m_mode != 2)
        ControllerRegistry::instance().put<ToastService>()->show(QStringLiteral("排盘失败"));
}

// Emits nothing itself; onReset signals once after all its changes.
void LiuYaoInputPageState::resetMoment()
{
    m_castMs = QDateTime::currentMSecsSinceEpoch();
    m_moment->setClock(m_castMs);
    m_dateText = QString::fromStdString(calendar::formatDateTime(m_moment->clock(), "yyyy-MM-dd HH:mm"));
}

// The moment returns to the present in every mode, but only the current mode's choices are
// cleared; the other modes keep theirs.
void LiuYaoInputPageState::onReset()
{
    debugLog("----重置----");
    resetMoment();
    if (m_mode == 1) {
        m_chosenLines = {true, true, true, true, true, true};
        m_chosenMoving = {};
        m_chosenTitle = titleOf(m_chosenLines, m_chosenMoving);
    } else if (m_mode == 2) {
        // A shake cut short records no throw; the coins show 反 again.
        m_shaker.cancel();
        // Must follow cancel(), or a running shake could still add a throw to the fresh coins.
        m_shaker.coins = CoinCast{};
        m_coinTitle.clear();
    }
    emit changed();
}

double LiuYaoInputPageState::clockMilliseconds() const
{
    return static_cast<double>(m_moment->clockMilliseconds());
}

double LiuYaoInputPageState::trueMilliseconds() const
{
    return static_cast<double>(m_moment->trueSolarRowMilliseconds());
}

QString LiuYaoInputPageState::clockText() const
{
    // A date the lunar calendar refuses by throwing is shown in the plain chart format, so no
    // exception leaves this property getter.
    try {
        return QString::fromStdString(calendar::lunarDateCaption(calendar::SolarDate::fromDateTime(m_moment->clock())));
    } catch (const std::exception&) {
        return QString::fromStdString(formatChartDate(m_moment->clock()));
    }
}

QString LiuYaoInputPageState::trueText() const
{
    return m_moment->trueSolarRowText();
}
QVariantList LiuYaoInputPageState::chosenLines() const { return bools(m_chosenLines); }
QVariantList LiuYaoInputPageState::chosenMoving() const { return bools(m_chosenMoving); }
QVariantList LiuYaoInputPageState::coinLines() const { return bools(m_shaker.coins.lines); }
QVariantList LiuYaoInputPageState::coinMoving() const { return bools(m_shaker.coins.moving); }
QVariantList LiuYaoInputPageState::coinThrown() const { return bools(m_shaker.coins.thrown); }

QVariantList LiuYaoInputPageState::coinFaces() const
{
    QVariantList list;
    for (bool v : m_shaker.coins.faces)
        list.append(v);
    return list;
}

QStringList LiuYaoInputPageState::coinRowLabels() const
{
    QStringList labels;
    for (std::size_t i = 0; i < 6; ++i) {
        const bool yang = m_shaker.coins.lines[i];
        const bool moving = m_shaker.coins.moving[i];
        // With lines[0] and moving[0] both true, the first label reads 上爻(老阳); with both false it
        // reads 上爻(少阴).
        const char* suffix = yang ? (moving ? "(老阳)" : "(少阳)") : (moving ? "(老阴)" : "(少阴)");
        labels.append(QString::fromUtf8(kLineLabels[i].data(), static_cast<qsizetype>(kLineLabels[i].size())) +
                      QString::fromUtf8(suffix));
    }
    return labels;
}

} // namespace ovantu::liuyaopages
