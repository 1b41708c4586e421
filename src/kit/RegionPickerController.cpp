/*
 * Backs a province, city and district picker for QML. Wheel moves change the shared region state
 * and then pass through report(), which refreshes the bindings and hands out the selection. The
 * city and district lists are looked up from the codes in that state, so they follow the column
 * before them. The format separately decides which columns get a place in the layout.
 */
#include "kit/RegionPickerController.h"

#include "kit/QtTexts.h"

#include <QVariantMap>

namespace ovantu::kit {
namespace {

QStringList namesOf(std::span<const RegionEntry> entries)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(entries.size()));
    for (const RegionEntry& e : entries)
        out.append(QString::fromUtf8(e.name.data(), static_cast<qsizetype>(e.name.size())));
    return out;
}

} // namespace

// m_columns is computed from m_format, so m_format has to be declared before it: members are
// initialised in declaration order.
RegionPickerController::RegionPickerController(QObject* parent)
    : QObject(parent)
    , m_columns(regionColumnsOf(m_format.toStdString()))
{
    m_state.initState(defaultRegionSelection());
}

// Emits changed() but not selectionReported(), so opening the picker on a region does not count as
// a choice by the user.
void RegionPickerController::start(const QStringList& initial)
{
    RegionSelection selection;
    for (const QString& s : initial)
        selection.push_back(s.toStdString());
    m_state.initState(selection);
    emit changed();
}

void RegionPickerController::setFormat(const QString& format)
{
    if (format == m_format)
        return;
    m_format = format;
    m_columns = regionColumnsOf(format.toStdString());
    emit formatChanged();
}

void RegionPickerController::onProvinceChanged(int index)
{
    m_state.onProvinceChanged(index);
    report();
}

void RegionPickerController::onCityChanged(int index)
{
    m_state.onCityChanged(index);
    report();
}

void RegionPickerController::onDistrictChanged(int index)
{
    m_state.onDistrictChanged(index);
    report();
}

// changed() goes first, so bindings are refreshed before listeners receive the new selection.
void RegionPickerController::report()
{
    emit changed();
    emit selectionReported(selection());
}

// Slots are packed by shown column, not by column number. With the city hidden, the district's
// width is still looked up under 2, yet its slot is entry 1 of the result. A shown column without
// a stored width counts as 99.
QVariantList RegionPickerController::columnSlots(double areaWidth) const
{
    std::vector<double> widths;
    const bool shown[] = {m_columns.province, m_columns.city, m_columns.district};
    for (int c = 0; c < 3; ++c) {
        if (shown[c]) {
            const auto it = m_state.columnWidths.find(c);
            widths.push_back(it == m_state.columnWidths.end() ? 99.0 : it->second);
        }
    }
    QVariantList out;
    for (const ColumnSlot& slot : layoutPickerColumns(widths, regionPickerMaxBlockWidth(widths), areaWidth))
        out.append(QVariantMap{{QStringLiteral("x"), slot.x}, {QStringLiteral("width"), slot.width}});
    return out;
}

double RegionPickerController::fontSizeOf(const QString& name) const
{
    return regionWheelFontSize(name.toStdString());
}

QStringList RegionPickerController::provinceTexts() const { return namesOf(provinceNames()); }
QStringList RegionPickerController::cityTexts() const { return namesOf(regionChildren(m_state.provinceCode)); }
QStringList RegionPickerController::districtTexts() const { return namesOf(regionChildren(m_state.cityCode)); }
QStringList RegionPickerController::selection() const { return toQStringList(m_state.selection()); }

} // namespace ovantu::kit
