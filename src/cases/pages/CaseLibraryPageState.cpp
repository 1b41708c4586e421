#include "cases/pages/CaseLibraryPageState.h"

#include "base/DebugLog.h"
#include "calendar/DateTime.h"
#include "frame/Navigator.h"
#include "service/ApiRepository.h"
#include "service/BijiController.h"
#include "service/TagsController.h"
#include "service/UserSessionController.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace ovantu {
namespace {

// Lines the overview sends to the standard output, where no user sees them.
void printLine(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

CaseLibraryPageState::CaseLibraryPageState(QObject* parent)
    : PageState(parent), m_biji(shared<BijiController>()), m_session(shared<UserSessionController>()),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    shared<TagsController>(); // the shared tags; not kept
    m_lastUpdated = m_clock();
    m_model.sync(m_biji->page().list);
    connect(m_biji, &SharedController::updated, this, &CaseLibraryPageState::onListUpdated);
    connect(m_session, &UserSessionController::tokenChanged, this, &CaseLibraryPageState::loggedInChanged);
    // A case saved on a chart page since the list was fetched: listed at once,
    // so the save is not read as lost. A page popped back to this one changes nothing.
    connect(m_biji, &BijiController::staleListShown, this, &CaseLibraryPageState::onRefresh);
    if (m_biji->isListStale())
        onRefresh();
}

bool CaseLibraryPageState::isLoggedIn() const
{
    return m_session->isLoggedIn();
}

QVariantList CaseLibraryPageState::tabs() const
{
    QVariantList out;
    const auto& tabs = m_biji->tabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i].isShow)
            continue;
        out.append(QVariantMap{{QStringLiteral("showName"), tabs[i].showName},
                               {QStringLiteral("isSelected"), tabs[i].isSelected},
                               {QStringLiteral("index"), static_cast<int>(i)}});
    }
    return out;
}

// The selected chip as the controller holds it, so a login's filter reset
// shows here too.
int CaseLibraryPageState::currentTab() const
{
    const auto& tabs = m_biji->tabs();
    const auto found = std::find_if(tabs.begin(), tabs.end(), [](const CaseTabItem& tab) { return tab.isSelected; });
    return found == tabs.end() ? 0 : static_cast<int>(found - tabs.begin());
}

void CaseLibraryPageState::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

bool CaseLibraryPageState::isEmpty() const
{
    return m_biji->page().list.empty();
}

QString CaseLibraryPageState::headerText() const
{
    switch (m_header) {
    case Pulling:
        return QStringLiteral("下拉刷新");
    case Armed:
        return QStringLiteral("释放开始");
    case Running:
        return QStringLiteral("刷新中...");
    case Succeeded:
        return QStringLiteral("刷新成功");
    case Failed:
        return QStringLiteral("刷新失败");
    case NoMore:
        return QStringLiteral("没有更多");
    case Idle:
        break;
    }
    return {};
}

QString CaseLibraryPageState::footerText() const
{
    switch (m_footer) {
    case Pulling:
        return QStringLiteral("上拉加载");
    case Armed:
        return QStringLiteral("释放开始");
    case Running:
        return QStringLiteral("加载中...");
    case Failed:
        return QStringLiteral("加载失败");
    case NoMore:
        return QStringLiteral("没有更多");
    case Succeeded:
    case Idle:
        break;
    }
    return {};
}

QString CaseLibraryPageState::lastUpdatedText() const
{
    // China time, as every moment the application shows, whatever the machine's zone.
    return QStringLiteral("最后更新于 ")
        + QString::fromStdString(calendar::formatDateTime(calendar::chinaDateTimeFromEpochMilliseconds(m_lastUpdated), "HH:mm"));
}

