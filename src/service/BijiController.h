#pragma once

#include "frame/ControllerRegistry.h"
#include "service/ApiRepository.h"
#include "service/records/ServiceRecords.h"

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <vector>

namespace ovantu {

class UserSessionController;

// One filter chip of the case library.
struct CaseTabItem {
    QString showName;
    bool isSelected = false;
    bool isShow = true;
    friend bool operator==(const CaseTabItem&, const CaseTabItem&) = default;
};

// The one shared list state of the user's saved cases and notes, and the
// caller of the case endpoints. `page().list` and `rows()` always hold the same
// records in the same order. Every state change ends with update().
class BijiController : public SharedController {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rowsVariant NOTIFY updated)
    Q_PROPERTY(QVariantList tabs READ tabsVariant NOTIFY updated)
    Q_PROPERTY(int dataType READ dataType WRITE setDataType NOTIFY updated)
    Q_PROPERTY(qint64 createdTm READ createdTm NOTIFY updated)
    Q_PROPERTY(qint64 pageNo READ pageNo NOTIFY updated)
    Q_PROPERTY(qint64 totalPage READ totalPage NOTIFY updated)
    Q_PROPERTY(qint64 totalRowCount READ totalRowCount NOTIFY updated)
public:
    using Json = nlohmann::ordered_json;
    using PageDone = std::function<void(const ApiResponse<CasePage>&)>;
    using CaseDone = std::function<void(const ApiResponse<CaseRecord>&)>;
    using IntDone = std::function<void(const IntResponse&)>;
    // How a list query ended: its page applied, its page dropped because a
    // newer list query was sent meanwhile, or no page (refused, unreadable,
    // transport failure).
    enum class ListEnd { Applied, Dropped, Failed };
    using ListEnded = std::function<void(ListEnd)>;

    BijiController();
    ~BijiController() override;

    // Loads the first ten Liu Yao cases when logged in; sets the library chips.
    void onInit() override;

    const CasePage& page() const { return m_page; }
    const std::vector<CaseRecord>& rows() const { return m_rows; }
    const std::vector<CaseTabItem>& tabs() const { return m_tabs; }
    int dataType() const { return m_dataType; }
    qint64 createdTm() const { return m_createdTm; }
    qint64 pageNo() const { return m_page.pageNo; }
    qint64 totalPage() const { return m_page.totalPage; }
    qint64 totalRowCount() const { return m_page.totalRowCount; }
    QVariantList rowsVariant() const;
    QVariantList tabsVariant() const;
    ApiRepository& repository() { return m_repository; }

    // The library chips, one per kind of saved record: "六爻" (selected),
    // "六壬", "奇门", "梅花", "八字", "金口", "笔记".
    void initTabs();
    void setDataType(int value);
    // Selects chip `index` alone; an index outside the chips changes nothing.
    void selectTab(int index);
    // Throws std::out_of_range (changing nothing) for an index outside the rows.
    void replaceCaseAt(int index, const CaseRecord& record);
    // A record just stored: at the head of the held list and counted there
    // when the list is of its type; a list of another type stays as it was.
    // A later page repeating rows pushed down by it leaves them out.
    void insertCaseAtHead(const CaseRecord& record);

    // A case inserted from a chart page: the held list was fetched without it.
    // The next page-1 query sent makes the list fresh again (a failed one
    // leaves it stale).
    void markListStale();
    bool isListStale() const { return m_listStale; }
    // 案例 shown from the rail: a stale list is asked for again (staleListShown).
    void libraryShown();

    // Query keys: createdTm, pageNo, pageSize, dataType, wenShi (see
    // requestbodies::caseListQuery). Page 1 replaces the held page and the rows,
    // a later page is merged into them. A reply to an older query than the
    // latest is not applied (`done` still runs). `ended` runs once for every
    // query, however it ended, after `done`. Returns the query's serial.
    std::uint64_t fetchCaseList(const Json& query, QObject* context = nullptr, PageDone done = {},
                                ListEnded ended = {});
    void mergeCasePage(const CasePage& next);
    // `ended` runs when the call has ended in any way (also a refused or failed
    // one, where `done` does not run), so a page can end its pending state.
    // Every passed reply runs `done`; one whose case cannot be read holds no `data`.
    void fetchCaseById(const Json& body, QObject* context, CaseDone done, std::function<void()> ended = {});
    void insertCase(const Json& body, QObject* context, IntDone done, std::function<void()> ended = {});
    void updateCase(const Json& body, QObject* context, IntDone done, std::function<void()> ended = {});
    // Shows the overlay (with its safety dismissal) until the reply; removes the
    // rows only when the service answered with code 200. `done` runs once the
    // call has ended in any way, with whether the rows were removed.
    void deleteCasesBatch(const std::vector<std::int64_t>& caseIds, QObject* context = nullptr,
                          std::function<void(bool deleted)> done = {});

    // After a login: the first chip selected, `dataType` its type, createdTm 1.
    Q_INVOKABLE void resetFilter();
    // The library's list query from the current filter: page `pageNo`, 10 rows.
    Q_INVOKABLE void loadCases(int pageNo, const QString& search = {});
    // After a login: the filter reset and the first page of the selected
    // chip's type listed, so the chip shown and the rows agree.
    void listAfterLogin();
    Q_INVOKABLE void deleteCases(const QVariantList& caseIds);

    // dataType of a chip's name: 笔记 0, 六爻 1, 六壬 2, 梅花 3, 奇门 4, 八字 5, 金口 6; -1 otherwise.
    static int dataTypeOfTab(const QString& showName);

signals:
    // 案例 was shown from the rail while the list is stale: the library lists its first page again.
    void staleListShown();

private:
    void applyListReply(std::int64_t queryPageNo, const CasePage& next);
    void removeCases(const std::vector<std::int64_t>& caseIds);
    void postIntCall(const char* operation, const char* path, const Json& body, QObject* context, IntDone done,
                     std::function<void()> ended);

    CasePage m_page;
    std::vector<CaseRecord> m_rows;
    int m_dataType = 1;
    qint64 m_createdTm = 2;
    std::vector<CaseTabItem> m_tabs;
    ApiRepository m_repository;
    UserSessionController* m_userSession = nullptr;
    std::uint64_t m_latestListQuery = 0;
    bool m_listStale = false;
};

} // namespace ovantu
