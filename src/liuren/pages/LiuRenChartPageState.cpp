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
#include "liuren/LiuRenCasting.h"
#include "liuren/pages/LiuRenCopyText.h"
#include "liuren/pages/LiuRenPageSupport.h"
#include "liuren/pages/LiuRenSettings.h"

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

QString branch(int i) { return QString::fromUtf8(calendar::branchAt(i).data(), calendar::branchAt(i).size()); }

int branchIndex(const std::vector<std::string>& list, std::size_t i)
{
    return i < list.size() ? std::max(0, calendar::branchIndexOf(list[i])) : 0;
}

std::vector<calendar::CorrectionRow> correctionRowsFor(const QStringList& region, qint64 ms)
{
    const auto t = calendar::chinaDateTimeFromEpochMilliseconds(ms);
    std::vector<calendar::CorrectionRow> rows;
    rows.push_back(calendar::longitudeTimeOffset(region.size() > 3 ? region[3].toStdString() : std::string()));
    rows.push_back(calendar::equationOfTimeRow(t.month, t.day).value_or(calendar::CorrectionRow{"+", "0:0:0"}));
    return rows;
}

QList<TextMap> toTextMaps(const std::vector<calendar::CorrectionRow>& rows)
{
    QList<TextMap> out;
    for (const auto& row : rows)
        out.append(TextMap{{"opt", QString::fromStdString(row.opt)}, {"date", QString::fromStdString(row.date)}});
    return out;
}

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
    , m_base(sharedController<BaseController>())
    , m_settings(sharedController<SettingsController>())
    , m_chartDate(presentMoment())
    , m_trueSolarDate(m_chartDate)
{
    connect(m_base, &BaseController::regionChanged, this, &LiuRenChartPageState::changed);
}

void LiuRenChartPageState::initState(const QVariantMap& arguments)
{
    m_isNavigated = arguments.value("isNavigated", false).toBool();
    m_caseId = arguments.value("id", 0).toInt();
    m_index = arguments.value("index", 0).toInt();
    m_dateText = paddedDateText(presentMoment());
    m_questionText.clear();
    m_notesText.clear();
    m_pillarInfo = toQt(pillarInfoOf(m_chartDate, m_settings));
    setMonthWillFromDate(m_chartDate);
    castLiuRen(1, 0);
    const auto list = toStd(m_pillarInfo);
    setPick(branchIndex(list, 1), branchIndex(list, 3),
            list.size() > 4 ? std::max(0, calendar::stemIndexOf(list[4])) : 0, branchIndex(list, 5),
            branchIndex(list, 7));
    // Loading a stored case (caseId != 0) belongs to the case library.
    emit changed();
}

void LiuRenChartPageState::setMonthWillFromDate(qint64 ms)
{
    const int general = liuren::monthGeneralOf(ms, pillarInfoOf(ms, m_settings), 1);
    m_monthWillIdx = std::clamp(general, 0, 11);
    m_monthWillPickerIdx = m_monthWillIdx;
    emit changed();
}

void LiuRenChartPageState::castLiuRen(int type, int sc)
{
    liuren::LiuRenCastInput input;
    input.type = type;
    input.sc = sc;
    input.dry = toStd(m_dry);
    input.monthWillIdx = m_monthWillIdx;
    input.shehai = m_shehai;
    input.helpmanMode = 3;
    input.helpmanType = 1;
    input.querent1 = toStd(m_guazhu[0]);
    input.querent2 = toStd(m_guazhu[1]);
    liuren::LiuRenCast cast;
    try {
        cast = liuren::castLiuRenChartAt(m_chartDate, calendar::ziHourModeForSetting(m_settings->isZiShi()), input);
    } catch (const calendar::CalendarError& error) {
        debugLog(std::string("六壬: 起课失败 ") + error.what());
        return; // the previous chart stays
    }
    if (type == liuren::kCastLiveHour) {
        // The page's list keeps the clock hour's stem (and its readings): only
        // the hour branch becomes the live hour. The plate reads the day pillar
        // and the hour branch alone, so it is the same either way.
        auto list = pillarInfoOf(m_chartDate, m_settings);
        if (list.size() > 7)
            list[7] = std::string(calendar::branchAt(sc));
        m_pillarInfo = toQt(list);
    } else if (cast.pillars) {
        m_pillarInfo = toQt(*cast.pillars);
    }
    if (cast.monthGeneral)
        m_monthWillIdx = *cast.monthGeneral;
    m_plate = cast.plate;
    m_record = cast.record;
    for (int row = 0; row < 2; ++row) {
        const auto& yearOfLife = row == 0 ? cast.yearOfLife1 : cast.yearOfLife2;
        if (yearOfLife)
            m_nianMing[row] = QStringList{QString::fromStdString((*yearOfLife)[0]),
                                          QString::fromStdString((*yearOfLife)[1]),
                                          QString::fromStdString((*yearOfLife)[2])};
    }
    setDataTypeText(m_record);
    applyPlate();
    emit changed();
}

void LiuRenChartPageState::setDataTypeText(const liuren::LiuRenChartInput& record)
{
    m_castType = static_cast<int>(record.type);
    m_castTypeText = QString::fromStdString(liuren::castTypeText(m_castType, static_cast<int>(record.sc)));
}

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

bool LiuRenChartPageState::readIsDunGan() const { return liurenpages::readIsDunGan(); }

void LiuRenChartPageState::onNumberFocusChanged(bool focused)
{
    if (focused)
        m_castType = 3;
}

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
    if (m_castType == 3) {
        if (m_numberText.isEmpty()) {
            sharedController<ToastService>()->show(QStringLiteral("请输入活时"));
            return;
        }
        castLiuRen(3, liveHourBranchIndex(m_numberText.toLongLong()));
    } else {
        castLiuRen(m_castType, 1);
    }
    m_resultShown = true;
    emit changed();
}

