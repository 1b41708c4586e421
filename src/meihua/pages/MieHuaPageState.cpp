/*
 * Holds the state behind a Mei Hua chart page. A panel result, a stored record or a time step is
 * turned into cast arguments, and all of them meet in cast(), where the engine fills m_chart; the
 * getters then build the displayed values from it. m_display is the page's copy of the stored
 * options, and its isCanGua is kept equal to the one in m_chart. Loading and saving cases is left
 * to m_case, which calls back through the functions given to it in the constructor. Views learn of
 * new values through changed().
 */
#include "meihua/pages/MieHuaPageState.h"

#include "meihua/pages/MeihuaPageSupport.h"

#include "base/DebugLog.h"
#include "calendar/FourPillars.h"
#include "calendar/PillarInfo.h"
#include "calendar/SolarDate.h"
#include "calendar/TrueSolarTime.h"
#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "hexagram/PalaceMap.h"
#include "liuyao/pages/LiuYaoChartCore.h"
#include "meihua/DerivedKeys.h"
#include "meihua/MeihuaError.h"
#include "service/CaseBinding.h"
#include "service/TagsController.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace ovantu::meihuapages {

namespace {

constexpr std::int64_t kTwoHoursMs = 2 * 60 * 60 * 1000;

// One function shared by all page states in the process. It is returned by reference so that
// setClockForTesting can replace it.
std::function<qint64()>& clock()
{
    static std::function<qint64()> c = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}

// The milliseconds are cleared, so the page starts on a whole second.
calendar::DateTime presentMoment()
{
    auto moment = calendar::chinaDateTimeFromEpochMilliseconds(clock()());
    moment.millisecond = 0;
    return moment;
}

// The tiles' order, with the roles the page and the tests name them by.
struct TileSpec {
    const char* role;
    const char* label;
    // Pointers to members let one constant table serve whatever m_chart holds at the moment; they
    // are read as m_chart.*tile.lines. tiles() depends on the order of the rows.
    meihua::SixLines meihua::MeihuaChart::*lines;
    std::string meihua::MeihuaChart::*name;
};
// The two 参 labels carry a zero-width non-joiner: after the numeral in the
// first, between 参 and the numeral in the second.
constexpr std::array<TileSpec, 7> kTiles{{
    {"main", "主", &meihua::MeihuaChart::mainLines, &meihua::MeihuaChart::mainName},
    {"mutual", "互", &meihua::MeihuaChart::mutualLines, &meihua::MeihuaChart::mutualName},
    {"changed", "变", &meihua::MeihuaChart::changedLines, &meihua::MeihuaChart::changedName},
    {"opposite", "错", &meihua::MeihuaChart::oppositeLines, &meihua::MeihuaChart::oppositeName},
    {"reversed", "综", &meihua::MeihuaChart::reversedLines, &meihua::MeihuaChart::reversedName},
    {"crossA", "参\u2160\u200C", &meihua::MeihuaChart::crossLinesA, &meihua::MeihuaChart::crossNameA},
    {"crossB", "参\u200C\u2161", &meihua::MeihuaChart::crossLinesB, &meihua::MeihuaChart::crossNameB},
}};

} // namespace

