/*
 * Keeps two sets of state for a page: the panel's choices, and the chart last shown with its own
 * moment, pillars and record. Casts from the opening, the button, the input page and a stored case
 * all meet in castWith, which replaces the shown chart only on success. It does not signal, so its
 * callers emit changed() once their own fields are settled. m_hasCast locks the panel's choices
 * until resetParams, while m_emptyChart says that there is no chart to label or copy.
 */
#include "qimen/pages/QiMenChartPageState.h"

#include <algorithm>

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonDocument>

#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "calendar/StemBranchTables.h"
#include "calendar/TrueSolarTime.h"
#include "kit/display/CastingMoment.h"
#include "qimen/JuFixing.h"
#include "qimen/QiMenCalendar.h"
#include "qimen/pages/QiMenLogic.h"
#include "qimen/pages/QiMenPageTexts.h"
#include "service/CaseBinding.h"

namespace ovantu::qimen::pages {

namespace {

// Serves both as the toast text and as the message when the engine gives no reason.
constexpr const char* kCastFailed = "排盘失败";

// The value is wrapped in a one-element array because a JSON document is parsed here from an array
// or object, while j may be a bare string or number. Text that fails to parse ends as an invalid
// QVariant.
QVariant jsonToVariant(const nlohmann::ordered_json& j) {
    return QJsonDocument::fromJson(QByteArray::fromStdString("[" + j.dump() + "]")).toVariant().toList().value(0);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A 卦主 list [gender, stem, branch] with every code in range, else [0, 0, 0].
std::vector<int> checkedGuaZhu(int gender, int stem, int branch) {
    // Code 0 means not chosen yet and is in range, so a half-filled list such as [1, 0, 5] is
    // kept, while one bad code clears all three.
    if (gender < 0 || gender > 2 || stem < 0 || stem > 10 || branch < 0 || branch > 12)
        return {0, 0, 0};
    return {gender, stem, branch};
}

// Gives gender, stem and branch names only when all three are chosen, else three empty texts. The
// codes count from 1 and the tables from 0, so {2, 3, 12} reads stem 2 and branch 11.
std::array<std::string, 3> nianMingOf(const std::vector<int>& g) {
    if (g.size() != 3 || g[0] == 0 || g[1] == 0 || g[2] == 0)
        return {"", "", ""};
    return {g[0] == 1 ? "男" : "女", std::string(calendar::stemAt(g[1] - 1)),
            std::string(calendar::branchAt(g[2] - 1))};
}

} // namespace

// The case binding works through callbacks that capture this page, and it is the page's child, so
// it does not outlive what it captures. The moment's clock is set before its signal is connected,
// so that first setting is not passed on as changed().
QiMenChartPageState::QiMenChartPageState(QObject* parent)
    : QObject(parent), m_base(ControllerRegistry::instance().put<BaseController>()),
      m_moment(new kitdisplay::CastingMoment(this)) {
    ControllerRegistry::instance().put<QiMenLogic>();
    CaseRow row;
    row.dataType = 4;
    row.word = "qimen";
    // Hands over the record of the last successful cast, so panel choices changed since then do
    // not enter a saved case.
    row.chartRecord = [this] { return m_record.toJson(); };
    row.loadChart = [this](const nlohmann::ordered_json& caseInfo, const auto& log) {
        return loadChartRecord(caseInfo, log);
    };
    row.showEmptyChart = [this] { showEmptyChart(); };
    row.showsChart = [this] { return !m_emptyChart; };
    bindTextFields(row, this, m_question, m_judgement, &QiMenChartPageState::changed);
    m_case = new CaseBinding(std::move(row), this);
    connect(m_case, &CaseBinding::changed, this, &QiMenChartPageState::changed);
    m_castDate = currentMoment();
    m_moment->setClock(m_castDate.epochMilliseconds());
    // A region chosen on any page moves the panel's moment and its next cast.
    connect(m_moment, &kitdisplay::CastingMoment::changed, this, &QiMenChartPageState::changed);
}

CivilDateTime QiMenChartPageState::chartDate() const {
    // While the region cannot correct the clock moment the row shows that,
    // and a cast is refused.
    return fromEpochMilliseconds(m_moment->castMilliseconds().value_or(m_moment->clockMilliseconds()));
}

// QML numbers are doubles; milliseconds of these years, about 4.1e12 at the end of 2099, are still
// held exactly.
double QiMenChartPageState::clockMilliseconds() const { return double(m_moment->clockMilliseconds()); }

QString QiMenChartPageState::dateText() const {
    const CivilDateTime shown = chartDate();
    return qs(m_dateTextPadded ? formatYmdHm(shown) : formatUnpadded(shown));
}

// Setting the moment may already signal a change before the padding flag is written, so callers
// emit changed() afterwards, directly or through castChart, to have dateText read again.
void QiMenChartPageState::holdClock(const CivilDateTime& moment, bool padded) {
    m_moment->setUsesTrueSolar(false);
    m_moment->setClock(moment.epochMilliseconds());
    m_dateTextPadded = padded;
}

CivilDateTime QiMenChartPageState::currentMoment() {
    return fromEpochMilliseconds(QDateTime::currentMSecsSinceEpoch());
}

CivilDateTime QiMenChartPageState::fromEpochMilliseconds(qint64 ms) {
    // China Standard Time: UTC+8 whatever the machine zone; floor to whole seconds.
    std::int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    // The shift of 28800 seconds makes epoch 0 read as 1970-01-01 08:00.
    CivilDateTime t = CivilDateTime::fromLocalSeconds(seconds + 8 * 3600);
    // Flooring keeps this within 0 to 999 before 1970 too: ms = -1 gives second -1 and millisecond
    // 999.
    t.millisecond = int(ms - seconds * 1000);
    return t;
}

// The page always casts a chart of the present first, then loads a stored case over it if the
// route names one. The texts are cleared before that load, so the stored ones survive. m_hasCast
// is not set, so the panel stays open for editing.
void QiMenChartPageState::initState(const QVariantMap& arguments) {
    m_isNavigated = arguments.value("isNavigated", false).toBool();
    m_case->start(arguments);
    m_index = arguments.value("index", 0).toInt();
    m_dateTextPadded = true;
    m_question.clear();
    m_judgement.clear();
    // The opening chart sets its own options instead of calling panelOptions: method and attach
    // type are 0 whatever the panel holds, and emptyType is 1 where panelOptions uses 0.
    QiMenOptions options;
    options.isFp = m_isFp;
    const CivilDateTime start = chartDate();
    options.dateStr = start;
    options.juType = 0;
    options.selectJu = m_selectJu;
    options.emptyType = 1;
    options.horseType = 0;
    options.attachType = 0;
    options.guazhu1 = m_guazhu1;
    options.guazhu2 = m_guazhu2;
    castChart(start, options);
    if (m_case->caseId() != 0)
        loadCase();
}

void QiMenChartPageState::loadCase() { m_case->load(); }

void QiMenChartPageState::saveCase() { m_case->save(); }

int QiMenChartPageState::caseId() const { return int(m_case->caseId()); }

bool QiMenChartPageState::canSave() const { return m_case->canSave(); }

bool QiMenChartPageState::caseLoading() const { return m_case->isLoading(); }

// Puts the record's inputs into the panel fields before casting, because castChart reads them back
// through pageChoice and panelOptions. The result tells whether the cast succeeded; the panel
// fields keep the record's values either way.
bool QiMenChartPageState::loadChartRecord(const nlohmann::ordered_json& caseInfo,
                                          const std::function<void(const nlohmann::ordered_json&)>& log) {
    const QiMenChartInput record = QiMenChartInput::fromJson(caseInfo);
    log(record.toJson());
    const CivilDateTime moment = fromEpochMilliseconds(record.time);
    // The record's inputs; its ext sub-record, shi, horseType and dateStr text stay aside.
    m_juType = record.juType;
    m_panType = record.panType;
    m_isFp = record.panType == 2;
    m_selectJu = record.selectJu;
    // The picker lists no choice at 0, ju 1 to 9 at the same positions, and -1 to -9 at 10 to 18,
    // so ju -3 sits at 12.
    m_juPickerIndex = m_selectJu > 0 ? m_selectJu : m_selectJu < 0 ? 9 - m_selectJu : 0;
    m_attachType = record.attachType;
    // A record without this list gets three zeros, the form the rest of the page uses for nobody
    // chosen.
    m_guazhu1 = record.guazhu1.empty() ? std::vector<int>{0, 0, 0} : record.guazhu1;
    m_guazhu2 = record.guazhu2.empty() ? std::vector<int>{0, 0, 0} : record.guazhu2;
    m_nianMing1 = nianMingOf(m_guazhu1);
    m_nianMing2 = nianMingOf(m_guazhu2);
    holdClock(moment, false);
    return castChart(moment, panelOptions(moment, m_isFp));
}

// The plate is a parameter because onCastNow tries the one picked in the panel before m_isFp takes
// it over. The emptyType and horseType are fixed, as the page has no fields for them.
QiMenOptions QiMenChartPageState::panelOptions(const CivilDateTime& moment, bool isFp) const {
    QiMenOptions options;
    options.isFp = isFp;
    options.dateStr = moment;
    options.juType = m_juType;
    options.selectJu = m_selectJu;
    options.emptyType = 0;
    options.horseType = 0;
    options.attachType = m_attachType;
    options.guazhu1 = m_guazhu1;
    options.guazhu2 = m_guazhu2;
    return options;
}

// Clears what belongs to the chart, its record included, but leaves the panel choices, the
// question and judgement, and m_message, so the reason for a refusal can still be read.
void QiMenChartPageState::showEmptyChart() {
    m_chart = QiMenChartMaps{};
    m_emptyChart = true;
    m_pillarList.clear();
    m_pillarsText.clear();
    m_record = QiMenChartInput{};
    m_nianMing1 = {"", "", ""};
    m_nianMing2 = {"", "", ""};
    emit changed();
}

// Takes the plate from m_isFp, which follows the last accepted cast and not the radio; onCastNow
// replaces it in its copy.
QiMenPageChoice QiMenChartPageState::pageChoice() const {
    QiMenPageChoice page;
    page.dingJu = m_juType;
    page.isFp = m_isFp;
    page.guazhu1 = m_guazhu1;
    page.guazhu2 = m_guazhu2;
    return page;
}

// Signals after a refusal as well, since m_message has changed even though the chart has not.
bool QiMenChartPageState::castChart(const CivilDateTime& moment, QiMenOptions options) {
    const bool cast = castWith(moment, options, pageChoice());
    emit changed();
    return cast;
}

bool QiMenChartPageState::castWith(const CivilDateTime& moment, QiMenOptions options, const QiMenPageChoice& page) {
    auto* settings = ControllerRegistry::instance().put<SettingsController>();
    // The setting is read anew for each cast, so a change applies from the next cast without
    // rebuilding the page.
    const CoreCalendarSource calendar(settings->isZiShi());
    // Stays empty when the year is out of range, which leads into the same refusal path as an
    // engine failure.
    QiMenCastResult result;
    // Charts are cast for 1900-01-01 00:00 … 2099-12-31 23:59, the range the pickers offer.
    if (moment.year >= 1900 && moment.year <= 2099)
        result = castQiMenChart(moment, options, page, calendar);
    // Taken over before the success test, so a message left by an earlier refusal does not remain
    // after a good cast.
    m_message = std::move(result.message);
    if (result.chart.empty()) {
        // A refused cast changes nothing: the chart shown, its moment and the
        // panel stay as they were.
        if (m_message.empty())
            m_message = kCastFailed;
        debugLog("排盘失败：" + m_message);
        ControllerRegistry::instance().put<ToastService>()->show(QString::fromUtf8(kCastFailed));
        return false;
    }
    m_castDate = moment;
    m_pillarList = std::move(result.pillars);
    m_chart = result.chart.toJson();
    m_emptyChart = false;
    m_pillarsText = std::move(result.pillarHeader);
    m_record = std::move(result.record);
    // An absent value keeps the text already held; applyInputResult therefore rebuilds both texts
    // after its cast.
    if (result.nianMing1)
        m_nianMing1 = *result.nianMing1;
    if (result.nianMing2)
        m_nianMing2 = *result.nianMing2;
    return true;
}

// Reads the whole map into locals, casts from them, and copies them into the panel fields only
// after success. A refused request therefore leaves the panel's earlier choices intact.
void QiMenChartPageState::applyInputResult(const QVariantMap& result) {
    const QVariantMap canShu = result.value("canShu").toMap();
    if (canShu.isEmpty())
        return;
    // The panel's moment stands in when the map has no valid date.
    CivilDateTime moment = chartDate();
    const QDateTime when = result.value("dateTime").toDateTime();
    if (when.isValid())
        moment = fromEpochMilliseconds(when.toMSecsSinceEpoch());
    auto* settings = ControllerRegistry::instance().put<SettingsController>();
    const CoreCalendarSource calendar(settings->isZiShi());

    // The input page's chosen ju (3) and its 阴盘 (4) are both cast as a chosen
    // ju on its plate, so the chart shows the ju and polarity asked for and a
    // stored record (juType 3, selectJu) reopens to the same chart. juType 4
    // on this page is 建宗. A chosen ju left on 默认 chooses none: the chart
    // is cast by 茅山, the input page's own default method, and says so.
    const int wayType = canShu.value("juType").toInt();
    // Values 3 and 4 pass through as 0 here and are settled by the branches below; unknown values
    // stay at 0.
    int juType = wayType >= 0 && wayType <= 2 ? wayType : 0;
    int selectJu = 0;
    if (wayType == 3) {
        // Out-of-range values go to the nearest end, so 12 becomes 9. A result of 0 drops the
        // method back to 0.
        selectJu = std::clamp(canShu.value("selectJu").toInt(), -9, 9);
        juType = selectJu != 0 ? 3 : 0;
    } else if (wayType == 4) {
        juType = 3;
        if (const auto yinPan = juByYinPan(calendar.pillarInfoList(moment)))
            selectJu = yinPan->juNum;
    }
    const bool isFp = canShu.value("isFp").toBool();
    // 寄宫 2 and 3 have no radio here: the cast takes them and no radio is ticked.
    const int attach = std::clamp(canShu.value("attachType").toInt(), 0, 3);
    // The input page counts stem and branch from 0, this page from 1.
    auto readGuaZhu = [](const QVariant& v) {
        const QVariantList l = v.toList();
        if (l.size() != 3)
            return std::vector<int>{0, 0, 0};
        // Adding 1 turns the input page's -1 into 0, not chosen, so [1, 0, 11] becomes {1, 1, 12}.
        // A branch of 12 would become 13 and clears the whole list.
        return checkedGuaZhu(l[0].toInt(), l[1].toInt() + 1, l[2].toInt() + 1);
    };
    QiMenPageChoice page;
    page.dingJu = juType;
    page.isFp = isFp;
    page.guazhu1 = readGuaZhu(canShu.value("guazhu1"));
    page.guazhu2 = readGuaZhu(canShu.value("guazhu2"));

    QiMenOptions options;
    options.isFp = isFp;
    options.dateStr = moment;
    options.juType = juType;
    options.selectJu = selectJu;
    options.emptyType = canShu.value("emptyType").toInt() == 1 ? 1 : 0;
    options.horseType = canShu.value("horseType").toInt() == 1 ? 1 : 0;
    options.attachType = attach;
    options.guazhu1 = page.guazhu1;
    options.guazhu2 = page.guazhu2;
    if (!castWith(moment, options, page)) {
        // The toast and the empty chart, in place too: the opening chart of
        // the present would pass for the cast asked for.
        showEmptyChart();
        // Locks the panel as a successful cast would, until resetParams. showEmptyChart has
        // already signalled before this flag changed, so a second signal is needed.
        m_hasCast = true;
        emit changed();
        return;
    }
    // From here the request is accepted; the clock is set to the cast moment so the panel row and
    // the chart agree.
    holdClock(moment, false);
    m_juType = juType;
    m_selectJu = selectJu;
    m_juPickerIndex = selectJu > 0 ? selectJu : selectJu < 0 ? 9 - selectJu : 0;
    m_isFp = isFp;
    m_panType = isFp ? 2 : 1;
    m_attachType = attach;
    m_guazhu1 = page.guazhu1;
    m_guazhu2 = page.guazhu2;
    // castWith leaves a text alone when the engine returns none, so rebuilding from the lists
    // stops a previous person's text from staying.
    m_nianMing1 = nianMingOf(m_guazhu1);
    m_nianMing2 = nianMingOf(m_guazhu2);
    m_hasCast = true;
    emit changed();
}

void QiMenChartPageState::onCastNow() {
    // A page reached by navigation may cast again over a held chart; others must be reset first.
    if (m_hasCast && !m_isNavigated)
        return;
    // The clock moment, with 真时 at the region as it is now.
    const auto ms = m_moment->castMilliseconds();
    // There is no value when the region cannot correct the clock. The raw clock shown in the panel
    // is not cast in its place.
    if (!ms) {
        ControllerRegistry::instance().put<ToastService>()->show(QString::fromUtf8(kCastFailed));
        return;
    }
    const CivilDateTime moment = fromEpochMilliseconds(*ms);
    QiMenPageChoice page = pageChoice();
    // Uses the radio's plate for this cast only. m_isFp takes it after success, so after a refusal
    // palaceOpensSheet still matches the chart on screen.
    page.isFp = m_panType != 1;
    if (!castWith(moment, panelOptions(moment, page.isFp), page)) {
        emit changed();
        return;
    }
    m_isFp = page.isFp;
    m_hasCast = true;
    emit changed();
}

// Reopens the panel and returns moment, persons and texts to their start. The chart on screen
// stays, as do the method, plate, attach type and chosen ju.
void QiMenChartPageState::resetParams() {
    m_hasCast = false;
    // With no case held, the next save inserts a new case and does not update the old one.
    m_case->setCaseId(0);
    m_question.clear();
    m_judgement.clear();
    holdClock(currentMoment(), true);
    m_guazhu1 = {0, 0, 0};
    m_guazhu2 = {0, 0, 0};
    m_nianMing1 = {"", "", ""};
    m_nianMing2 = {"", "", ""};
    // The region and its rows are shared with the other pages: 重置 leaves them.
    emit changed();
}

void QiMenChartPageState::setChartDate(const CivilDateTime& moment) {
    holdClock(moment, false);
    emit changed();
}

void QiMenChartPageState::onDateConfirm(double epochMilliseconds, int mode) {
    if (m_hasCast)
        return;  // the panel is veiled while a chart is held
    const CivilDateTime d = fromEpochMilliseconds(qint64(epochMilliseconds));
    // Logs the picked clock moment, before any solar correction.
    debugLog(formatYmdHms(d));
    // The 真时 choice stays: a confirmed region goes on correcting the new moment.
    m_moment->pickClock(d.epochMilliseconds());
    m_dateTextPadded = false;
    m_pickerMode = mode;
    emit changed();
}

void QiMenChartPageState::onRegionConfirm(const QStringList& picked) {
    if (m_hasCast)
        return;
    // A region that cannot be applied leaves the solar choice and the date format as they were;
    // correction is switched on only once the region is accepted.
    if (!m_moment->confirmRegion(picked)) {
        debugLog("真太阳时无法计算：" + picked.join(",").toStdString());
        return;
    }
    m_moment->setUsesTrueSolar(true);
    m_dateTextPadded = false;
    debugLog(m_base->region().join(",").toStdString() + " ==---value---== ");
    emit changed();
}

void QiMenChartPageState::onJuPicked(int position) {
    if (m_hasCast)
        return;
    // A position outside the list counts as the first entry.
    if (position < 0 || position >= kJuPickerSize)
        position = 0;
    // Position and ju are set together so that the picker and juLabel agree. The method is not
    // changed by picking a ju.
    m_juPickerIndex = position;
    m_selectJu = juKeyAt(position);
    debugLog("--selectedJu--: " + juLabelOf(m_selectJu) + "---_selectedJuIndex:" + std::to_string(m_selectJu));
    emit changed();
}

void QiMenChartPageState::onGuaZhuPicked(int person, int stem, int branch, int gender) {
    if (m_hasCast || (person != 1 && person != 2))
        return;
    // One out-of-range code clears all three choices of that person, not just the bad one.
    const std::vector<int> list = checkedGuaZhu(gender, stem, branch);
    (person == 1 ? m_guazhu1 : m_guazhu2) = list;
    (person == 1 ? m_nianMing1 : m_nianMing2) = nianMingOf(list);
    // The gender label is the first two characters of guaZhuText, so left(2) cuts off the stem and
    // branch placeholders.
    debugLog("Selected  tianGanIndex: " + std::string(calendar::stemAt(list[1] - 1)) + "---diZhiIndex：" +
             std::string(calendar::branchAt(list[2] - 1)) + "=====" +
             guaZhuText({list[0], 0, 0}).left(2).toStdString());
    emit changed();
}

bool QiMenChartPageState::palaceOpensSheet(const QVariantMap& palace) const {
    // On the rotating plate the centre does not open the sheet; on the other plate all nine
    // palaces do.
    return m_isFp || palace.value("luoshu").toInt() != 5;
}

void QiMenChartPageState::onPalaceSheetClosed() { debugLog("宫位说明关闭"); }

QString QiMenChartPageState::chartText() const {
    QiMenCopyInput in;
    // The shown chart's own moment is used, because the panel's clock can move on while the chart
    // stays.
    in.chartDate = m_castDate;
    in.juType = m_juType;
    in.panType = m_panType;
    in.pillarsText = m_pillarsText;
    in.header = m_chart.header;
    in.pillarList = m_pillarList;
    in.nianMing1 = m_nianMing1;
    in.nianMing2 = m_nianMing2;
    in.palaces = m_chart.palaces;
    in.question = m_question.toStdString();
    return qs(buildQiMenCopyText(in));
}

void QiMenChartPageState::copyChartText() {
    if (!canCopy())
        return;
    const QString text = chartText();
    // Qt can return no clipboard object, hence the test.
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    debugLog("\r\n" + text.toStdString());
    ControllerRegistry::instance().put<ToastService>()->show(QStringLiteral("复制成功"), 1000);
}

QVariantMap QiMenChartPageState::chartRecordMap() const {
    // After showEmptyChart this is the map of a default record.
    return jsonToVariant(m_record.toJson()).toMap();
}

void QiMenChartPageState::setPanType(int v) {
    // Method 4 fixes the plate, so the radio is ignored under it. m_isFp is left alone here and
    // follows at the next cast.
    if (v == m_panType || m_juType == 4 || m_hasCast)
        return;
    debugLog("====CustomRadio====" + std::to_string(v));
    m_panType = v;
    emit changed();
}

void QiMenChartPageState::setJuType(int v) {
    // Unlike the plate and attach setters this one works under method 4, or that method could not
    // be left. Plate and attach type are kept and apply again afterwards.
    if (v == m_juType || m_hasCast)
        return;
    debugLog("====CustomRadio====" + std::to_string(v));
    m_juType = v;
    emit changed();
}

void QiMenChartPageState::setAttachType(int v) {
    if (v == m_attachType || m_juType == 4 || m_hasCast)
        return;
    debugLog("====CustomRadio====" + std::to_string(v));
    m_attachType = v;
    emit changed();
}

void QiMenChartPageState::setCaseId(int v) { m_case->setCaseId(v); }

void QiMenChartPageState::setQuestion(const QString& v) {
    // Stopping on an equal text keeps a field bound both ways from signalling back and forth.
    // There is no m_hasCast test, since the texts are written while a chart is shown.
    if (v == m_question)
        return;
    m_question = v;
    emit changed();
}

void QiMenChartPageState::setJudgement(const QString& v) {
    if (v == m_judgement)
        return;
    m_judgement = v;
    emit changed();
}

QString QiMenChartPageState::juLabel() const { return qs(juLabelOf(m_selectJu)); }

QStringList QiMenChartPageState::juPickerLabels() const {
    QStringList out;
    // The pages:: prefix is needed: without it the name finds this member function, which would
    // call itself.
    for (const auto& l : pages::juPickerLabels())
        out << qs(l);
    return out;
}

QString QiMenChartPageState::chartDateText() const
{
    return qs(formatChartDate(chartDate()));
}

QString QiMenChartPageState::castDateText() const
{
    // An unreadable case leaves an empty chart: no date of the present over it.
    return m_emptyChart ? QString() : qs(formatChartDate(m_castDate));
}

QStringList QiMenChartPageState::pillarList() const {
    QStringList out;
    for (const auto& p : m_pillarList)
        out << qs(p);
    return out;
}

QVariantMap QiMenChartPageState::header() const { return jsonToVariant(m_chart.header).toMap(); }

QVariantList QiMenChartPageState::palaces() const {
    QVariantList out;
    for (const auto& p : m_chart.palaces)
        out << jsonToVariant(p);
    return out;
}

// Pairs each palace's raw map, which palaceOpensSheet can take, with its display texts and colour
// flags. The list is rebuilt on each read, and changed() makes bound views read it again.
QVariantList QiMenChartPageState::palaceCells() const {
    QVariantList out;
    for (const auto& p : m_chart.palaces) {
        const PalaceCellView v = palaceCellView(m_chart.header, p);
        QVariantList star;
        // The star text comes in parts because each part has its own colour.
        for (const auto& part : v.star)
            star << QVariantMap{{"text", qs(part.text)}, {"red", part.red}};
        out << QVariantMap{{"palace", jsonToVariant(p)},       {"heaven", qs(v.heaven)},
                           {"heavenRed", v.heavenRed},         {"heavenStrikes", v.heavenStrikes},
                           {"heavenLodged", qs(v.heavenLodged)}, {"heavenLodgedRed", v.heavenLodgedRed},
                           {"marks", qs(v.marks)},             {"earth", qs(v.earth)},
                           {"earthRed", v.earthRed},           {"earthStrikes", v.earthStrikes},
                           {"earthLodged", qs(v.earthLodged)}, {"earthLodgedRed", v.earthLodgedRed},
                           {"star", star},                     {"door", qs(v.door)},
                           {"doorRed", v.doorRed},             {"deity", qs(v.deity)}};
    }
    return out;
}

QString QiMenChartPageState::methodLabel() const
{
    // An empty chart was cast by no method, so no label is given. The prefix reaches the free
    // function that this member's name hides.
    return m_emptyChart ? QString() : qs(pages::methodLabel(m_juType, m_panType));
}

QString QiMenChartPageState::deityLegend() const {
    // Method 4 shows nine deities even while the plate radio stands at 1.
    return (m_juType == 4 || m_panType == 2) ? QStringLiteral("■九神") : QStringLiteral("■八神");
}

QStringList QiMenChartPageState::region() const { return m_moment->region(); }

QString QiMenChartPageState::regionText() const { return m_moment->regionText(); }

QVariantList QiMenChartPageState::toVariant(const std::vector<int>& v) {
    QVariantList out;
    for (int x : v)
        out << x;
    return out;
}

QStringList QiMenChartPageState::toList(const std::array<std::string, 3>& a) {
    return {qs(a[0]), qs(a[1]), qs(a[2])};
}

// Each part falls back to its own placeholder, so a half-made choice is readable: {0, 0, 0} gives
// "性别 干支" and {1, 0, 5} gives "男命 干辰". The size tests also accept lists that are too short.
QString QiMenChartPageState::guaZhuText(const std::vector<int>& g) {
    static const char* kGender[] = {"性别", "男命", "女命"};
    const int gender = g.size() > 0 && g[0] >= 0 && g[0] <= 2 ? g[0] : 0;
    const int stem = g.size() > 1 ? g[1] : 0;
    const int branch = g.size() > 2 ? g[2] : 0;
    const std::string s = stem >= 1 && stem <= 10 ? std::string(calendar::stemAt(stem - 1)) : "干";
    const std::string b = branch >= 1 && branch <= 12 ? std::string(calendar::branchAt(branch - 1)) : "支";
    return qs(std::string(kGender[gender]) + " " + s + b);
}

} // namespace ovantu::qimen::pages
