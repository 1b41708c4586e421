/*
 * Backs the shell's pages: consent, home rail, function switches, trigram colours, module order
 * and service mode. The settings pages load their values when built; a user's action changes both
 * that copy and the store, and a signal makes the page read again. Refusing consent, confirming
 * the module order and switching the service mode all end in ExitService::exitAfter, which syncs
 * the preferences, emits aboutToExit and then calls the exit handler. The tables at the top tie
 * the indexes and values used by the pages to setting keys and labels, so their order matters.
 */
#include "app/pages/ShellStates.h"

#include "frame/AppConfig.h"
#include "frame/FeedbackServices.h"
#include "frame/LibraryLogic.h"
#include "frame/Navigator.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "service/ApiRepository.h"
#include "service/BijiController.h"
#include "service/DeviceInfo.h"

#include <QDateTime>
#include <QEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QJSEngine>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <array>
#include <cstdio>

namespace ovantu {
namespace {

// Empty until setHandler is called; exitAfter then falls back to defaultExit.
ExitService::Handler& exitHandler()
{
    static ExitService::Handler handler;
    return handler;
}

void defaultExit(int code)
{
    // Closing a window sends a Close event that ServiceModeState::eventFilter sees while its
    // question is open.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        window->close();
    QCoreApplication::exit(code);
}

struct Trigram {
    // UTF-8 text, unlike key and fallback, which are ASCII and read with fromLatin1. The fallback
    // has the form colourToHex writes: six hex digits without '#'.
    const char* name;
    const char* key;
    const char* fallback;
    std::array<bool, 3> lines; // top line first, true = yang
};

// The position here is the index taken by linesOf, hexOf and store, and the order of names() and
// colours(). Index 1, for example, is 兑 with a yin line above two yang lines.
constexpr std::array<Trigram, 8> kTrigrams{{
    {"乾", "dynamicColorQian", "f4de22", {true, true, true}},
    {"兑", "dynamicColorDui", "f4de22", {false, true, true}},
    {"离", "dynamicColorLi", "d34242", {true, false, true}},
    {"震", "dynamicColorZhen", "1aad19", {false, false, true}},
    {"巽", "dynamicColorXun", "1aad19", {true, true, false}},
    {"坎", "dynamicColorKan", "705f59", {false, true, false}},
    {"艮", "dynamicColorGen", "c68b51", {true, false, false}},
    {"坤", "dynamicColorKun", "c68b51", {false, false, false}},
}};

bool validTrigram(int index)
{
    return index >= 0 && index < static_cast<int>(kTrigrams.size());
}

// The switch rows of the function settings page.
constexpr std::array<const char*, 17> kSwitchKeys{{
    "isZiShi", "isSunday", "ordinaryZiTi", "isYcDirectView", "isQkhqb", "isColor", "isGwView", "isZhbcz",
    "isCanGua", "liuYaoXingXiuNaYin", "isTongDao", "isDunGan", "isZhongMen", "isStarGateShun", "isSetTipInfo",
    "isXinMenWangFei", "isShiErZhangSheng",
}};

// In these three lists the position of a label is the stored integer: 1 in the first means "显示两行".
// Reordering a list would change the meaning of values already stored.
constexpr std::array<const char*, 3> kShenShaLabels{{"不显示", "显示两行", "显示四行"}};
constexpr std::array<const char*, 3> kMonthGeneralLabels{{"节气换将", "中气换将", "日躔换将"}};
constexpr std::array<const char*, 2> kTianHouLabels{{"亥", "子"}};

// The span points into the constant tables above, so it stays valid after the return. An unknown
// key gives an empty span, for which labelOf finds no label and menuItems returns no items.
std::span<const char* const> menuListOf(const QString& key)
{
    if (key == QLatin1String("liuYaoSimpleShenShaValue") || key == QLatin1String("liuRenSimpleShenShaValue"))
        return kShenShaLabels;
    if (key == QLatin1String("isLiuRenhjValue") || key == QLatin1String("isJkjhjValue"))
        return kMonthGeneralLabels;
    if (key == QLatin1String("isJkjthValue"))
        return kTianHouLabels;
    return {};
}

// Each key here needs a list in menuListOf; without one its label would be empty and chooseMenu
// would refuse every value.
constexpr std::array<const char*, 5> kMenuKeys{{
    "liuYaoSimpleShenShaValue", "liuRenSimpleShenShaValue", "isLiuRenhjValue", "isJkjthValue", "isJkjhjValue",
}};

} // namespace

bool openExternalUrl(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

QString policyUrl(const QString& base, qint64 epochMs)
{
    // `base` must have no query of its own, since "?t=" is added unconditionally. The division
    // drops the milliseconds: 1700000000999 gives t=1700000000.
    QString url = base + QStringLiteral("?t=") + QString::number(epochMs / 1000);
    if (PreferenceStore::instance().getInt(QStringLiteral("theme")) == 0)
        url += QStringLiteral("&theme=dark");
    return url;
}

// --- ExitService

ExitService* ExitService::create(QQmlEngine*, QJSEngine*)
{
    ExitService* service = sharedController<ExitService>();
    // C++ code uses the same shared object, so the QML engine must not garbage-collect it.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

void ExitService::setHandler(Handler handler)
{
    exitHandler() = std::move(handler);
}

// Returns at once; the exit runs later from the event loop, even for a delay of 0, and a negative
// delay counts as 0. `pending` turns true immediately, so a page can react during the wait.
void ExitService::exitAfter(int delayMs, int code)
{
    m_pending = true;
    emit pendingChanged();
    QTimer::singleShot(std::max(0, delayMs), this, [this, code] {
        // Synced before the signal and the handler, because the process may end in the handler.
        PreferenceStore::instance().sync();
        emit aboutToExit();
        if (exitHandler())
            exitHandler()(code);
        else
            defaultExit(code);
    });
}

// --- ShellLinks

QString ShellLinks::config(const QString& key) const
{
    return AppConfig::instance().value(key);
}

bool ShellLinks::open(const QString& url) const
{
    return openExternalUrl(url);
}

QString ShellLinks::policy(const QString& key) const
{
    return policyUrl(config(key), QDateTime::currentMSecsSinceEpoch());
}

bool ShellLinks::openPolicy(const QString& key) const
{
    return open(policy(key));
}

QString ShellLinks::appVersion() const
{
    const QString version = loadAppInfo().version;
    return version.isEmpty() ? QStringLiteral("Unknown") : version;
}

// --- HomePageState

HomePageState::HomePageState(QObject* parent)
    : PageState(parent)
    , m_repository(new ApiRepository(this))
{
}

// The position of a label is the index onTabTap receives: 0 is 账号, 4 is 案例, 6 is 模块.
QStringList HomePageState::railLabels() const
{
    return {QStringLiteral("账号"), QStringLiteral("六爻"), QStringLiteral("六壬"), QStringLiteral("奇门"),
            QStringLiteral("案例"), QStringLiteral("日历"), QStringLiteral("模块")};
}

// The login check comes before the range check, so even an index outside the rail triggers it. A
// tap on the selected entry skips selectedIndexChanged but still emits rebuilt.
void HomePageState::onTabTap(int index)
{
    checkLogin();
    if (index < 0 || index >= railLabels().size())
        return;
    if (index != m_selected) {
        m_selected = index;
        emit selectedIndexChanged();
    }
    // Compared by label, not by number, so reordering the rail does not break it. Tapping 案例 again
    // calls libraryShown again.
    if (railLabels().at(index) == QStringLiteral("案例"))
        sharedController<BijiController>()->libraryShown();
    emit rebuilt();
}

void HomePageState::checkLogin()
{
    m_repository->isLogin(this);
}

// --- ConsentState

bool ConsentState::consentGiven() const
{
    // A consent never answered reads as false, the same as a refusal.
    const bool agreed = PreferenceStore::instance().getBool(QStringLiteral("isAgree"), false);
    debugLog(std::string("《------agreeTag------》") + (agreed ? "true" : "false"));
    return agreed;
}

void ConsentState::agree()
{
    PreferenceStore::instance().setBool(QStringLiteral("isAgree"), true);
    debugLog("同意");
    sharedController<Navigator>()->replace(QStringLiteral("/home"));
}

void ConsentState::disagree()
{
    PreferenceStore::instance().setBool(QStringLiteral("isAgree"), false);
    debugLog("不同意");
    // With a delay of 0 the page's call still returns before the exit begins.
    sharedController<ExitService>()->exitAfter(0);
}

// Only logs: it neither navigates nor touches the stored consent.
void ConsentState::refuseBack() const
{
    debugLog("---ProtocolModel--WillPopScope-ProtocolModel---");
}

void ConsentState::openLink(const QString& label, const QString& key) const
{
    debugLog(label.toStdString());
    // Opens the configured address as it is, without the time and theme suffix that
    // ShellLinks::openPolicy adds.
    openExternalUrl(AppConfig::instance().value(key));
}

// --- FunctionSettingsState

FunctionSettingsState::FunctionSettingsState(QObject* parent)
    : PageState(parent)
    , m_settings(shared<SettingsController>())
{
    for (const char* key : kSwitchKeys) {
        const QString k = QString::fromLatin1(key);
        m_bools.insert(k, m_settings->boolValue(k));
    }
    for (const char* key : kMenuKeys) {
        const QString k = QString::fromLatin1(key);
        // The key is inserted even when its stored value has no label; chooseMenu accepts only
        // keys present here, so the user can still pick a valid entry.
        m_labels.insert(k, labelOf(k, m_settings->intValue(k)));
    }
}

// For "isJkjthValue" the value 1 gives "子", while 2 or -1 gives an empty string.
QString FunctionSettingsState::labelOf(const QString& key, qint64 value)
{
    const std::span<const char* const> list = menuListOf(key);
    if (value < 0 || value >= static_cast<qint64>(list.size()))
        return {};
    return QString::fromUtf8(list[size_t(value)]);
}

bool FunctionSettingsState::switchValue(const QString& key) const
{
    return m_bools.value(key).toBool();
}

// Keeps the page's copy and the stored setting in step; isCanGua has a setter of its own in
// SettingsController.
void FunctionSettingsState::storeBool(const QString& key, bool value)
{
    m_bools.insert(key, value);
    if (key == QLatin1String("isCanGua"))
        m_settings->setCanGua(value);
    else
        m_settings->setBoolValue(key, value);
}

void FunctionSettingsState::setSwitch(const QString& key, bool value)
{
    if (!m_bools.contains(key))
        return;
    // 错综 and 参卦 are never both on: switching one on turns the other off first.
    const bool turningOn = value && !switchValue(key);
    // With isZhbcz on, switching isCanGua on stores isZhbcz as false, then isCanGua as true, and
    // the page hears one changed(). Setting a switch that is already on leaves its partner alone.
    if (turningOn && key == QLatin1String("isCanGua"))
        storeBool(QStringLiteral("isZhbcz"), false);
    else if (turningOn && key == QLatin1String("isZhbcz"))
        storeBool(QStringLiteral("isCanGua"), false);
    storeBool(key, value);
    // QML cannot track the results of switchValue and menuLabel; a binding that also reads
    // `revision` runs again on changed().
    ++m_revision;
    emit changed();
}

QString FunctionSettingsState::menuLabel(const QString& key) const
{
    return m_labels.value(key).toString();
}

QStringList FunctionSettingsState::menuItems(const QString& key) const
{
    QStringList items;
    for (const char* label : menuListOf(key))
        items << QString::fromUtf8(label);
    return items;
}

void FunctionSettingsState::chooseMenu(const QString& key, int value)
{
    // An empty label means the value lies outside the key's list, so nothing invalid is stored.
    if (!m_labels.contains(key) || labelOf(key, value).isEmpty())
        return;
    debugLog(std::to_string(value));
    m_settings->setIntValue(key, value);
    m_labels.insert(key, labelOf(key, value));
    ++m_revision;
    emit changed();
}

QString FunctionSettingsState::serviceModeText() const
{
    // Read from the settings on each call, not from a copy; a value other than 0 shows as 对比模式.
    return m_settings->isServiceModeVal() == 0 ? QStringLiteral("常规模式") : QStringLiteral("对比模式");
}

// --- TrigramColourState

TrigramColourState::TrigramColourState(QObject* parent)
    : PageState(parent)
    , m_settings(shared<SettingsController>())
{
    readColours();
}

QString TrigramColourState::colourToHex(const QColor& colour)
{
    // rgba() is laid out as AARRGGBB, so an opaque colour prints as "fff4de22" and mid(2, 6)
    // leaves "f4de22". The alpha must fill two digits, since number() writes no leading zeros;
    // store sets it to 255 first.
    return QString::number(colour.rgba(), 16).mid(2, 6);
}

// Rebuilds m_colours in table order, so that m_colours[i] belongs to kTrigrams[i].
void TrigramColourState::readColours()
{
    m_colours.clear();
    for (const Trigram& t : kTrigrams) {
        const QString fallback = QString::fromLatin1(t.fallback);
        QColor colour = hexToColour(m_settings->stringOr(QString::fromLatin1(t.key), fallback));
        // The system never writes a text that is no colour; one shows the default.
        if (!colour.isValid())
            colour = hexToColour(fallback);
        m_colours.append(colour);
    }
    emit coloursChanged();
}

QVariantList TrigramColourState::colours() const
{
    QVariantList list;
    for (const QColor& c : m_colours)
        list.append(c);
    return list;
}

QStringList TrigramColourState::names() const
{
    QStringList list;
    for (const Trigram& t : kTrigrams)
        list << QString::fromUtf8(t.name);
    return list;
}

QVariantList TrigramColourState::linesOf(int index) const
{
    QVariantList lines;
    if (validTrigram(index)) {
        for (bool yang : kTrigrams[size_t(index)].lines)
            lines.append(yang);
    }
    return lines;
}

QString TrigramColourState::hexOf(int index) const
{
    return validTrigram(index) && index < m_colours.size() ? colourToHex(m_colours[index]) : QString();
}

// An index outside the table or an invalid colour is ignored. A half-transparent 1aad19 for index
// 3 is kept opaque and saved as "1aad19" under dynamicColorZhen.
void TrigramColourState::store(int index, const QColor& colour)
{
    if (!validTrigram(index) || index >= m_colours.size() || !colour.isValid())
        return;
    QColor opaque = colour;
    opaque.setAlpha(255);
    m_colours[index] = opaque;
    const QString text = colourToHex(opaque);
    m_settings->setTextValue(QString::fromLatin1(kTrigrams[size_t(index)].key), text);
    debugLog(text.toStdString());
    emit coloursChanged();
}

void TrigramColourState::restoreDefaults()
{
    // Writes the defaults out as ordinary values instead of removing the keys.
    for (const Trigram& t : kTrigrams)
        m_settings->setTextValue(QString::fromLatin1(t.key), QString::fromLatin1(t.fallback));
    m_colours.clear();
    for (const Trigram& t : kTrigrams)
        m_colours.append(hexToColour(QString::fromLatin1(t.fallback)));
    emit coloursChanged();
}

// --- ModuleSettingsState

ModuleSettingsState::ModuleSettingsState(QObject* parent)
    : PageState(parent)
    , m_logic(shared<LibraryLogic>())
{
    // LibraryLogic keeps its list sorted by position; unknown names get no row.
    static const QStringList known{QStringLiteral("日历"), QStringLiteral("梅花"), QStringLiteral("六壬"),
                                   QStringLiteral("奇门"), QStringLiteral("六爻"), QStringLiteral("八字"),
                                   QStringLiteral("金口"), QStringLiteral("紫微")};
    for (const LibraryLogic::Entry& entry : m_logic->modules()) {
        const QString name = entry.value(0).toString();
        debugLog(("module row: " + name).toStdString());
        // A repeated name keeps only its first row, because onReorder stores one position per
        // name.
        if (known.contains(name) && !m_rows.contains(name))
            m_rows << name;
    }
}

bool ModuleSettingsState::shown(const QString& name) const
{
    return m_logic->getNavigateItemTag(name);
}

void ModuleSettingsState::onReorder(int oldIndex, int newIndex)
{
    // The list reports the slot before which the row is dropped.
    if (oldIndex < 0 || oldIndex >= m_rows.size())
        return;
    // Taking the row out moves the later slots down by one. With A B C D, dropping row 0 before
    // slot 2 gives index 1 and B A C D; moving row 2 to slot 0 needs no correction.
    if (oldIndex < newIndex)
        --newIndex;
    newIndex = std::clamp(newIndex, 0, static_cast<int>(m_rows.size()) - 1);
    const QString row = m_rows.takeAt(oldIndex);
    m_rows.insert(newIndex, row);
    debugLog(("reorder: " + QString::number(newIndex) + " " + row).toStdString());
    emit rowsChanged();
    // A move shifts the rows between the two places too, so every row's position is written again.
    for (int i = 0; i < m_rows.size(); ++i)
        m_logic->setNavigateItemTagSort(m_rows[i], i);
}

bool ModuleSettingsState::onSwitch(const QString& name, bool value)
{
    if (m_logic->shownCount() <= 1 && !value) {
        debugLog("the last shown module stays shown");
        sharedController<ToastService>()->show(QStringLiteral("至少保留1个模块"));
        // Also raised on a refusal: nothing was stored, but the page reads shown() again and can
        // put its switch back to on.
        ++m_revision;
        emit switchesChanged();
        return false;
    }
    debugLog(("module switch: " + name + (value ? " true" : " false")).toStdString());
    m_logic->setNavigateItemTag(name, value);
    ++m_revision;
    emit switchesChanged();
    return true;
}

void ModuleSettingsState::confirmRestart()
{
    sharedController<ExitService>()->exitAfter(300);
}

// --- ServiceModeState

ServiceModeState::ServiceModeState(QObject* parent)
    : PageState(parent)
    , m_settings(shared<SettingsController>())
    , m_selected(m_settings->isServiceModeVal())
{
}

// select has already changed m_selected when the question opens, so the text names the mode being
// switched to.
QString ServiceModeState::confirmText() const
{
    return m_selected == 1 ? QStringLiteral("切换至“对比模式”，需要重启应用，确定继续切换？")
                           : QStringLiteral("切换至“常规模式”，需要重启应用，确定继续切换？");
}

void ServiceModeState::save(int mode)
{
    m_settings->setServiceModeVal(mode);
}

ServiceModeState::~ServiceModeState()
{
    // The page goes with the application while the question is open.
    writeBackUnanswered();
}

// The filter on qApp receives the events of the application's objects, so it is installed only
// while the question is open. The early return keeps installs and removals paired.
void ServiceModeState::setQuestionOpen(bool open)
{
    if (open == m_questionOpen)
        return;
    m_questionOpen = open;
    if (open)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void ServiceModeState::writeBackUnanswered()
{
    if (!m_questionOpen)
        return;
    // Closed first, so a second Close event or the destructor finds nothing left to write back.
    setQuestionOpen(false);
    save(m_previous);
    // The application may be ending without exitAfter, so the restored mode is synced here.
    PreferenceStore::instance().sync();
}

bool ServiceModeState::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched->isWindowType()) {
        auto* window = static_cast<QWindow*>(watched);
        // A menu or tooltip that closes must not count as an answer.
        if (window->isTopLevel() && window->type() != Qt::Popup && window->type() != Qt::ToolTip)
            writeBackUnanswered();
    }
    // The event is passed on, so the window still closes.
    return PageState::eventFilter(watched, event);
}

bool ServiceModeState::select(int mode)
{
    if (mode == m_selected || (mode != 0 && mode != 1))
        return false;
    debugLog("service mode: " + std::to_string(mode));
    // Saved before it is overwritten, as cancel and writeBackUnanswered restore it. From mode 0,
    // select(1) stores 1 and remembers 0; cancel stores 0 again.
    m_previous = m_selected;
    m_selected = mode;
    emit selectedModeChanged();
    save(mode);
    setQuestionOpen(true);
    return true;
}

void ServiceModeState::cancel()
{
    setQuestionOpen(false);
    m_selected = m_previous;
    emit selectedModeChanged();
    save(m_previous);
}

void ServiceModeState::continueSwitch()
{
    // Must come before the exit: defaultExit closes the windows, and with the question still open
    // eventFilter would write the previous mode back.
    setQuestionOpen(false);
    save(m_selected);
    LoadingOverlay* loading = sharedController<LoadingOverlay>();
    loading->show();
    ExitService* exit = sharedController<ExitService>();
    // Connected before exitAfter, so the overlay is dismissed once, just before the exit handler
    // runs.
    connect(exit, &ExitService::aboutToExit, loading, &LoadingOverlay::dismiss, Qt::SingleShotConnection);
    exit->exitAfter(1600);
}

} // namespace ovantu