// Wires the page to the shared controllers and its case binding. No cast runs here: the chart only
// gets the present moment and the time mode as starting values, and initState decides what is cast
// or loaded.
MieHuaPageState::MieHuaPageState(QObject* parent)
    : PageState(parent), m_base(shared<BaseController>()), m_settings(shared<SettingsController>()),
      m_tags(shared<TagsController>()), m_logic(shared<meihua::MeihuaLogic>())
{
    CaseRow row;
    row.dataType = 3;
    row.word = "meihua";
    // The callbacks read the members when called, so a save takes the record of the latest cast.
    row.chartRecord = [this] { return m_chart.chartInput.toJson(); };
    row.loadChart = [this](const nlohmann::ordered_json& caseInfo, const auto& log) {
        // The engine's reader reports an unreadable record by throwing, so this callback can end
        // in an exception as well as in false. What is logged is the record as the engine
        // understood it, before the cast.
        const auto record = meihua::MeihuaChartInput::fromJson(caseInfo);
        log(record.toJson());
        return loadRecord(record);
    };
    row.showEmptyChart = [this] { showEmptyChart(); };
    row.showsChart = [this] { return !m_noChart; };
    bindTextFields(row, this, m_question, m_analysis, &MieHuaPageState::changed);
    // The row is moved away, so it has to be complete by now. The binding is a child of this
    // object and is deleted with it, which keeps the captured this valid for the callbacks.
    m_case = new CaseBinding(std::move(row), this);
    connect(m_case, &CaseBinding::changed, this, &MieHuaPageState::changed);
    m_chart.castMoment = presentMoment();
    m_chart.castType = meihua::castmode::time;
    // Gives castOriginal a moment to return to even before a result or record has arrived.
    m_restoreMoment = m_chart.castMoment;
    // Trigram colours, ordinaryZiTi and the Qian-Kun rule are read when used:
    // a change on the settings pages shows at once.
    connect(m_settings, &SharedController::updated, this, &MieHuaPageState::changed);
}