QVariantMap CaseLibraryPageState::caseTabQuery(const QString& showName)
{
    static const QStringList byType = {QString(), QStringLiteral("六爻"), QStringLiteral("六壬"),
                                       QStringLiteral("梅花"), QStringLiteral("奇门"), QStringLiteral("八字"),
                                       QStringLiteral("金口")};
    const qsizetype type = showName.isEmpty() ? -1 : byType.indexOf(showName);
    return {{QStringLiteral("dataType"), type > 0 ? static_cast<int>(type) : 0},
            {QStringLiteral("createdTm"), showName == QStringLiteral("笔记") ? 1 : 0}};
}

void CaseLibraryPageState::onListUpdated()
{
    m_model.sync(m_biji->page().list);
    // A first page listed from elsewhere (a login, the start) restarts the
    // paging, so the next pull up asks for page 2 of that list.
    if (m_biji->page().pageNo == 1 && m_pageNo > 1 && m_loadQuery == 0) {
        m_pageNo = 1;
        emit pagingChanged();
    }
    // 没有更多 holds while it is true: a list grown or replaced since can be paged.
    if (m_footer == NoMore && !allRowsLoaded())
        setFooter(Idle);
    emit listChanged();
    emit tabsChanged();
}

void CaseLibraryPageState::setHeader(PullState state)
{
    if (state == m_header)
        return;
    m_header = state;
    emit pagingChanged();
}

void CaseLibraryPageState::setFooter(PullState state)
{
    if (state == m_footer)
        return;
    m_footer = state;
    emit pagingChanged();
}

void CaseLibraryPageState::restLater(bool header)
{
    const PullState shown = header ? m_header : m_footer;
    QTimer::singleShot(kEndShownMs, this, [this, header, shown] {
        if (header && m_header == shown)
            setHeader(Idle);
        else if (!header && m_footer == shown)
            setFooter(Idle);
    });
}

void CaseLibraryPageState::clearTicks()
{
    if (m_ticked.isEmpty())
        return;
    m_ticked.clear();
    m_model.setTicked(m_ticked);
    emit deleteChanged();
}

void CaseLibraryPageState::supersedeRunning()
{
    ++m_pullTicket; // a pull still waiting to act acts no more
    m_refreshQuery = 0;
    m_loadQuery = 0;
    if (m_header != Idle)
        setHeader(Idle);
    if (m_footer != Idle)
        setFooter(Idle); // also resets the footer from its no-more state
}

bool CaseLibraryPageState::allRowsLoaded() const
{
    const CasePage& page = m_biji->page();
    return static_cast<std::int64_t>(page.list.size()) >= page.totalRowCount;
}

std::uint64_t CaseLibraryPageState::queryPage(int pageNo, std::function<void(int end)> ended)
{
    return m_biji->fetchCaseList(
        requestbodies::caseListQuery(m_biji->createdTm(), pageNo, kPageSize, m_biji->dataType(),
                                     m_searchText.toStdString()),
        this, {}, [ended = std::move(ended)](BijiController::ListEnd end) { ended(static_cast<int>(end)); });
}

void CaseLibraryPageState::onSearch(const QString& text)
{
    printLine(QStringLiteral("Search query: ") + text);
    setSearchText(text);
    onTabChanged(currentTab(), text);
}

void CaseLibraryPageState::onTabChanged(int index, const QString& text)
{
    Q_UNUSED(text); // the box's own text is sent
    const auto& tabs = m_biji->tabs();
    if (index < 0 || static_cast<std::size_t>(index) >= tabs.size())
        return;
    const QString showName = tabs[static_cast<std::size_t>(index)].showName;
    const QVariantMap q = caseTabQuery(showName);
    debugLog("-----" + std::to_string(index) + "--初始化第一个看看是哪一个--" + showName.toStdString());
    // A tick names a case of the list shown before; 确定删除 must not remove
    // cases the user no longer sees.
    clearTicks();
    supersedeRunning();
    m_biji->selectTab(index);
    m_biji->setDataType(q.value(QStringLiteral("dataType")).toInt());
    queryPage(1, [this](int end) {
        if (static_cast<BijiController::ListEnd>(end) == BijiController::ListEnd::Applied)
            emit firstPageShown();
    });
    if (m_pageNo != 1) {
        m_pageNo = 1;
        emit pagingChanged();
    }
    if (!m_biji->page().list.empty())
        emit scrollToTopRequested();
}

