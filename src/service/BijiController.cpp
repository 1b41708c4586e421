/*
 * Keeps the paged list of saved cases in step with the service and gives QML its rows and type
 * chips. List queries are numbered in fetchCaseList and only the reply to the latest is applied:
 * page 1 replaces the list, later pages are merged into it. The rows are held twice, in
 * m_page.list and m_rows, and each change must reach both before update(). A stale flag asks for a
 * new fetch when the library is shown; a page 1 query lowers it and raises it again if the query
 * fails.
 */
#include "service/BijiController.h"

#include "frame/LibraryLogic.h"
#include "base/DebugLog.h"
#include "service/ReplyReading.h"
#include "service/ServiceFeedback.h"
#include "service/UserSessionController.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace ovantu {
namespace {

// JSON text is the bridge between the two libraries. A QVariantMap sorts its keys, so the record's
// own key order ends here.
QVariantMap toVariantMap(const nlohmann::ordered_json& object)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(object.dump())).object().toVariantMap();
}

// A passed reply to a fetch by id: a body or a case that cannot be read
// answers as a reply without a case, so the caller always learns the end.
ApiResponse<CaseRecord> readCaseReply(const nlohmann::ordered_json& body)
{
    if (!body.is_object()) {
        debugLog("fetchCaseById: the reply is no object");
        return {};
    }
    // The reader catches the error itself, so the code and msg of the envelope survive; the blank
    // record only fills the place until data is reset below.
    std::string unreadable;
    auto response = ApiResponse<CaseRecord>::fromJsonValue(body, [&unreadable](const nlohmann::ordered_json& data) {
        try {
            return CaseRecord::fromJson(data);
        } catch (const std::exception& error) {
            unreadable = error.what();
            return CaseRecord::blank();
        }
    });
    if (!unreadable.empty()) {
        debugLog("fetchCaseById: the case cannot be read: " + unreadable);
        response.data.reset();
    }
    return response;
}

} // namespace

// These chips stand only until onInit, where initTabs replaces them with a list that starts with
// 六爻 selected.
BijiController::BijiController()
    : m_tabs{{QStringLiteral("笔记"), true, true}, {QStringLiteral("梅花"), false, true},
             {QStringLiteral("六壬"), false, true}, {QStringLiteral("奇门"), false, true},
             {QStringLiteral("六爻"), false, true}, {QStringLiteral("八字"), false, true},
             {QStringLiteral("金口"), false, true}}
    , m_userSession(sharedController<UserSessionController>())
{
    sharedController<LibraryLogic>(); // the library's module list must exist; not kept
}

BijiController::~BijiController() = default;

void BijiController::onInit()
{
    // Logged out, nothing is fetched here; listAfterLogin does it later. The query asks for page 1
    // with 10 rows of dataType 1, which is 六爻, the chip initTabs selects.
    if (m_userSession->isLoggedIn())
        fetchCaseList(requestbodies::caseListQuery(2, 1, 10, 1, ""), this);
    initTabs();
    debugLog("BijiController===============onInit()==============BijiController");
}

int BijiController::dataTypeOfTab(const QString& showName)
{
    // The position in this list is the dataType in queries and records (笔记 0, 六爻 1, 奇门 4, 金口 6),
    // so it must not be reordered to match the chips. An unknown name gives -1.
    static const QStringList names = {QStringLiteral("笔记"), QStringLiteral("六爻"), QStringLiteral("六壬"),
                                      QStringLiteral("梅花"), QStringLiteral("奇门"), QStringLiteral("八字"),
                                      QStringLiteral("金口")};
    return static_cast<int>(names.indexOf(showName));
}

// Builds the list anew on each call, turning every record to text and back, so the cost grows with
// the rows held.
QVariantList BijiController::rowsVariant() const
{
    QVariantList list;
    list.reserve(static_cast<qsizetype>(m_rows.size()));
    for (const CaseRecord& record : m_rows)
        list.append(toVariantMap(record.toJson()));
    return list;
}

