#pragma once

#include "frame/PageState.h"
#include "service/records/ServiceRecords.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace ovantu {

class BijiController;

// The state of the note editor: a title (the case's wenShi) and a content (its
// duanYu); 保存 inserts a new note or updates the stored one, then writes it
// into the shared case list.
class BijiDetailPageState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY textsChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY textsChanged)
    Q_PROPERTY(qint64 caseId READ caseId NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
public:
    static constexpr int kTitleMaxLength = 250;
    static constexpr int kContentMaxLength = 510;

    explicit BijiDetailPageState(QObject* parent = nullptr);

    QString title() const { return m_title; }
    QString content() const { return m_content; }
    // Texts longer than their limit (in characters) are refused: the old text stays.
    void setTitle(const QString& text);
    void setContent(const QString& text);
    qint64 caseId() const { return m_id; }
    const CaseRecord& record() const { return m_record; }
    // 保存 is offered unless a store is outstanding, and for a stored note only
    // once its load has succeeded (an update would otherwise write empty texts).
    bool canSave() const { return !m_saving && (m_id == 0 || m_loaded); }
    bool isLoading() const { return m_loadingNote; }

    // The route arguments {id, index}; an absent key counts as 0. Loads the
    // note when id is not 0.
    Q_INVOKABLE void initState(const QVariantMap& arguments);
    Q_INVOKABLE void saveNote();

    void setClockForTesting(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void textsChanged();
    void stateChanged();
    // A store came back with code 200.
    void saved();

private:
    void loadNote();
    void writeBack();

    BijiController* m_biji;
    QString m_title;
    QString m_content;
    CaseRecord m_record = CaseRecord::blank();
    qint64 m_id = 0;
    bool m_loaded = false;
    bool m_loadingNote = false;
    bool m_saving = false;
    std::function<qint64()> m_clock;
};

} // namespace ovantu
