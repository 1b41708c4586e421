#pragma once

#include "service/records/ServiceRecords.h"

#include <QAbstractListModel>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <vector>

namespace ovantu {

// The rows of the case library as tiles: each row's tile lines (built once
// per record) and whether it is ticked in delete mode. It follows the shared
// list with the smallest change it can name (rows appended, inserted at the
// head, removed, edited in place), so a loaded page or a deleted case does
// not move the list back to its top.
class CaseListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the case library page state")
public:
    enum Role { CaseIdRole = Qt::UserRole + 1, DataTypeRole, LinesRole, TickedRole };

    explicit CaseListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of the case `caseId`, or -1 when the list holds none.
    Q_INVOKABLE int rowOfCase(qint64 caseId) const;

    // Takes the list as it stands now.
    void sync(const std::vector<CaseRecord>& records);
    void setTicked(const QSet<qint64>& ticked);

    // The tile lines of a record as QML maps {text, isTitle, keepsRightMargin};
    // a record the tile texts cannot draw gets its question as the only line.
    static QVariantList tileLines(const CaseRecord& record);

private:
    struct Row {
        CaseRecord record;
        QVariantList lines;
    };
    static Row rowOf(const CaseRecord& record);
    void updateChanged(int from, const std::vector<CaseRecord>& records, int count, int offset);

    std::vector<Row> m_rows;
    QSet<qint64> m_ticked;
};

} // namespace ovantu