// An empty function brings the system clock back. The clock is shared, so the change reaches page
// states that already exist.
void MieHuaPageState::setClockForTesting(std::function<qint64()> c)
{
    clock() = c ? std::move(c) : [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// Starts the page in one of two ways. With a case id the stored chart is loaded and results are
// ignored; otherwise the route's result, or ownResult when the route has none, is cast. An empty
// result casts nothing and is not an error.
void MieHuaPageState::initState(const QVariantMap& arguments, const QVariantMap& ownResult)
{
    m_isSiZhiRC = m_settings->isSiZhiRC();
    m_question.clear();
    m_analysis.clear();
    m_isNavigated = arguments.value(QStringLiteral("isNavigated"), false).toBool();
    // The binding takes the case id from the arguments here, so this has to come before the
    // caseId() calls below.
    m_case->start(arguments);
    m_listIndex = arguments.value(QStringLiteral("index"), 0).toInt();
    m_chart.caseId = m_case->caseId();
    if (m_case->caseId() != 0) {
        // Nothing is cast: until the stored chart arrives the page shows its
        // initial values with the stored display flags.
        loadDisplaySettings();
        resetTags();
        emit changed();
        // Comes last so that the initial values and tags are in place before the load can replace
        // them or fail.
        loadCase();
        return;
    }
    const QVariant routeResult = arguments.value(QStringLiteral("result"));
    // A result key in the route wins even if its map is empty; ownResult is used only when the key
    // is absent or its value invalid.
    const QVariantMap result = routeResult.isValid() ? routeResult.toMap() : ownResult;
    // A refused result shows the empty chart beside its toast.
    if (!result.isEmpty() && !castPanelResult(result))
        showEmptyChart();
    // Read again after the cast, which may have switched isCanGua off in the store.
    loadDisplaySettings();
    resetTags();
    emit changed();
}

void MieHuaPageState::resetTags()
{
    // The tags' field is built and dropped: no screen shows it.
    m_tags->resetDefaultTags();
    (void)createTagGroupField(m_tags->tags());
}

void MieHuaPageState::loadCase() { m_case->load(); }

void MieHuaPageState::saveCase() { m_case->save(); }

int MieHuaPageState::caseId() const { return static_cast<int>(m_case->caseId()); }

bool MieHuaPageState::canSave() const { return m_case->canSave(); }

bool MieHuaPageState::caseLoading() const { return m_case->isLoading(); }

// Replaces the chart with a blank one that keeps only the moment, mode, case id and isCanGua.
// m_noChart makes tiles() and methodLabel() return nothing, and applyLiuYaoChart renews the line
// tables so that none of the former chart remain.
void MieHuaPageState::showEmptyChart()
{
    meihua::MeihuaChart empty;
    empty.castMoment = m_chart.castMoment;
    empty.castType = m_chart.castType;
    empty.caseId = m_chart.caseId;
    empty.isCanGua = m_display.isCanGua;
    m_chart = std::move(empty);
    m_noChart = true;
    applyLiuYaoChart();
    emit changed();
}

// Checks a panel's map and casts it. Success also makes its moment the one castOriginal returns
// to; a refused map or a failed cast leaves that moment as it was.
bool MieHuaPageState::castPanelResult(const QVariantMap& result)
{
    const auto panel = panelResultOf(result);
    if (!panel) {
        debugLog("meihua: the panel result is not complete or out of range");
        showToast(QStringLiteral("排盘失败"));
        return false;
    }
    const calendar::DateTime previousRestore = m_restoreMoment;
    // Set before the cast because cast() emits changed() on success, and a listener reading
    // restoreMilliseconds then must already see the new moment. A failed cast puts the old one
    // back.
    m_restoreMoment = panel->dateTime;
    if (!cast(panel->castArguments())) {
        m_restoreMoment = previousRestore;
        return false;
    }
    return true;
}

// Casts from plain numbers. Only the moment and the three entered numbers are checked here; the
// mode, trigrams, moving line, flags and hour go to the engine as given, and an exception from it
// makes cast() return false. m_restoreMoment is not changed.
bool MieHuaPageState::castMeihua(int type, double epochMilliseconds, int sg, int xg, int b, const QVariantList& dlVal,
                                 double n1, double n2, double n3, int sc)
{
    const auto moment = momentOfMilliseconds(epochMilliseconds);
    // The entered numbers are stored only; they must be what a field can hold.
    const auto entered = [](double n) { return std::isfinite(n) && n >= 0 && n <= 9'999'999'999.0; };
    if (!moment || !entered(n1) || !entered(n2) || !entered(n3)) {
        showToast(QStringLiteral("排盘失败"));
        return false;
    }
    meihua::CastArguments args;
    args.type = type;
    args.moment = *moment;
    args.sg = sg;
    args.xg = xg;
    args.b = b;
    for (const QVariant& v : dlVal)
        args.dlVal.push_back(v.toInt());
    // A fraction is cut off, so 12.7 is stored as 12.
    args.n1 = static_cast<std::int64_t>(n1);
    args.n2 = static_cast<std::int64_t>(n2);
    args.n3 = static_cast<std::int64_t>(n3);
    args.sc = sc;
    return cast(args);
}

// The single way into the engine for every cast of this page. It returns true after emitting
// changed(). On an exception it shows a toast and returns false with the old hexagrams still in
// place, though the display flags have already been read anew.
bool MieHuaPageState::cast(const meihua::CastArguments& args)
{
    m_chart.caseId = m_case->caseId();
    // 参卦 goes into the cast: the stored flags as they are now (the settings
    // page may have changed them while this page lives).
    m_display = meihua::loadDisplaySettings(*m_settings);
    m_chart.isCanGua = m_display.isCanGua;
    meihua::CastOutcome outcome;
    try {
        outcome = meihua::castMeihua(m_chart, args, meihua::castSettingsOf(*m_settings));
    } catch (const std::exception& e) {
        // The engine leaves the chart as it was.
        debugLog(std::string("meihua: 排盘失败 ") + e.what());
        showToast(QStringLiteral("排盘失败"));
        return false;
    }
    // The engine may have cleared isCanGua during the cast, so the value is copied back before the
    // tiles are built from m_display. The page's own flags are settled before applyCastOutcome
    // writes to the settings, whose update signal is forwarded as changed().
    m_display.isCanGua = m_chart.isCanGua;
    m_noChart = false;
    meihua::applyCastOutcome(*m_settings, outcome);
    applyLiuYaoChart();
    emit changed();
    return true;
}

// Rebuilds the two line tables from m_chart. It emits nothing itself; the callers do so
// afterwards.
void MieHuaPageState::applyLiuYaoChart()
{
    if (!m_chart.liuYaoChart) {
        m_zhuGuaArrText.clear();
        m_bianYaoArrText.clear();
        return;
    }
    // Hidden spirits only where the table marks one: without the mask the
    // twin table would show a 伏神 on every line.
    liuyao::LiuYaoEntry main = m_chart.liuYaoChart->zhuGuaArrText;
    // main is a copy, so the masking leaves the chart's own entry whole. All three texts of a
    // hidden spirit use the same flags and therefore appear or vanish together.
    main.fuLiuQin = liuyaopages::maskByFlags(main.fuColors, main.fuLiuQin);
    main.fuTianGan = liuyaopages::maskByFlags(main.fuColors, main.fuTianGan);
    main.fuDiZhi = liuyaopages::maskByFlags(main.fuColors, main.fuDiZhi);
    m_zhuGuaArrText = variantMapOf(liuyao::toJson(main));
    m_bianYaoArrText = variantMapOf(liuyao::toJson(m_chart.liuYaoChart->bianYaoArrText));
}

// Hands a record's casting data to the engine's setCastingText without running a cast. An
// unreadable record returns false with a log entry but no toast.
bool MieHuaPageState::setCastingText(const QVariantMap& record)
{
    const auto input = chartInputOf(record);
    if (!input)
        return false;
    meihua::setCastingText(m_chart, *input);
    emit changed();
    return true;
}

// Replaces all the flags at once and passes isCanGua on to the chart. It does not cast again.
void MieHuaPageState::loadDisplaySettings()
{
    m_display = meihua::loadDisplaySettings(*m_settings);
    debugLog(std::string("meihua loadDisplaySettings isColor ") + (m_display.isColor ? "1" : "0") + " isGwView " +
             (m_display.isGwView ? "1" : "0") + " isZhbcz " + (m_display.isZhbcz ? "1" : "0") + " isCanGua " +
             (m_display.isCanGua ? "1" : "0") + " isShowLiuYao " + (m_display.isShowLiuYao ? "1" : "0") +
             " isShowCeGui " + (m_display.isShowCeGui ? "1" : "0"));
    m_chart.isCanGua = m_display.isCanGua;
    emit changed();
}

// The entry for a record held as a map. An unreadable one is reported with a toast; a readable one
// goes on to loadRecord, the same path a case load takes.
bool MieHuaPageState::loadChartRecord(const QVariantMap& caseInfo)
{
    const auto record = chartInputOf(caseInfo);
    if (!record) {
        debugLog("meihua: 排盘失败 Mei Hua record: not readable");
        showToast(QStringLiteral("排盘失败"));
        return false;
    }
    return loadRecord(*record);
}

// Casts a stored record again instead of restoring finished hexagrams, so the current settings
// apply. Success makes the record's moment the one castOriginal returns to.
bool MieHuaPageState::loadRecord(const meihua::MeihuaChartInput& record)
{
    meihua::CastArguments args;
    try {
        // Deriving the arguments can throw as well, and this happens outside the try block in
        // cast(), so it needs its own.
        args = meihua::castArgumentsOf(record);
    } catch (const std::exception& e) {
        debugLog(std::string("meihua: 排盘失败 ") + e.what());
        showToast(QStringLiteral("排盘失败"));
        return false;
    }
    const calendar::DateTime previousRestore = m_restoreMoment;
    m_restoreMoment = args.moment;
    if (!cast(args)) {
        m_restoreMoment = previousRestore;
        return false;
    }
    // The stored numbers in the casting text; the record keeps the cast's own.
    meihua::setCastingText(m_chart, record);
    // cast() has already emitted changed() with its own casting text, so a second signal is needed
    // for the stored one.
    emit changed();
    return true;
}

QVariantMap MieHuaPageState::chartRecord() const { return variantMapOf(m_chart.chartInput.toJson()); }

// Moves the inline text back to the main hexagram when direct view is on. Both tile toggles call
// it because the panel may be showing a tile they are about to hide, such as crossA when isCanGua
// goes off. The callers emit changed().
void MieHuaPageState::pointInlinePanelAtMain()
{
    if (!m_settings->isYcDirectView())
        return;
    m_chart.inlineTextKey = keyOfLines(m_chart.mainLines);
    m_chart.inlineTextMarks = m_chart.movingFlags;
}

void MieHuaPageState::toggleColor()
{
    // The page's copy is flipped before the store is written, since the writer also refreshes the
    // settings controller, whose update signal makes views read this page again.
    m_display.isColor = !m_display.isColor;
    meihua::setIsColor(m_settings, m_display.isColor);
    emit changed();
}

// Shows or hides the opposite and reversed tiles. Turning them on turns isCanGua off, in the page
// and in the store; turning them off does not bring isCanGua back.
void MieHuaPageState::toggleZhbcz()
{
    if (m_display.isZhbcz) {
        m_display.isZhbcz = false;
        meihua::setIsZhbcz(m_settings, false);
    } else {
        m_display.isZhbcz = true;
        meihua::setIsZhbcz(m_settings, true);
        m_display.isCanGua = false;
        m_settings->setCanGua(false);
    }
    m_chart.isCanGua = m_display.isCanGua;
    pointInlinePanelAtMain();
    emit changed();
}

// Counterpart of toggleZhbcz for the two cross tiles, with the same mutual exclusion. It refuses
// when both halves have a moving line, and then nothing is changed or stored.
void MieHuaPageState::onCanGuaChip()
{
    const auto& f = m_chart.movingFlags;
    // Flags run from the top line down, so 0 to 2 are the upper half and 3 to 5 the lower.
    // {0,1,0,0,0,1} is refused; {0,1,0,0,0,0} goes on.
    const bool upper = f[0] == 1 || f[1] == 1 || f[2] == 1;
    const bool lower = f[3] == 1 || f[4] == 1 || f[5] == 1;
    if (upper && lower) {
        showToast(QStringLiteral("上下卦均有动爻不支持参卦显示"));
        return;
    }
    if (m_display.isCanGua) {
        m_display.isCanGua = false;
        m_settings->setCanGua(false);
    } else {
        m_display.isCanGua = true;
        m_settings->setCanGua(true);
        m_display.isZhbcz = false;
        meihua::setIsZhbcz(m_settings, false);
    }
    m_chart.isCanGua = m_display.isCanGua;
    pointInlinePanelAtMain();
    emit changed();
}

void MieHuaPageState::toggleGwView()
{
    m_display.isGwView = !m_display.isGwView;
    meihua::setIsGwView(m_settings, m_display.isGwView);
    emit changed();
}

// Flips the copy taken in initState, so a change made elsewhere in the meantime does not affect
// which way it turns.
void MieHuaPageState::togglePillarLayout()
{
    m_isSiZhiRC = !m_isSiZhiRC;
    m_settings->setSiZhiRC(m_isSiZhiRC);
    emit changed();
}

// Opens the text of the tile with this role, in the inline panel with direct view and through a
// signal otherwise. Both ways return the key, so "mutual" gives the six digits of the mutual
// lines; an unknown role returns an empty string and changes nothing.
QString MieHuaPageState::openHexagramText(const QString& role)
{
    for (const TileSpec& tile : kTiles) {
        if (role != QLatin1String(tile.role))
            continue;
        const std::string key = keyOfLines(m_chart.*tile.lines);
        // The marks are the main hexagram's, whichever tile was tapped.
        if (m_settings->isYcDirectView()) {
            m_chart.inlineTextKey = key;
            m_chart.inlineTextMarks = m_chart.movingFlags;
            emit changed();
        } else {
            emit hexagramTextRequested(QString::fromStdString(key), intList(m_chart.movingFlags));
        }
        return QString::fromStdString(key);
    }
    return {};
}

// Casts by time whatever mode the chart had before; the arguments not set here keep their
// defaults. m_restoreMoment stays untouched, which lets castOriginal undo any number of steps.
bool MieHuaPageState::castTimeAt(const calendar::DateTime& moment)
{
    meihua::CastArguments args;
    args.type = meihua::castmode::time;
    args.moment = moment;
    return cast(args);
}

// Steps from the chart's present moment, so repeated calls add up. Working in epoch milliseconds
// carries across day and month ends: two hours before 00:30 on 1 March 2024 is 22:30 on 29
// February.
bool MieHuaPageState::castEarlier()
{
    const std::int64_t ms = calendar::epochMillisecondsOfChinaDateTime(m_chart.castMoment) - kTwoHoursMs;
    return castTimeAt(calendar::chinaDateTimeFromEpochMilliseconds(ms));
}

bool MieHuaPageState::castLater()
{
    const std::int64_t ms = calendar::epochMillisecondsOfChinaDateTime(m_chart.castMoment) + kTwoHoursMs;
    return castTimeAt(calendar::chinaDateTimeFromEpochMilliseconds(ms));
}

// Returns to the moment of the last accepted result or record, but as a time cast, even if that
// chart came from numbers.
bool MieHuaPageState::castOriginal() { return castTimeAt(m_restoreMoment); }

void MieHuaPageState::toggleShowLiuYao()
{
    m_display.isShowLiuYao = !m_display.isShowLiuYao;
    meihua::setIsShowLiuYao(m_settings, m_display.isShowLiuYao);
    emit changed();
}

void MieHuaPageState::toggleShowCeGui()
{
    m_display.isShowCeGui = !m_display.isShowCeGui;
    meihua::setIsShowCeGui(m_settings, m_display.isShowCeGui);
    emit changed();
}

void MieHuaPageState::showToast(const QString& text) { sharedController<ToastService>()->show(text); }

// The id is set in both places because cast() copies the binding's id into the chart; one set only
// on the chart would be lost at the next cast.
void MieHuaPageState::setCaseId(int id)
{
    m_chart.caseId = id;
    m_case->setCaseId(id);
}

void MieHuaPageState::setListIndex(int index)
{
    // An unchanged value emits nothing, which ends the loop when a bound view writes back what it
    // has just read.
    if (m_listIndex == index)
        return;
    m_listIndex = index;
    emit changed();
}

void MieHuaPageState::setQuestion(const QString& text)
{
    // The text is cut before the comparison, so the stored text is what decides whether a change
    // is signalled. The limit counts UTF-16 units, in which a character outside the basic plane
    // takes two.
    const QString cut = text.left(kQuestionLimit);
    if (m_question == cut)
        return;
    m_question = cut;
    emit changed();
}

void MieHuaPageState::setAnalysis(const QString& text)
{
    const QString cut = text.left(kAnalysisLimit);
    if (m_analysis == cut)
        return;
    m_analysis = cut;
    emit changed();
}

double MieHuaPageState::castMilliseconds() const
{
    return static_cast<double>(calendar::epochMillisecondsOfChinaDateTime(m_chart.castMoment));
}

double MieHuaPageState::restoreMilliseconds() const
{
    return static_cast<double>(calendar::epochMillisecondsOfChinaDateTime(m_restoreMoment));
}

// A date the calendar refuses gives an empty caption and a log entry, so a view reading it never
// meets the exception.
QString MieHuaPageState::dateCaption() const
{
    try {
        return QString::fromStdString(calendar::lunarDateCaption(calendar::SolarDate::fromDateTime(m_chart.castMoment)));
    } catch (const std::exception& e) {
        debugLog(std::string("meihua date caption: ") + e.what());
        return {};
    }
}

// The Zi hour rule is read from the settings at each call, so a change there shows without a new
// cast. A failure gives an empty list.
QStringList MieHuaPageState::pillarInfo() const
{
    try {
        const auto list = calendar::buildPillarInfoList(calendar::SolarDate::fromDateTime(m_chart.castMoment),
                                                        calendar::ziHourModeForSetting(m_settings->isZiShi()));
        QStringList out;
        for (const auto& t : list)
            out.append(QString::fromStdString(t));
        return out;
    } catch (const std::exception& e) {
        debugLog(std::string("meihua pillars: ") + e.what());
        return {};
    }
}

QString MieHuaPageState::castingText() const { return QString::fromStdString(m_chart.castingText); }

QString MieHuaPageState::methodLabel() const
{
    // The empty chart still carries a cast mode, so without this test its label would appear with
    // no hexagram.
    if (m_noChart)
        return {};
    return QString::fromUtf8(meihua::castModeLabel(m_chart.castType).data(),
                             static_cast<qsizetype>(meihua::castModeLabel(m_chart.castType).size())) +
           castingText();
}

QVariantList MieHuaPageState::movingFlags() const { return intList(m_chart.movingFlags); }

// Returns all seven hexagrams by role, whatever the display flags say; tiles() is the filtered
// view.
QVariantMap MieHuaPageState::hexagrams() const
{
    QVariantMap out;
    for (const TileSpec& tile : kTiles) {
        const std::string& name = m_chart.*tile.name;
        out.insert(QString::fromLatin1(tile.role),
                   QVariantMap{{QStringLiteral("lines"), intList(m_chart.*tile.lines)},
                               {QStringLiteral("name"), QString::fromStdString(name)},
                               {QStringLiteral("palace"), palaceOf(name)}});
    }
    return out;
}

QVariantList MieHuaPageState::tiles() const
{
    QVariantList out;
    if (m_noChart)
        return out; // a case that cannot be opened shows no hexagram
    for (std::size_t i = 0; i < kTiles.size(); ++i) {
        // The first three tiles always show, 3 and 4 with isZhbcz, 5 and 6 with isCanGua. With
        // isCanGua alone the list is main, mutual, changed, crossA, crossB. Reordering kTiles
        // would change this choice and the marks test on tile 0 below.
        const bool shown = i < 3 || (i < 5 && m_display.isZhbcz) || (i >= 5 && m_display.isCanGua);
        if (!shown)
            continue;
        const TileSpec& tile = kTiles[i];
        const meihua::SixLines& lines = m_chart.*tile.lines;
        const std::string& name = m_chart.*tile.name;
        const QString palace = palaceOf(name);
        out.append(QVariantMap{
            {QStringLiteral("role"), QString::fromLatin1(tile.role)},
            {QStringLiteral("label"), QString::fromUtf8(tile.label)},
            {QStringLiteral("name"), QString::fromStdString(name)},
            {QStringLiteral("palaceText"), palace.isEmpty() ? QString() : QStringLiteral("「%1宫」").arg(palace)},
            {QStringLiteral("lines"), intList(lines)},
            // Only the main tile shows moving marks.
            {QStringLiteral("marks"), intList(i == 0 ? m_chart.movingFlags : meihua::SixLines{})},
            {QStringLiteral("colours"), m_display.isColor ? trigramColourNames(*m_settings, lines) : QStringList{}}});
    }
    return out;
}

// Label and value alternate in four cells. A chart without these numbers shows "--", which keeps
// the row's shape.
QStringList MieHuaPageState::ceGuiRow() const
{
    const auto& cg = m_chart.ceGui;
    return {QStringLiteral("策数"), cg ? QString::number(cg->c) : QStringLiteral("--"), QStringLiteral("轨数"),
            cg ? QString::number(cg->g) : QStringLiteral("--")};
}

QString MieHuaPageState::inlineTextKey() const { return QString::fromStdString(m_chart.inlineTextKey); }

QVariantList MieHuaPageState::inlineTextMarks() const { return intList(m_chart.inlineTextMarks); }

QString MieHuaPageState::tileFontFamily() const { return tileFontFamilyFor(m_settings->ordinaryZiTi()); }

} // namespace ovantu::meihuapages
