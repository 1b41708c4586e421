#include "liuyao/pages/LiuYaoChartPageState.h"

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"
#include "calendar/StemBranchTables.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonDocument>

namespace ovantu::liuyaopages {

namespace {

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

calendar::DateTime nowInChina()
{
    return calendar::chinaDateTimeFromEpochMilliseconds(QDateTime::currentMSecsSinceEpoch());
}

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

std::vector<int> asInts(const std::array<bool, 6>& values)
{
    std::vector<int> ints;
    for (bool v : values)
        ints.push_back(v ? 1 : 0);
    return ints;
}

constexpr std::array<std::string_view, 3> kGenderLabels{"性别", "男命", "女命"};
constexpr std::array<std::string_view, 13> kBirthLabels{"本命", "子岁", "丑岁", "寅岁", "卯岁", "辰岁", "巳岁",
                                                        "午岁", "未岁", "申岁", "酉岁", "戌岁", "亥岁"};

} // namespace

QList<TextMap> correctionTextMaps(const std::vector<calendar::CorrectionRow>& rows)
{
    QList<TextMap> maps;
    for (const auto& r : rows)
        maps.append(TextMap{{QStringLiteral("opt"), qs(r.opt)}, {QStringLiteral("date"), qs(r.date)}});
    return maps;
}

LiuYaoChartPageState::LiuYaoChartPageState(QObject* parent)
    : QObject(parent), m_base(ControllerRegistry::instance().put<BaseController>())
{
    m_core.chartMoment = nowInChina();
    m_core.chartMoment.millisecond = 0;
    connect(&m_shaker, &CoinShaker::changed, this, &LiuYaoChartPageState::changed);
    connect(m_base, &BaseController::regionChanged, this, &LiuYaoChartPageState::changed);
}

void LiuYaoChartPageState::initState(const QVariantMap& arguments)
{
    m_isNavigated = arguments.value(QStringLiteral("isNavigated"), false).toBool();
    m_caseId = arguments.value(QStringLiteral("id"), 0).toInt();
    m_listIndex = arguments.value(QStringLiteral("index"), 0).toInt();
    m_dateText = qs(calendar::formatDateTime(nowInChina(), "yyyy-MM-dd HH:mm"));
    m_question.clear();
    m_analysis.clear();
    m_core.isZiShi = ControllerRegistry::instance().put<SettingsController>()->isZiShi();
    const std::vector<int> qian(6, 1);
    const std::vector<int> still(6, 0);
    m_core.castLiuYao(2, m_core.chartMoment, qian, still);
    setPickerPillarsFromMoment();
    emit changed();
}

void LiuYaoChartPageState::setPickerPillarsFromMoment()
{
    const auto list = calendar::buildPillarInfoList(calendar::SolarDate::fromDateTime(m_core.chartMoment),
                                                    calendar::ziHourModeForSetting(m_core.isZiShi));
    m_pickerPillars = {calendar::branchIndexOf(list[1]), calendar::branchIndexOf(list[3]),
                       calendar::stemIndexOf(list[4]), calendar::branchIndexOf(list[5]),
                       calendar::branchIndexOf(list[7])};
}

void LiuYaoChartPageState::showToast(const QString& text)
{
    ControllerRegistry::instance().put<ToastService>()->show(text);
}

void LiuYaoChartPageState::onCastNow()
{
    if (m_hasCast && !m_isNavigated)
        return;
    if (m_isCoinMode) {
        if (!m_shaker.coins.complete()) {
            showToast(QStringLiteral("还需要摇%1次").arg(6 - m_shaker.coins.throws));
            return;
        }
        const auto lines = asInts(m_shaker.coins.lines);
        const auto moving = asInts(m_shaker.coins.moving);
        debugLog("cast coins: " + nlohmann::json(lines).dump() + " " + nlohmann::json(moving).dump());
        m_core.castLiuYao(1, m_core.chartMoment, lines, moving);
    } else {
        const auto lines = asInts(m_chosenLines);
        const auto moving = asInts(m_chosenMoving);
        debugLog("cast lines: " + nlohmann::json(lines).dump() + " " + nlohmann::json(moving).dump());
        m_core.castLiuYao(2, m_core.chartMoment, lines, moving);
    }
    m_hasCast = true;
    emit changed();
}

void LiuYaoChartPageState::onReset()
{
    m_hasCast = false;
    m_caseId = 0;
    m_question.clear();
    m_analysis.clear();
    // A shake in progress goes on and records the first throw of the new series.
    m_shaker.coins.clearThrows();
    m_chosenLines = {true, true, true, true, true, true};
    m_chosenMoving = {};
    m_core.chartMoment = nowInChina();
    m_core.chartMoment.millisecond = 0;
    m_dateText = qs(calendar::formatDateTime(m_core.chartMoment, "yyyy-MM-dd HH:mm"));
    setPickerPillarsFromMoment();
    m_core.chosenPillars = m_pickerPillars;
    m_core.guazhu1 = {0, 0, 0};
    m_core.guazhu2 = {0, 0, 0};
    m_core.guazhuText1 = {};
    m_core.guazhuText2 = {};
    m_guazhuGender = {};
    m_guazhuBranch = {};
    m_base->setTimeCorrections(BaseController::defaultTimeCorrections());
    m_base->setRegion(BaseController::defaultRegion());
    emit changed();
}

void LiuYaoChartPageState::selectRecastMode(bool coins)
{
    debugLog("按钮被点击了");
    if (m_hasCast || m_isCoinMode == coins)
        return;
    m_isCoinMode = coins;
    emit changed();
}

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
    if (m_shaker.tap() == CoinShaker::TapResult::Complete)
        showToast(QStringLiteral("可以排盘了"));
}

