#pragma once

#include "cases/pages/CaseListModel.h"
#include "frame/PageState.h"

#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>

namespace ovantu {

class BijiController;
class UserSessionController;

// The state of the 案例 page: the chips, the search, the pull-down refresh and
// pull-up paging of the shared case list, the delete mode with its ticks, and
// the routes a tile opens. The list itself is the shared BijiController's;
// this page shows it and asks for pages.
class CaseLibraryPageState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loggedIn READ isLoggedIn NOTIFY loggedInChanged)
    // The shown chips: [{showName, isSelected, index}] (index into the controller's chips).
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY tabsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(CaseListModel* cases READ cases CONSTANT)
    // The held page has no row: the list shows "暂无数据～".
    Q_PROPERTY(bool empty READ isEmpty NOTIFY listChanged)
    Q_PROPERTY(int pageNo READ pageNo NOTIFY pagingChanged)
    Q_PROPERTY(bool deleteMode READ deleteMode NOTIFY deleteChanged)
    Q_PROPERTY(int tickedCount READ tickedCount NOTIFY deleteChanged)
    Q_PROPERTY(bool deleteDialogOpen READ deleteDialogOpen NOTIFY deleteChanged)
    Q_PROPERTY(int headerState READ headerState NOTIFY pagingChanged)
    Q_PROPERTY(int footerState READ footerState NOTIFY pagingChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY pagingChanged)
    Q_PROPERTY(QString footerText READ footerText NOTIFY pagingChanged)
    // The indicator keeps its space under the list's edge (working, or showing its end).
    Q_PROPERTY(bool headerHeld READ headerHeld NOTIFY pagingChanged)
    Q_PROPERTY(bool footerHeld READ footerHeld NOTIFY pagingChanged)
    Q_PROPERTY(QString lastUpdatedText READ lastUpdatedText NOTIFY pagingChanged)
public:
    // One indicator's state; the texts differ between the two.
    enum PullState { Idle, Pulling, Armed, Running, Succeeded, Failed, NoMore };
    Q_ENUM(PullState)

    static constexpr int kPageSize = 10;
    // How far a pull must go before a release acts.
    static constexpr qreal kTriggerDistance = 60;
    // A pull acts this long after the release.
    static constexpr int kPullDelayMs = 100;
    // How long an ended refresh, or a failed load, keeps its text.
    static constexpr int kEndShownMs = 1000;

    explicit CaseLibraryPageState(QObject* parent = nullptr);

    bool isLoggedIn() const;
    QVariantList tabs() const;
    int currentTab() const;
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    CaseListModel* cases() { return &m_model; }
    bool isEmpty() const;
    int pageNo() const { return m_pageNo; }
    bool deleteMode() const { return m_deleteMode; }
    int tickedCount() const { return static_cast<int>(m_ticked.size()); }
    bool deleteDialogOpen() const { return m_deleteDialogOpen; }
    int headerState() const { return m_header; }
    int footerState() const { return m_footer; }
    QString headerText() const;
    QString footerText() const;
    bool headerHeld() const { return m_header == Running || m_header == Succeeded || m_header == Failed; }
    bool footerHeld() const { return m_footer == Running || m_footer == Failed || m_footer == NoMore; }
    QString lastUpdatedText() const;
    const QSet<qint64>& ticked() const { return m_ticked; }

    // A search submitted from the keyboard with the box's text.
    Q_INVOKABLE void onSearch(const QString& text);
    // A chip tap (text "") or a search: the chip's type, page 1, the box's text.
    Q_INVOKABLE void onTabChanged(int index, const QString& text = {});

    // The list's overshoot while dragged: negative past the top, positive past the end.
    Q_INVOKABLE void onOvershoot(qreal overshoot);
    // The drag ended: an armed indicator starts its refresh or load.
    Q_INVOKABLE void onPullReleased();
    // Page 1 again, ticks cleared (delete mode kept); ends "刷新成功" once its
    // page came, "刷新失败" otherwise.
    Q_INVOKABLE void onRefresh();
    // The next page while rows are missing (else "没有更多" at once); the page
    // number advances when that page has come.
    Q_INVOKABLE void onLoad();

    // Opens the row's case in the page of its system, a note in the editor.
    Q_INVOKABLE void onTapCase(int index);
    Q_INVOKABLE void openExport();
    Q_INVOKABLE void newNote();
    Q_INVOKABLE void openLogin();

    Q_INVOKABLE void enterDeleteMode();
    // 取消删除: the ticks go with the mode, so none waits unseen for a later 确定删除.
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void setTicked(qint64 caseId, bool ticked);
    // 确定删除 of the app bar: the dialog, unless nothing is ticked.
    Q_INVOKABLE void showDeleteDialog();
    // The dialog's buttons.
    Q_INVOKABLE void closeDeleteDialog();
    Q_INVOKABLE void deleteSelected();

    // "dataType" of a chip's name (6 金口 ... 1 六爻, 0 otherwise) and its
    // "createdTm" (1 for 笔记, 0 otherwise; sent nowhere).
    static QVariantMap caseTabQuery(const QString& showName);

    // Tests: the present moment in epoch milliseconds.
    void setClockForTesting(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void loggedInChanged();
    void tabsChanged();
    void searchTextChanged();
    void listChanged();
    void pagingChanged();
    void deleteChanged();
    // The list should scroll to its top (200 ms, ease).
    void scrollToTopRequested();
    // The first page of this page's own new query (a chip, a search, a
    // refresh) replaced the list: it is shown from its first row.
    void firstPageShown();

private:
    void onListUpdated();
    void setHeader(PullState state);
    void setFooter(PullState state);
    // The end of a refresh or a load shows for a moment, then the indicator rests.
    void restLater(bool header);
    void clearTicks();
    // Ends a working indicator whose query a newer one replaces.
    void supersedeRunning();
    std::uint64_t queryPage(int pageNo, std::function<void(int end)> ended);
    bool allRowsLoaded() const;

    BijiController* m_biji;
    UserSessionController* m_session;
    CaseListModel m_model;
    QString m_searchText;
    int m_pageNo = 1;
    bool m_deleteMode = false;
    bool m_deleteDialogOpen = false;
    bool m_deleting = false;
    QSet<qint64> m_ticked;
    PullState m_header = Idle;
    PullState m_footer = Idle;
    // Serial of the list query each indicator waits for; 0 for none.
    std::uint64_t m_refreshQuery = 0;
    std::uint64_t m_loadQuery = 0;
    // Counts the pulls, so a delayed act of a superseded pull does nothing.
    std::uint64_t m_pullTicket = 0;
    qint64 m_lastUpdated = 0; // epoch milliseconds of the last refresh
    std::function<qint64()> m_clock;
};

} // namespace ovantu