void LiuRenChartPageState::selectPillarsOf(qint64 ms)
{
    const auto list = pillarInfoOf(ms, m_settings);
    setPick(branchIndex(list, 1), branchIndex(list, 3),
            list.size() > 4 ? std::max(0, calendar::stemIndexOf(list[4])) : 0, branchIndex(list, 5),
            branchIndex(list, 7));
    m_dry = {m_pick[0], m_pick[1], m_pick[2], m_pick[3], m_pick[4]};
}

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
    m_resultShown = false;
    m_caseId = 0;
    m_questionText.clear();
    m_notesText.clear();
    m_numberText.clear();
    m_chartDate = presentMoment();
    setMonthWillFromDate(m_chartDate);
    selectPillarsOf(m_chartDate);
    for (int row = 0; row < 2; ++row) {
        m_guazhu[row] = {0, 0, 0};
        m_nianMing[row] = QStringList{"", "", ""};
        m_guaZhuGender[row] = 0;
        m_guaZhuChoice[row] = 0;
    }
    m_base->setTimeCorrections(BaseController::defaultTimeCorrections());
    m_base->setRegion(BaseController::defaultRegion());
    emit changed();
}

QString LiuRenChartPageState::copyText() const
{
    LiuRenCopySource s;
    s.castType = m_castType;
    s.chartDate = m_chartDate;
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
    m_chartDate = ms;
    m_datePickerMode = mode;
    m_castType = 4;
    setMonthWillFromDate(ms);
    selectPillarsOf(ms);
    emit changed();
    m_base->setTimeCorrections(toTextMaps(correctionRowsFor(m_base->region(), ms)));
}

void LiuRenChartPageState::onPillarsRowTapped()
{
    m_castType = 2;
    m_dry = {m_pick[0], m_pick[1], m_pick[2], m_pick[3], m_pick[4]};
}

void LiuRenChartPageState::confirmPillars(int y, int m, int s, int b, int h)
{
    // Wheel values are always in range; clamp a value from elsewhere.
    setPick(std::clamp(y, 0, 11), std::clamp(m, 0, 11), std::clamp(s, 0, 9), std::clamp(b, 0, 11),
            std::clamp(h, 0, 11));
    m_dry = {m_pick[0], m_pick[1], m_pick[2], m_pick[3], m_pick[4]};
    emit changed();
}

void LiuRenChartPageState::confirmMonthWill(int i)
{
    m_monthWillPickerIdx = std::clamp(i, 0, 11);
    m_monthWillIdx = m_monthWillPickerIdx;
    emit changed();
}

void LiuRenChartPageState::confirmGuaZhu(int row, int gender, int choice)
{
    if (row != 1 && row != 2)
        return;
    const int r = row - 1;
    m_guaZhuGender[r] = std::clamp(gender, 0, 2);
    m_guaZhuChoice[r] = std::clamp(choice, 0, 12);
    m_guazhu[r] = {m_guaZhuGender[r], m_guaZhuChoice[r]};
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
    saveShehaiType(m_settings, value);
    emit changed();
}

void LiuRenChartPageState::confirmRegion(const QStringList& selection)
{
    const QStringList region = selection.isEmpty() ? m_base->region() : selection;
    const auto rows = correctionRowsFor(region, m_chartDate);
    const std::int64_t seconds = calendar::toTrueSolarSeconds(m_chartDate, rows);
    m_trueSolarDate = seconds * 1000;
    m_dateText = shortDateText(m_trueSolarDate);
    m_chartDate = m_trueSolarDate;
    emit changed();
    m_base->setTimeCorrections(toTextMaps(rows));
    m_base->setRegion(region);
}

QStringList LiuRenChartPageState::currentRegion() const { return m_base->region(); }

QString LiuRenChartPageState::regionText() const { return m_base->region().mid(0, 3).join('-'); }

QVariantMap LiuRenChartPageState::chartRecordMap() const
{
    return QVariantMap(
        QJsonDocument::fromJson(QByteArray::fromStdString(m_record.toJson().dump())).object().toVariantMap());
}

QString LiuRenChartPageState::chartDateText() const { return QString::fromStdString(formatChartDate(m_chartDate)); }

QString LiuRenChartPageState::monthWillText() const { return branch(m_monthWillIdx); }

QStringList LiuRenChartPageState::plateLines() const
{
    LiuRenCopySource s;
    s.tianJiang = m_plate.tianJiang;
    s.tianGan = m_plate.tianGan;
    s.tianPan = m_plate.tianPan;
    s.siKe = m_plate.siKe;
    s.siKeTianJiang = m_plate.siKeTianJiang;
    s.sanChuanLiuQin = m_plate.sanChuanLiuQin;
    s.sanChuanTianGan = m_plate.sanChuanTianGan;
    s.sanChuan = m_plate.sanChuan;
    s.sanChuanTianJiang = m_plate.sanChuanTianJiang;
    s.sanChuanKongTag = m_plate.sanChuanKongTag;
    return toQt(plateBlockLines(s));
}

QString LiuRenChartPageState::lessonKey() const { return QString::fromStdString(liuren::lessonKey(m_plate)); }

QString LiuRenChartPageState::guaZhuText(int row) const
{
    return kGenderColumn.value(m_guaZhuGender[row]) + QLatin1Char(' ') + kChoiceColumn.value(m_guaZhuChoice[row]);
}

void LiuRenChartPageState::setNumberText(const QString& text)
{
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