void CaseLibraryPageState::onOvershoot(qreal overshoot)
{
    if (overshoot <= 0) {
        if (m_header == Idle || m_header == Pulling || m_header == Armed) {
            const qreal distance = -overshoot;
            setHeader(distance >= kTriggerDistance ? Armed : distance > 0 ? Pulling : Idle);
        }
        if (m_footer == Pulling || m_footer == Armed)
            setFooter(Idle);
    }
    if (overshoot >= 0) {
        if (m_footer == Idle || m_footer == Pulling || m_footer == Armed)
            setFooter(overshoot >= kTriggerDistance ? Armed : overshoot > 0 ? Pulling : Idle);
        if (m_header == Pulling || m_header == Armed)
            setHeader(Idle);
    }
}

void CaseLibraryPageState::onPullReleased()
{
    if (m_header == Armed) {
        onRefresh();
        return;
    }
    if (m_header == Pulling)
        setHeader(Idle);
    if (m_footer == Armed) {
        onLoad();
        return;
    }
    if (m_footer == Pulling)
        setFooter(Idle);
}

void CaseLibraryPageState::onRefresh()
{
    if (m_header == Running || m_footer == Running)
        return;
    setHeader(Running);
    const std::uint64_t ticket = ++m_pullTicket;
    QTimer::singleShot(kPullDelayMs, this, [this, ticket] {
        if (ticket != m_pullTicket)
            return;
        m_pageNo = 1;
        clearTicks(); // delete mode stays
        if (m_footer == NoMore)
            setFooter(Idle);
        debugLog(std::to_string(m_pageNo) + "-" + std::to_string(m_pageNo) + "--------"
                 + std::to_string(m_biji->page().list.size()) + "--------onRefresh--------");
        const auto serial = std::make_shared<std::uint64_t>(0);
        *serial = queryPage(1, [this, serial](int end) {
            if (*serial != m_refreshQuery)
                return; // replaced by a newer query
            m_refreshQuery = 0;
            const auto how = static_cast<BijiController::ListEnd>(end);
            if (how == BijiController::ListEnd::Applied) {
                m_lastUpdated = m_clock();
                setHeader(Succeeded);
                emit firstPageShown();
            } else if (how == BijiController::ListEnd::Failed) {
                setHeader(Failed);
            } else {
                setHeader(Idle);
                return;
            }
            restLater(true);
        });
        m_refreshQuery = *serial;
        emit pagingChanged();
    });
}

void CaseLibraryPageState::onLoad()
{
    if (m_header == Running || m_footer == Running || m_footer == NoMore)
        return;
    if (allRowsLoaded()) {
        setFooter(NoMore); // nothing to ask for
        return;
    }
    setFooter(Running);
    const std::uint64_t ticket = ++m_pullTicket;
    QTimer::singleShot(kPullDelayMs, this, [this, ticket] {
        if (ticket != m_pullTicket)
            return;
        const int next = m_pageNo + 1;
        debugLog(std::to_string(next) + "----" + std::to_string(m_biji->page().totalPage) + "----"
                 + std::to_string(m_biji->page().list.size()) + "--------onLoad--------");
        const auto serial = std::make_shared<std::uint64_t>(0);
        *serial = queryPage(next, [this, serial, next](int end) {
            if (*serial != m_loadQuery)
                return;
            m_loadQuery = 0;
            const auto how = static_cast<BijiController::ListEnd>(end);
            if (how == BijiController::ListEnd::Applied) {
                m_pageNo = next;
                setFooter(allRowsLoaded() ? NoMore : Idle); // a finished load shows nothing
                emit pagingChanged();
            } else if (how == BijiController::ListEnd::Failed) {
                setFooter(Failed); // the page number stays: the same page is asked again
                restLater(false);
            } else {
                setFooter(Idle);
            }
        });
        m_loadQuery = *serial;
    });
}