QVariantList BijiController::tabsVariant() const
{
    QVariantList list;
    for (const CaseTabItem& tab : m_tabs)
        list.append(QVariantMap{{QStringLiteral("showName"), tab.showName},
                                {QStringLiteral("isSelected"), tab.isSelected},
                                {QStringLiteral("isShow"), tab.isShow}});
    return list;
}

void BijiController::initTabs()
{
    // Every kind of record the application saves has its chip, so none is
    // stored out of reach of the list, the editor or the delete.
    m_tabs = {{QStringLiteral("六爻"), true, true},  {QStringLiteral("六壬"), false, true},
              {QStringLiteral("奇门"), false, true}, {QStringLiteral("梅花"), false, true},
              {QStringLiteral("八字"), false, true}, {QStringLiteral("金口"), false, true},
              {QStringLiteral("笔记"), false, true}};
    update();
}

// Changes the filter alone; the selected chip and the rows stay as they are until selectTab and
// loadCases are called.
void BijiController::setDataType(int value)
{
    m_dataType = value;
    update();
}

// Leaves exactly one chip selected and ignores an index out of range. The type filter is not
// touched and nothing is fetched.
void BijiController::selectTab(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_tabs.size())
        return;
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        m_tabs[i].isSelected = static_cast<int>(i) == index;
    update();
}

void BijiController::replaceCaseAt(int index, const CaseRecord& record)
{
    // Also refuses when the two lists differ in length, since one index could then name different
    // rows in them.
    if (index < 0 || static_cast<std::size_t>(index) >= m_page.list.size() || m_page.list.size() != m_rows.size())
        throw std::out_of_range("replaceCaseAt: no row " + std::to_string(index));
    m_page.list[static_cast<std::size_t>(index)] = record;
    m_rows[static_cast<std::size_t>(index)] = record;
    update();
}

void BijiController::insertCaseAtHead(const CaseRecord& record)
{
    // A record of another type does not belong in the list now filtered by m_dataType.
    if (record.dataType != m_dataType)
        return;
    m_page.list.insert(m_page.list.begin(), record);
    m_rows.insert(m_rows.begin(), record);
    // Counted, so paging goes on until the last stored row is listed.
    ++m_page.totalRowCount;
    update();
}

void BijiController::markListStale()
{
    m_listStale = true;
}

void BijiController::libraryShown()
{
    // The flag stays up after the signal; only a page 1 query lowers it, so each showing repeats
    // the signal until one is sent.
    if (m_listStale)
        emit staleListShown();
}

// With the chips of initTabs this selects 六爻 and sets dataType 1; the max turns the -1 of an
// unknown name into 0. Nothing is fetched, so the caller follows with loadCases.
void BijiController::resetFilter()
{
    for (CaseTabItem& tab : m_tabs)
        tab.isSelected = false;
    if (!m_tabs.empty()) {
        m_tabs.front().isSelected = true;
        // The selected chip and the type filter must name the same cases.
        m_dataType = std::max(0, dataTypeOfTab(m_tabs.front().showName));
    } else {
        m_dataType = 0;
    }
    m_createdTm = 1;
    update();
}

void BijiController::loadCases(int pageNo, const QString& search)
{
    fetchCaseList(requestbodies::caseListQuery(m_createdTm, pageNo, 10, m_dataType, search.toStdString()), this);
}

void BijiController::listAfterLogin()
{
    // Must come before loadCases, which reads the m_createdTm and m_dataType set here.
    resetFilter();
    loadCases(1);
}

void BijiController::deleteCases(const QVariantList& caseIds)
{
    std::vector<std::int64_t> ids;
    for (const QVariant& id : caseIds)
        ids.push_back(id.toLongLong());
    deleteCasesBatch(ids, this);
}

