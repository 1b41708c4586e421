/*
 * Keeps the state of whichever wheel sheet is open and translates between the caller's values and
 * wheel positions. start() picks the kind and loads the matching state object, setPosition()
 * passes a turn to that same object, and both then emit changed so that QML reads everything
 * again. wheels(), positions() and setPosition() must agree on the order of the wheels for each
 * kind. The kinds without a case of their own share m_simple and take their lists from
 * simpleWheels().
 */
#include "kit/WheelPickerController.h"

#include "kit/QtTexts.h"

#include <QStringList>

namespace ovantu::kit {
namespace {

// A missing value reads as 0, so a short or empty list opens the remaining wheels at their first
// item. Only the upper end is checked: i must not be negative.
int valueAt(const QVariantList& values, int i) { return i < values.size() ? values[i].toInt() : 0; }

QVariantList ints(std::initializer_list<int> values)
{
    QVariantList out;
    for (int v : values)
        out.append(v);
    return out;
}

// The gender and year-of-life sheets list their gender wheel first; the
// callers pass (gender, year) in the same order.
std::vector<std::vector<std::string>> simpleWheels(WheelPickerController::Kind kind)
{
    using Kind = WheelPickerController::Kind;
    switch (kind) {
    case Kind::NatalYear:
        return {genderItems(), natalYearItems()};
    case Kind::BenMing:
        return {genderItemsWithTitle(), benMingItems()};
    case Kind::QiMenJu:
        return {qiMenJuItems()};
    // Among the kinds that reach this function only Branch lands here; a new simple kind without
    // its own case would show the branch wheel too.
    default:
        return {branchItems()};
    }
}

} // namespace

WheelPickerController::WheelPickerController(QObject* parent)
    : QObject(parent)
{
    // Gives m_simple a start and a wheel size before QML can read it, so the object is usable
    // without a first call to start().
    start(Kind::Branch, {});
}

void WheelPickerController::start(Kind kind, const QVariantList& v)
{
    m_kind = kind;
    switch (kind) {
    case Kind::StemBranch:
        m_stemBranch.initState(valueAt(v, 0), valueAt(v, 1));
        break;
    case Kind::FourPillar:
        m_fourPillar.initState(valueAt(v, 0), valueAt(v, 1), valueAt(v, 2), valueAt(v, 3), valueAt(v, 4));
        break;
    // The values come as stem, branch, gender, while the wheels stand as gender, stem, branch.
    // Reopen this sheet with what result() returned, not with positions().
    case Kind::GuaZhu:
        m_guaZhu.initState(valueAt(v, 0), valueAt(v, 1), valueAt(v, 2));
        break;
    default: {
        std::vector<int> start;
        std::vector<std::size_t> sizes;
        const auto lists = simpleWheels(kind);
        // Values pair with wheels by index. For NatalYear, {1, 99} puts the gender wheel at 1 and
        // the year wheel at 99, which is the year 2000 when 0 is 1901.
        for (std::size_t w = 0; w < lists.size(); ++w) {
            start.push_back(valueAt(v, static_cast<int>(w)));
            sizes.push_back(lists[w].size());
        }
        m_simple.initState(start, sizes);
    }
    }
    emit changed();
}

// On the pillar sheets a wheel number outside the sheet moves nothing, though changed is still
// emitted. The simple sheets get the number passed on as it is.
void WheelPickerController::setPosition(int wheel, int position)
{
    switch (m_kind) {
    case Kind::StemBranch:
        if (wheel == 0)
            m_stemBranch.onStemChanged(position);
        else if (wheel == 1)
            m_stemBranch.onBranchChanged(position);
        break;
    case Kind::FourPillar:
        switch (wheel) {
        case 0: m_fourPillar.onYearBranchChanged(position); break;
        case 1: m_fourPillar.onMonthBranchChanged(position); break;
        case 2: m_fourPillar.onDayStemChanged(position); break;
        case 3: m_fourPillar.onDayBranchChanged(position); break;
        case 4: m_fourPillar.onHourBranchChanged(position); break;
        default: break;
        }
        break;
    case Kind::GuaZhu:
        // Wheels on the sheet: gender, stem, branch.
        if (wheel == 0)
            m_guaZhu.onGenderChanged(position);
        else if (wheel == 1)
            m_guaZhu.onStemChanged(position);
        else if (wheel == 2)
            m_guaZhu.onBranchChanged(position);
        break;
    default:
        m_simple.onChanged(wheel, position);
    }
    emit changed();
}

QVariantList WheelPickerController::wheels() const
{
    QVariantList out;
    switch (m_kind) {
    case Kind::StemBranch:
        // The branch list is read from the state rather than built fresh, because the branches on
        // offer depend on the stem; a turn of the stem wheel can therefore change the texts of its
        // neighbour.
        out = {toQStringList(stemBranchStemItems()), toQStringList(m_stemBranch.branchOptions)};
        break;
    case Kind::FourPillar:
        out = {toQStringList(suffixedBranchItems("年")), toQStringList(suffixedBranchItems("月")), toQStringList(dayStemItems()),
               toQStringList(m_fourPillar.dayBranchOptions), toQStringList(suffixedBranchItems("时"))};
        break;
    case Kind::GuaZhu:
        out = {toQStringList(genderItemsWithTitle()), toQStringList(guaZhuStemItems()), toQStringList(m_guaZhu.branchOptions)};
        break;
    default:
        for (const auto& list : simpleWheels(m_kind))
            out.append(toQStringList(list));
    }
    return out;
}

QVariantList WheelPickerController::positions() const
{
    switch (m_kind) {
    case Kind::StemBranch:
        return ints({m_stemBranch.stemIndex, m_stemBranch.branchPosition});
    case Kind::FourPillar: {
        const auto& s = m_fourPillar;
        return ints({s.yearBranchIndex, s.monthBranchIndex, s.dayStemIndex, s.dayBranchPosition, s.hourBranchIndex});
    }
    case Kind::GuaZhu:
        return ints({m_guaZhu.genderIndex, m_guaZhu.stemIndex, m_guaZhu.branchPosition});
    default: {
        QVariantList out;
        for (int p : m_simple.positions)
            out.append(p);
        return out;
    }
    }
}

bool WheelPickerController::acceptable() const
{
    // Only the stem-branch sheet can be refused; every other kind is acceptable at any position.
    if (m_kind != Kind::StemBranch)
        return true;
    const PillarPick p = m_stemBranch.result();
    return p.stem().has_value() && p.branch().has_value();
}

QVariantList WheelPickerController::result() const
{
    switch (m_kind) {
    case Kind::StemBranch: {
        const PillarPick p = m_stemBranch.result();
        // The branch goes out as its index in the full list of the Kind comment, whereas
        // positions() gives its place among the branches currently offered.
        return ints({p.stemPosition, p.branchIndex});
    }
    case Kind::FourPillar: {
        const FourPillarPick p = m_fourPillar.result();
        return ints({p.yearBranch, p.monthBranch, p.dayStem, p.dayBranch, p.hourBranch});
    }
    case Kind::GuaZhu: {
        const GuaZhuPick p = m_guaZhu.result();
        return ints({p.pillar.stemPosition, p.pillar.branchIndex, p.genderIndex});
    }
    default:
        return positions();
    }
}

} // namespace ovantu::kit
