/*
 * Connects QML to the chart models: texts, layouts and settings go in as standard C++ values, and
 * the results come back as variant lists, maps and colours. The panel classes keep their inputs
 * and emit a signal when these are set, after which QML reads the derived cells again. The
 * ChartKit functions hold no state; the one without a region argument takes the shared region at
 * the moment of the call. A painted item draws a dashed rounded border.
 */
#include "kit/display/ChartPanels.h"

#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"

#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace ovantu::kitdisplay {

namespace {

std::vector<std::string> toStd(const QStringList& list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

} // namespace

void CommonShenShaPanelModel::setPillarInfo(const QStringList& v)
{
    if (v == m_pillarInfo)
        return;
    m_pillarInfo = v;
    emit changed();
}

void CommonShenShaPanelModel::setLayout(int v)
{
    if (v == m_layout)
        return;
    m_layout = v;
    emit changed();
}

QVariantList CommonShenShaPanelModel::lines() const
{
    QVariantList out;
    for (const auto& line : commonShenShaPanelLines(toStd(m_pillarInfo), m_layout)) {
        QVariantList cells;
        for (const std::string& cell : line) {
            // Splits at the first dash, which stays with the label: "A-B-C" gives "A-" and "B-C".
            // Without a dash, npos + 1 wraps to 0, so the label is empty and the value holds the
            // whole cell.
            const auto dash = cell.find('-');
            cells.append(QVariantMap{{"label", QString::fromStdString(cell.substr(0, dash + 1))},
                                     {"value", QString::fromStdString(cell.substr(dash + 1))}});
        }
        // The explicit QVariant keeps each line as one nested list; appending the bare list would
        // join its cells to the outer one.
        out.append(QVariant(cells));
    }
    return out;
}

GrowthStagePanelController::GrowthStagePanelController(QObject* parent)
    : QObject(parent), m_settings(sharedController<SettingsController>())
{
    // Fills the stages from the default state, ahead of any initState().
    m_state.loadStages();
}

// The water-soil setting is read here only, so a change made elsewhere reaches this panel at its
// next initState().
void GrowthStagePanelController::initState(const QString& dayStem)
{
    m_state.initState(dayStem.toStdString(), m_settings->isWaterSoil());
    emit changed();
}

void GrowthStagePanelController::selectRow(int row)
{
    m_state.selectedRow = row;
    // The stages depend on the selected row, so they are loaded again before QML is told to read
    // the cells.
    m_state.loadStages();
    emit changed();
}

void GrowthStagePanelController::selectEarthRule(int rule)
{
    // Any rule other than 1 is kept as 0. The choice goes to the settings as well as to this
    // panel's state.
    m_state.waterSoil = rule == 1 ? 1 : 0;
    m_settings->setIntValue(QStringLiteral("isWaterSoil"), m_state.waterSoil);
    m_state.loadStages();
    emit changed();
}

QVariantList GrowthStagePanelController::cells() const
{
    QVariantList out;
    const auto& labels = GrowthStagePanelState::cellLabels();
    for (int i = 0; i < 12; ++i) {
        // The label is converted with its explicit length, so it needs no terminating zero. Labels
        // and stages share the index i, and both must hold at least 12 entries.
        out.append(QVariantMap{{"label", QString::fromUtf8(labels[static_cast<std::size_t>(i)].data(),
                                                           static_cast<qsizetype>(labels[static_cast<std::size_t>(i)].size()))},
                               {"branch", QString::fromStdString(m_state.stages[static_cast<std::size_t>(i)])},
                               {"red", GrowthStagePanelState::isRedStage(i)}});
    }
    return out;
}

void TabIndexLogic::setTabIndex(int index)
{
    m_tabIndex = index;
    emit tabIndexChanged();
}

std::optional<TrueSolarMoment> ChartKit::trueSolarMomentOf(qint64 clockMilliseconds, const QStringList& region)
{
    // The longitude at index 3 is the last item needed; a region without a latitude is still
    // accepted.
    if (region.size() < 4)
        return std::nullopt;
    return trueSolarMoment(clockMilliseconds, region.at(3).toStdString());
}

std::optional<TrueSolarMoment> ChartKit::trueSolarMomentOf(qint64 clockMilliseconds)
{
    return trueSolarMomentOf(clockMilliseconds, sharedController<BaseController>()->region());
}

QList<TextMap> ChartKit::correctionRowMaps(const TrueSolarMoment& moment)
{
    QList<TextMap> maps;
    for (const calendar::CorrectionRow& row : moment.rows())
        maps.append(TextMap{{QStringLiteral("opt"), QString::fromStdString(row.opt)},
                            {QStringLiteral("date"), QString::fromStdString(row.date)}});
    return maps;
}

QString ChartKit::shenShaSummaryText(const QStringList& pillarInfo, int layout)
{
    return QString::fromStdString(kitdisplay::shenShaSummaryText(toStd(pillarInfo), layout));
}

QColor ChartKit::fiveElementColour(const QString& text, const QColor& fallback) const
{
    const auto colour = kitdisplay::fiveElementColour(text.toStdString());
    // A text that has no element colour gets the caller's fallback.
    return colour ? QColor::fromRgba(*colour) : fallback;
}

DashedBorderPainter::DashedBorderPainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DashedBorderPainter::setColour(const QColor& c)
{
    if (c == m_colour)
        return;
    m_colour = c;
    emit colourChanged();
    // The signal only informs bindings; the item repaints because of this call.
    update();
}

void DashedBorderPainter::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    const double length = roundedOutlineLength(w, h);
    if (length <= 0)
        return;
    // The radius is at most 8 and never more than half a side: an item of 100 by 10 gets min(8,
    // 50, 5) = 5.
    const double r = std::min({8.0, w / 2, h / 2});
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, w, h), r, r);
    QPen pen(m_colour, 0.5);
    // Qt's default square cap would extend each dash by half the pen width at both ends and shrink
    // the gaps.
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Each dash is its own sub-path sampled along the outline.
    const double total = outline.length();
    // The dashes are laid out on the path's own measured length, the same measure
    // percentAtLength() uses below, so the ranges fit the outline.
    for (const DashRange& dash : outlineDashes(total)) {
        QPainterPath piece;
        piece.moveTo(outline.pointAtPercent(outline.percentAtLength(dash.start)));
        // Points every 0.5 along the outline let a dash follow the rounded corners. A dash from 0
        // to 1.2 gets points at 0, 0.5 and 1.0, and the line after the loop adds the exact end at
        // 1.2.
        for (double t = dash.start + 0.5; t < dash.end; t += 0.5)
            piece.lineTo(outline.pointAtPercent(outline.percentAtLength(t)));
        piece.lineTo(outline.pointAtPercent(outline.percentAtLength(dash.end)));
        painter->drawPath(piece);
    }
}

} // namespace ovantu::kitdisplay