std::uint64_t BijiController::fetchCaseList(const Json& query, QObject* context, PageDone done, ListEnded ended)
{
    // Numbers the query so that a late reply can be told. If query 5 is followed by query 6 and 5
    // answers last, 5 no longer equals m_latestListQuery and its rows are dropped.
    const std::uint64_t serial = ++m_latestListQuery;
    // A query without a whole-number pageNo is treated as page 1, so its reply replaces the list.
    const auto pageNoIt = query.find("pageNo");
    const std::int64_t queryPageNo =
        pageNoIt != query.end() && pageNoIt->is_number_integer() ? pageNoIt->get<std::int64_t>() : 1;
    // Written by the reply handler; read when the call has ended in any way.
    auto outcome = std::make_shared<ListEnd>(ListEnd::Failed);
    // A first page replaces the held list: it will hold every case stored so far.
    const bool wasStale = std::exchange(m_listStale, queryPageNo == 1 ? false : m_listStale);
    // Without a context the controller stands in, because the reply handler uses this and must not
    // run once it is gone.
    m_repository.client().postJson(
        QLatin1String(endpoints::caseList), query, context ? context : this,
        [this, serial, queryPageNo, outcome, done = std::move(done)](const ApiReply& reply) {
            withReadableReply("fetchCaseList", reply, [&](const Json& body) {
                const auto response = ApiResponse<CasePage>::fromJson(body, CasePage::fromJson);
                // Thrown before outcome is set, so outcome keeps its initial Failed.
                if (!response.data)
                    throw RecordError("list reply without data");
                if (serial == m_latestListQuery) {
                    applyListReply(queryPageNo, *response.data);
                    *outcome = ListEnd::Applied;
                } else {
                    debugLog("fetchCaseList: reply to an older query dropped");
                    *outcome = ListEnd::Dropped;
                }
                debugLog("fetchCaseList " + std::to_string(response.code) + " " + response.msg + " rows "
                         + std::to_string(m_page.list.size()));
                // Runs for a dropped reply as well; ended is what tells Applied from Dropped.
                if (done)
                    done(response);
            });
        },
        logFailure("fetchCaseList"),
        [self = QPointer<BijiController>(this), outcome, wasStale, ended = std::move(ended)] {
            // The flag was lowered when the query left, so a failure raises it again. A dropped
            // reply does not, as a newer query has taken over.
            if (self && wasStale && *outcome == ListEnd::Failed)
                self->m_listStale = true;
            if (ended)
                ended(*outcome);
        });
    return serial;
}

void BijiController::applyListReply(std::int64_t queryPageNo, const CasePage& next)
{
    if (queryPageNo == 1) {
        // Takes over the page number and totals along with the rows; m_rows is then refilled from
        // the same list.
        m_page = next;
        m_rows.clear();
        m_rows.insert(m_rows.end(), next.list.begin(), next.list.end());
    } else {
        mergeCasePage(next);
    }
    update();
}

void BijiController::mergeCasePage(const CasePage& next)
{
    // Rows deleted or inserted since the list was paged shift the service's
    // page offsets, so a later page can repeat rows already held; those are
    // left out rather than shown twice.
    for (const CaseRecord& record : next.list) {
        // Matched by caseId, and the copy already held wins: with 9, 8, 7 held, a page of 7, 6
        // adds only 6. As added rows join the searched list, a repeat within the page is skipped
        // too.
        const auto held = [&record](const CaseRecord& row) { return row.caseId == record.caseId; };
        if (std::find_if(m_page.list.begin(), m_page.list.end(), held) != m_page.list.end())
            continue;
        m_page.list.push_back(record);
        m_rows.push_back(record);
    }
    // The service's totals replace the held ones, including what insertCaseAtHead and removeCases
    // had counted locally.
    m_page.pageNo = next.pageNo;
    m_page.totalPage = next.totalPage;
    m_page.rowCntPerPage = next.rowCntPerPage;
    m_page.totalRowCount = next.totalRowCount;
}