void CaseLibraryPageState::onTapCase(int index)
{
    const auto& rows = m_biji->page().list;
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
        return;
    const CaseRecord& record = rows[static_cast<std::size_t>(index)];
    debugLog("---onTapBox----");
    static const char* const routes[] = {"/biji_detail/biji_detail", "/liuyao/detail", "/liuren/detail",
                                         "/meihua/detail",           "/qimen/detail",  "/bazi/detail",
                                         "/jinkou/detail"};
    auto* navigator = shared<Navigator>();
    const QVariant caseId = QVariant::fromValue<qint64>(record.caseId);
    if (record.dataType >= 1 && record.dataType <= 6) {
        navigator->pushNamed(QLatin1String(routes[record.dataType]),
                             {{QStringLiteral("isNavigated"), true}, {QStringLiteral("id"), caseId},
                              {QStringLiteral("index"), index}});
    } else if (record.dataType == 0) {
        navigator->pushNamed(QLatin1String(routes[0]), {{QStringLiteral("id"), caseId}, {QStringLiteral("index"), index}});
    } else {
        navigator->pushNamed(QLatin1String(routes[0])); // an empty new note
    }
}

void CaseLibraryPageState::openExport()
{
    shared<Navigator>()->pushNamed(QStringLiteral("/export/export"));
}

void CaseLibraryPageState::newNote()
{
    shared<Navigator>()->pushNamed(QStringLiteral("/biji_detail/biji_detail"));
}

void CaseLibraryPageState::openLogin()
{
    shared<Navigator>()->pushNamed(QStringLiteral("/login/login"));
}

void CaseLibraryPageState::enterDeleteMode()
{
    if (m_deleteMode)
        return;
    m_deleteMode = true;
    emit deleteChanged();
}

void CaseLibraryPageState::cancelDelete()
{
    clearTicks();
    if (!m_deleteMode)
        return;
    m_deleteMode = false;
    emit deleteChanged();
}

void CaseLibraryPageState::setTicked(qint64 caseId, bool ticked)
{
    if (ticked == m_ticked.contains(caseId))
        return;
    if (ticked)
        m_ticked.insert(caseId);
    else
        m_ticked.remove(caseId);
    m_model.setTicked(m_ticked);
    emit deleteChanged();
}

void CaseLibraryPageState::showDeleteDialog()
{
    if (m_ticked.isEmpty() || m_deleting || m_deleteDialogOpen)
        return;
    m_deleteDialogOpen = true;
    emit deleteChanged();
}

void CaseLibraryPageState::closeDeleteDialog()
{
    if (!m_deleteDialogOpen)
        return;
    m_deleteDialogOpen = false;
    emit deleteChanged();
}

void CaseLibraryPageState::deleteSelected()
{
    closeDeleteDialog();
    if (m_ticked.isEmpty() || m_deleting)
        return;
    std::vector<std::int64_t> ids(m_ticked.begin(), m_ticked.end());
    std::sort(ids.begin(), ids.end());
    QStringList shown;
    for (const std::int64_t id : ids)
        shown.append(QString::number(id));
    printLine(QStringLiteral("==========del============{") + shown.join(QStringLiteral(", ")) + QLatin1Char('}'));
    m_deleting = true;
    m_biji->deleteCasesBatch(ids, this, [this](bool deleted) {
        m_deleting = false;
        if (!deleted)
            return; // the rows, the ticks and the mode stay for another try
        m_ticked.clear();
        m_model.setTicked(m_ticked);
        m_deleteMode = false;
        // The service's pages moved up by the deleted rows: the next pull up
        // asks for the page holding the first row not yet listed (its rows
        // already held are left out), so none is skipped.
        m_pageNo = static_cast<int>(m_biji->page().list.size() / 10);
        emit pagingChanged();
        emit deleteChanged();
    });
}

} // namespace ovantu
