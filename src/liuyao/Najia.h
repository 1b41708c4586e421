#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ovantu::liuyao {

// Raised by the engine for inputs outside the ranges it accepts (a line list
// that is not six 0/1 values, a record that cannot be read).
class LiuYaoError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

using SixInts = std::array<int, 6>;
using SixTexts = std::array<std::string, 6>;

// One hexagram of the na-jia table. Every six-item list runs top line first.
// Relatives are the one-character forms 父 兄 孙 财 官; "　" is U+3000.
struct NajiaEntry {
    std::string guaMing;   // name, as in the hexagram texts
    SixInts guaXinXi{};    // line values, 1 yang
    std::string gongWei;   // palace trigram
    std::string leiShu;    // "六冲", "六合" or ""
    std::string jieShiGua; // 本宫, 一世 … 五世, 游魂, 归魂
    bool shiYouFuShen = false;
    SixInts fuColors{}; // 1 on a line that shows its hidden spirit
    SixTexts fuLiuQin;
    SixTexts fuTianGan;
    SixTexts fuQianGan; // yin-half hidden stems on marked lines, "　" elsewhere
    SixTexts fuDiZhi;
    SixTexts guaLiuQin;
    SixTexts guaTianGan;
    SixTexts shiQianGan; // yin-half line stems (甲/壬 and 乙/癸 exchanged)
    SixTexts guaDiZhi;
    SixTexts shiYingYao; // "世", "应" or "　"

    bool operator==(const NajiaEntry&) const = default;
};

// A fresh copy of the entry of six line values (top first). Throws LiuYaoError
// when the list is not six values of 0 or 1.
NajiaEntry najiaEntry(std::span<const int> lines);

// The entry's 16 keys in table order.
nlohmann::ordered_json toJson(const NajiaEntry& entry);

namespace generated {
using SixViews = std::array<std::string_view, 6>;
struct NajiaRow {
    std::string_view guaMing;
    SixInts guaXinXi;
    std::string_view gongWei, leiShu, jieShiGua;
    bool shiYouFuShen;
    SixInts fuColors;
    SixViews fuLiuQin, fuTianGan, fuQianGan, fuDiZhi, guaLiuQin, guaTianGan, shiQianGan, guaDiZhi,
        shiYingYao;
};
extern const std::array<NajiaRow, 64> najiaTable;
} // namespace generated

// The table palace by palace (乾 震 坎 艮 坤 巽 离 兑), for checks over all rows.
std::span<const generated::NajiaRow, 64> najiaTable();

} // namespace ovantu::liuyao
