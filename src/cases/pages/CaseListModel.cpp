/*
 * Mirrors a vector of case records as list rows, changing as little as possible each time a new
 * vector arrives. sync() compares case ids to find what kind of change happened, tells the views
 * about it, and leaves rows whose record is equal untouched. A changed or new record goes through
 * rowOf(), which builds its tile lines once, so data() only hands out stored values. Ticks live
 * apart from the rows as a set of case ids, so they stay with their case when rows move.
 */
#include "cases/pages/CaseListModel.h"

#include "cases/CaseTexts.h"

#include <exception>

namespace ovantu {

CaseListModel::CaseListModel(QObject* parent) : QAbstractListModel(parent) {}

int CaseListModel::rowOfCase(qint64 caseId) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].record.caseId == caseId)
            return static_cast<int>(i);
    }
    return -1;
}

int CaseListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent must report zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CaseListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_rows.size())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case CaseIdRole:
        return QVariant::fromValue<qint64>(row.record.caseId);
    case DataTypeRole:
        return QVariant::fromValue<qint64>(row.record.dataType);
    case LinesRole:
        return row.lines;
    case TickedRole:
        return m_ticked.contains(row.record.caseId);
    default:
        return {};
    }
}

QHash<int, QByteArray> CaseListModel::roleNames() const
{
    return {{CaseIdRole, "caseId"}, {DataTypeRole, "dataType"}, {LinesRole, "lines"}, {TickedRole, "ticked"}};
}

QVariantList CaseListModel::tileLines(const CaseRecord& record)
{
    std::vector<cases::TileLine> lines;
    try {
        // The lines are built in full before any conversion, so a throw halfway cannot leave a mix
        // of real lines and the fallback.
        lines = cases::caseTileLines(record);
    } catch (const std::exception&) {
        // The tile texts promise not to throw; a row must draw all the same.
        lines = {{record.wenShi, true, true}};
    }
    QVariantList out;
    for (const cases::TileLine& line : lines)
        out.append(QVariantMap{{QStringLiteral("text"), QString::fromStdString(line.text)},
                               {QStringLiteral("isTitle"), line.isTitle},
                               {QStringLiteral("keepsRightMargin"), line.keepsRightMargin}});
    return out;
}

CaseListModel::Row CaseListModel::rowOf(const CaseRecord& record)
{
    return Row{record, tileLines(record)};
}

// Rows [from, from + count) of the model stand for records[from + offset ...].
void CaseListModel::updateChanged(int from, const std::vector<CaseRecord>& records, int count, int offset)
{
    // Row i must already stand for records[i + offset], so callers insert or remove rows first
    // where positions shift. Nothing is emitted for an equal record, which spares its delegate a
    // redraw.
    for (int i = from; i < from + count; ++i) {
        const CaseRecord& next = records[static_cast<std::size_t>(i + offset)];
        Row& row = m_rows[static_cast<std::size_t>(i)];
        if (row.record == next)
            continue;
        row = rowOf(next);
        const QModelIndex at = index(i);
        emit dataChanged(at, at);
    }
}

void CaseListModel::sync(const std::vector<CaseRecord>& records)
{
    const int oldCount = static_cast<int>(m_rows.size());
    const int newCount = static_cast<int>(records.size());
    const auto idAt = [&](int i) { return m_rows[static_cast<std::size_t>(i)].record.caseId; };
    const auto newIdAt = [&](int i) { return records[static_cast<std::size_t>(i)].caseId; };

    // Counts the leading rows whose ids agree; the branches below read the kind of change from it.
    // Ids 1,2,3 against 1,2,3,4 give 3, the old count, so one row is appended.
    int prefix = 0;
    while (prefix < oldCount && prefix < newCount && idAt(prefix) == newIdAt(prefix))
        ++prefix;

    // An empty model also lands here, since 0 equals its old count, and gets all its rows as one
    // insertion.
    if (prefix == oldCount) { // rows appended (a further page), or none
        updateChanged(0, records, oldCount, 0);
        if (newCount > oldCount) {
            beginInsertRows({}, oldCount, newCount - 1);
            for (int i = oldCount; i < newCount; ++i)
                m_rows.push_back(rowOf(records[static_cast<std::size_t>(i)]));
            endInsertRows();
        }
        return;
    }
    if (prefix == newCount) { // the tail went
        updateChanged(0, records, newCount, 0);
        beginRemoveRows({}, newCount, oldCount - 1);
        m_rows.erase(m_rows.begin() + newCount, m_rows.end());
        endRemoveRows();
        return;
    }
    // Old ids 5,6 against 9,5,6 have no common prefix, but each old row i matches new row i + 1,
    // so a single insertion at row 0 is enough.
    if (newCount == oldCount + 1 && prefix == 0) { // a new note at the head
        bool shifted = true;
        for (int i = 0; i < oldCount && shifted; ++i)
            shifted = idAt(i) == newIdAt(i + 1);
        if (shifted) {
            beginInsertRows({}, 0, 0);
            m_rows.insert(m_rows.begin(), rowOf(records.front()));
            endInsertRows();
            updateChanged(1, records, oldCount, 0);
            return;
        }
    }
    if (newCount < oldCount) { // some rows deleted: the others keep their order
        std::vector<bool> kept(static_cast<std::size_t>(oldCount), false);
        int next = 0;
        // Walks both lists once to test whether the new ids are a subsequence of the old ones. Old
        // 1,2,3,4,5 against 1,4,5 keeps rows 0, 3 and 4; if next falls short of newCount,
        // something was reordered or added and the reset below takes over.
        for (int i = 0; i < oldCount && next < newCount; ++i) {
            if (idAt(i) == newIdAt(next)) {
                kept[static_cast<std::size_t>(i)] = true;
                ++next;
            }
        }
        if (next == newCount) {
            // Goes from the end so that erasing a run leaves the lower row numbers, and their
            // entries in kept, valid. Neighbouring unwanted rows leave together: in the example
            // above, start 1 and end 2 make one removal.
            for (int end = oldCount - 1; end >= 0;) {
                if (kept[static_cast<std::size_t>(end)]) {
                    --end;
                    continue;
                }
                int start = end;
                while (start > 0 && !kept[static_cast<std::size_t>(start - 1)])
                    --start;
                beginRemoveRows({}, start, end);
                m_rows.erase(m_rows.begin() + start, m_rows.begin() + end + 1);
                endRemoveRows();
                end = start - 1;
            }
            updateChanged(0, records, newCount, 0);
            return;
        }
    }
    // Any other difference, such as a new order, rebuilds all rows; views then drop what they held
    // about the old ones.
    beginResetModel();
    m_rows.clear();
    for (const CaseRecord& record : records)
        m_rows.push_back(rowOf(record));
    endResetModel();
}

void CaseListModel::setTicked(const QSet<qint64>& ticked)
{
    if (ticked == m_ticked)
        return;
    m_ticked = ticked;
    // Only the tick role is announced, so views need not fetch the tile lines again. The guard
    // matters because an empty list has no first or last index to name.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {TickedRole});
}

} // namespace ovantu
