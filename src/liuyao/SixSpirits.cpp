/*
 * Turns a day stem into six spirit names by finding the stem's starting place in the cycle and
 * walking up from the bottom line; one shared routine fills both the full and the short names.
 */
#include "liuyao/SixSpirits.h"

namespace ovantu::liuyao {
namespace {

constexpr std::array<std::string_view, 6> spiritCycle{"青龙", "朱雀", "勾陈", "腾蛇", "白虎", "玄武"};
constexpr std::array<std::string_view, 6> spiritShort{"龙", "雀", "勾", "蛇", "虎", "玄"};
constexpr std::array<std::string_view, 10> stems{"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
// Place in the cycle of the bottom line's spirit, by stem index.
constexpr std::array<std::size_t, 10> bottomSpirit{0, 0, 1, 1, 2, 3, 4, 4, 5, 5};

SixViews spiritsOf(std::string_view dayStem, const std::array<std::string_view, 6>& names)
{
    SixViews out{};
    for (std::size_t s = 0; s < stems.size(); ++s) {
        if (stems[s] != dayStem)
            continue;
        for (std::size_t line = 0; line < 6; ++line) // line 0 = 初爻, list position 5 - line
            out[5 - line] = names[(bottomSpirit[s] + line) % 6];
    }
    return out;
}

} // namespace

SixViews sixSpiritsByDayStem(std::string_view dayStem)
{
    return spiritsOf(dayStem, spiritCycle);
}

SixViews sixSpiritsShortByDayStem(std::string_view dayStem)
{
    return spiritsOf(dayStem, spiritShort);
}

} // namespace ovantu::liuyao
