/*
 * Turns a day pillar text into its row of the sixty-pillar cycle and reads the cell of the chosen
 * variant's grid, giving an empty view when an input has none.
 */
#include "liuren/SanChuanTable.h"

#include "liuren/LiuRenData.h"
#include "liuren/LiuRenTexts.h"

namespace ovantu::liuren {

std::string_view lookupSanChuan(std::string_view dayPillar, int upperBranch, int shehai)
{
    const data::SanChuanGrid* grid = shehai == 1 ? &data::sanChuanVariant1
                                   : shehai == 2 ? &data::sanChuanVariant2
                                                 : nullptr;
    // Six bytes are two three-byte characters, so the substr calls below stay inside the text.
    if (!grid || upperBranch < 0 || upperBranch > 11 || dayPillar.size() != 6)
        return {};
    const int pillar = pillarIndexOf(stemIndexOf(dayPillar.substr(0, 3)),
                                     branchIndexOf(dayPillar.substr(3, 3)));
    if (pillar < 0)
        return {};
    return (*grid)[pillar][upperBranch];
}

} // namespace ovantu::liuren