void LiuYaoChartPageState::onGuaZhuPicked(int querent, int gender, int branch)
{
    if (m_hasCast || (querent != 1 && querent != 2) || gender < 0 || gender > 2 || branch < 0 || branch > 12)
        return;
    const auto q = static_cast<std::size_t>(querent - 1);
    m_guazhuGender[q] = gender;
    m_guazhuBranch[q] = branch;
    auto& list = querent == 1 ? m_core.guazhu1 : m_core.guazhu2;
    auto& texts = querent == 1 ? m_core.guazhuText1 : m_core.guazhuText2;
    list = {gender, branch};
    texts = guaZhuRow(list, m_core.currentYearBranch());
    emit changed();
}

void LiuYaoChartPageState::pickPillars()
{
    if (m_hasCast)
        return;
    debugLog("年柱-click");
    m_core.dateMode = 2;
    m_core.chosenPillars = m_pickerPillars;
    emit changed();
}

void LiuYaoChartPageState::onPillarsPicked(int yearBranch, int monthBranch, int dayStem, int dayBranch,
                                           int hourBranch)
{
    const bool inRange = yearBranch >= 0 && yearBranch < 12 && monthBranch >= 0 && monthBranch < 12 &&
                         dayStem >= 0 && dayStem < 10 && dayBranch >= 0 && dayBranch < 12 && hourBranch >= 0 &&
                         hourBranch < 12 && dayStem % 2 == dayBranch % 2; // a day pillar needs one parity
    if (m_hasCast || !inRange)
        return;
    m_pickerPillars = {yearBranch, monthBranch, dayStem, dayBranch, hourBranch};
    m_core.chosenPillars = m_pickerPillars;
    emit changed();
}

void LiuYaoChartPageState::openDatePicker()
{
    if (m_hasCast)
        return;
    m_core.dateMode = 1;
    emit changed();
}

void LiuYaoChartPageState::onDateConfirm(double epochMilliseconds, int mode)
{
    if (m_hasCast)
        return;
    auto moment = calendar::chinaDateTimeFromEpochMilliseconds(static_cast<std::int64_t>(epochMilliseconds));
    moment.millisecond = 0;
    m_core.chartMoment = moment;
    m_core.dateMode = 1;
    m_pickerMode = mode;
    m_dateText = qs(calendar::formatDateTime(moment, "yyyy-MM-dd HH:mm"));
    setPickerPillarsFromMoment();
    m_core.chosenPillars = m_pickerPillars;
    m_base->setTimeCorrections(correctionTextMaps(correctionRowsFor(m_base->region().value(3).toStdString(), moment)));
    emit changed();
}

void LiuYaoChartPageState::onRegionConfirm(const QStringList& selection)
{
    if (m_hasCast)
        return;
    const QStringList region = selection.size() >= 4 ? selection : m_base->region();
    const auto rows = correctionRowsFor(region.value(3).toStdString(), m_core.chartMoment);
    const auto seconds = calendar::toTrueSolarSeconds(
        calendar::epochMillisecondsOfChinaDateTime(m_core.chartMoment), rows);
    m_core.chartMoment = calendar::chinaDateTimeFromEpochMilliseconds(seconds * 1000);
    m_dateText = qs(calendar::formatDateTime(m_core.chartMoment, "yyyy-MM-dd HH:mm"));
    m_base->setTimeCorrections(correctionTextMaps(rows));
    m_base->setRegion(region);
    emit changed();
}

QString LiuYaoChartPageState::copyChartText()
{
    const QString text = qs(m_core.copyText(m_question.toStdString()));
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    showToast(QStringLiteral("复制成功"));
    return text;
}

QVariantMap LiuYaoChartPageState::chartRecord() const
{
    return toVariantMap(m_core.chartInput.toJson());
}

void LiuYaoChartPageState::setCaseId(int id)
{
    if (m_caseId == id)
        return;
    m_caseId = id;
    emit changed();
}

void LiuYaoChartPageState::setQuestion(const QString& text)
{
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

double LiuYaoChartPageState::chartMilliseconds() const
{
    return static_cast<double>(calendar::epochMillisecondsOfChinaDateTime(m_core.chartMoment));
}

QString LiuYaoChartPageState::chartDateText() const { return qs(formatChartDate(m_core.chartMoment)); }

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

QString LiuYaoChartPageState::chosenPillarsText() const { return qs(chosenPillarsTextOf(m_pickerPillars)); }

QString LiuYaoChartPageState::regionText() const
{
    const QStringList region = m_base->region();
    return region.mid(0, 3).join(QLatin1Char('-'));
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
    if (!m_core.hasChart)
        return {};
    auto json = liuyao::toJson(m_core.mainEntry);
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