// Leaves the list alone: the case goes only to done, with data empty when it could not be read.
void BijiController::fetchCaseById(const Json& body, QObject* context, CaseDone done, std::function<void()> ended)
{
    m_repository.client().postJson(
        QLatin1String(endpoints::caseById), body, context,
        [done = std::move(done)](const ApiReply& reply) {
            withReadableReply("fetchCaseById", reply, [&](const Json& replyBody) {
                const auto response = readCaseReply(replyBody);
                logEnvelope(response);
                if (done)
                    done(response);
            });
        },
        logFailure("fetchCaseById"), std::move(ended));
}

// Common path of insert and update. The operation name is captured as a bare pointer and read when
// the reply comes, so it must outlive the call; the callers here pass string literals.
void BijiController::postIntCall(const char* operation, const char* path, const Json& body, QObject* context,
                                 IntDone done, std::function<void()> ended)
{
    debugLog(std::string(operation) + " " + body.dump());
    m_repository.client().postJson(
        QLatin1String(path), body, context,
        [operation, body, done = std::move(done)](const ApiReply& reply) {
            debugLog(std::string(operation) + " " + body.dump() + " -> " + reply.body.dump());
            withReadableReply(operation, reply, [&](const Json& replyBody) {
                const IntResponse response = readIntResponse(replyBody);
                debugLog("---" + std::to_string(response.code) + "---" + response.msg + "---"
                         + (response.data ? std::to_string(*response.data) : std::string("null")));
                if (done)
                    done(response);
            });
        },
        logFailure(operation), std::move(ended));
}

void BijiController::insertCase(const Json& body, QObject* context, IntDone done, std::function<void()> ended)
{
    postIntCall("insertCase", endpoints::insertCase, body, context, std::move(done), std::move(ended));
}

void BijiController::updateCase(const Json& body, QObject* context, IntDone done, std::function<void()> ended)
{
    postIntCall("updateCase", endpoints::updateCase, body, context, std::move(done), std::move(ended));
}

void BijiController::removeCases(const std::vector<std::int64_t>& caseIds)
{
    const auto chosen = [&caseIds](const CaseRecord& record) {
        return std::find(caseIds.begin(), caseIds.end(), record.caseId) != caseIds.end();
    };
    // The total falls by the rows actually found, not by the ids given: with a total of 25,
    // removing ids 3 and 4 when only 3 is held leaves 24. The max keeps it from going below zero.
    const auto removed = static_cast<std::int64_t>(std::erase_if(m_page.list, chosen));
    std::erase_if(m_rows, chosen);
    m_page.totalRowCount = std::max<std::int64_t>(0, m_page.totalRowCount - removed);
    update();
}

void BijiController::deleteCasesBatch(const std::vector<std::int64_t>& caseIds, QObject* context,
                                      std::function<void(bool deleted)> done)
{
    // Sends each id once, in order of first appearance: 5, 3, 5 becomes 5, 3.
    std::vector<std::int64_t> ids;
    for (const std::int64_t id : caseIds) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    showLoadingWithSafetyDismissal();
    auto deleted = std::make_shared<bool>(false);
    // The rows go only once the service confirms; on any failure the handlers
    // dismiss the overlay and show their toast, and the rows stay.
    m_repository.client().postJson(
        QLatin1String(endpoints::deleteCaseBatch), requestbodies::deleteCaseBatch(ids), context ? context : this,
        [this, ids, deleted](const ApiReply& reply) {
            // Only an object body with code 200 gets here as an object.
            if (reply.body.is_object()) {
                // Uses the copy of the ids captured by the handler, since the caller's vector may
                // be gone when the reply arrives.
                removeCases(ids);
                *deleted = true;
            }
            serviceFeedback().dismissLoading();
            // Serves the log only: the rows are already gone and deleted is already true, so an
            // unreadable count changes neither.
            withReadableReply("deleteCasesBatch", reply, [&](const Json& body) {
                const IntResponse response = readIntResponse(body);
                logEnvelope(response);
            });
        },
        logFailure("deleteCasesBatch"),
        [deleted, done = std::move(done)] {
            // The flag starts false, so a refusal or a transport failure also reaches done, as
            // false.
            if (done)
                done(*deleted);
        });
}

} // namespace ovantu
