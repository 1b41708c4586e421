#pragma once

// The case of a chart page: opening a stored case into the page and saving the
// page's chart as a case. All six chart pages share this one design and differ
// only by their row (the case type, the debug word, how the chart record is
// written, read back and cast again):
// - load: fetch the case by id → the question and judgement fields take the
//   stored texts → the stored chart record is read by the system's reader →
//   the page's inputs take its values → the chart is cast again;
// - save: the login test → an update of the held case when the chart shown is
//   still its chart, else an insert of a new case → the list row of an updated
//   case takes the new texts; an insert marks the case list stale.

#include "service/records/ServiceRecords.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <string>

namespace ovantu {

class BijiController;

// What a chart page supplies: its row of the save and load tables.
struct CaseRow {
    using Json = nlohmann::ordered_json;

    // dataType of its cases: 1 Liu Yao, 2 Liu Ren, 3 Mei Hua, 4 Qi Men, 5 BaZi, 6 Jin Kou.
    int dataType = 0;
    // Word of the load's debug line, "qimen" for "qimen==========" and the record.
    std::string word;
    // The chart record an insert sends as caseInfo.
    std::function<Json()> chartRecord;
    // Reads a stored caseInfo (a JSON object) with the system's reader, passes
    // the record as read to `logRecord`, sets the page's inputs and casts the
    // chart again. Throws for a record the reader refuses; false when the cast
    // refuses it.
    std::function<bool(const Json& caseInfo, const std::function<void(const Json&)>& logRecord)> loadChart;
    // Shows no chart: what a page opened on a case shows when the case cannot be opened.
    std::function<void()> showEmptyChart;
    // The page shows a chart (not the empty one): only a shown chart is saved.
    std::function<bool()> showsChart;
    // The two text fields.
    std::function<QString()> question;
    std::function<QString()> judgement;
    std::function<void(const QString& question, const QString& judgement)> setTexts;
};

// The row's text accessors over the page's two text fields; a load that sets
// them emits the page's `changed`.
template <typename Page>
void bindTextFields(CaseRow& row, Page* page, QString& question, QString& judgement, void (Page::*changed)())
{
    row.question = [&question] { return question; };
    row.judgement = [&judgement] { return judgement; };
    row.setTexts = [page, &question, &judgement, changed](const QString& q, const QString& j) {
        question = q;
        judgement = j;
        emit(page->*changed)();
    };
}

class CaseBinding : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    // The toast of a case that cannot be opened.
    static constexpr auto kUnreadable = "案例数据无法读取";
    // The toast of a held case saved with another chart than its own.
    static constexpr auto kSavedAsNew = "已另存为新案例";

    // Made by its page, whose child it is: a reply arriving after the page is
    // gone runs nothing.
    CaseBinding(CaseRow row, QObject* page);

    // The route arguments {isNavigated, id, index} (absent or unreadable keys:
    // false, 0, 0). The held case becomes the route's id; nothing is sent.
    void start(const QVariantMap& arguments);
    // Fetches the held case and opens it into the page. The page's start runs
    // it after its first cast, when the route's id is not 0.
    void load();
    // 保存: ignored while it is disabled (see canSave). An update sends only the
    // texts, so a held case whose chart the page no longer shows (stepped, cast
    // again) is inserted as a new case, which the page then holds; the old case
    // stays as stored.
    void save();

    qint64 caseId() const { return m_caseId; }
    // 重置 sets 0: the next 保存 inserts a new case.
    void setCaseId(qint64 caseId);
    bool isNavigated() const { return m_isNavigated; }
    qint64 routeId() const { return m_routeId; }
    int index() const { return m_index; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // The held case was opened (or inserted here).
    bool isLoaded() const { return m_loaded; }
    // 保存 is offered unless a load or a save is pending, and for a held case
    // only once it was opened: an update after a failed load would overwrite
    // the stored texts with empty fields. The empty chart (a refused cast) is
    // never saved.
    bool canSave() const
    {
        return !m_loading && !m_saving && (m_caseId == 0 || m_loaded) && (!m_row.showsChart || m_row.showsChart());
    }
    const CaseRecord& record() const { return m_record; }
    const QString& loadedQuestion() const { return m_loadedQuestion; }
    const QString& loadedJudgement() const { return m_loadedJudgement; }

signals:
    // Any of the values above changed.
    void changed();

private:
    void open(const ApiResponse<CaseRecord>& reply);
    void failLoad(const std::string& why, bool toast);
    void update(const std::string& wenShi, const std::string& duanYu);
    void insert(const std::string& wenShi, const std::string& duanYu, const Json& chart, bool asNew);
    // The page holds the case it has just inserted.
    void hold(qint64 caseId, const std::string& wenShi, const std::string& duanYu, const Json& chart);
    void writeBack(const std::string& wenShi, const std::string& duanYu);
    void setSaving(bool saving);

    CaseRow m_row;
    BijiController* m_biji;
    bool m_isNavigated = false;
    qint64 m_routeId = 0;
    int m_index = 0;
    qint64 m_caseId = 0;
    CaseRecord m_record = CaseRecord::blank();
    // The chart record of the held case as the page showed it when the case was
    // opened or inserted here; null while no case is held.
    Json m_heldChart;
    QString m_loadedQuestion;
    QString m_loadedJudgement;
    bool m_loading = false;
    bool m_saving = false;
    bool m_loaded = false;
};

} // namespace ovantu
