#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ovantu::liuyao {

// The record of one Liu Yao cast, stored as a case's caseInfo (dataType 1):
// everything needed to compute the chart again. Lists run top line first.
struct LiuYaoChartInput {
    int id = 0;
    std::vector<int> dry;     // [year branch, month branch, day stem, day branch, hour branch] 0-based, or empty
    std::string shi;          // always ""
    std::int64_t time = 0;    // chart moment, epoch milliseconds
    int type = 0;             // 1 coins (模拟摇卦), 2 chosen lines (指定起卦; also time and random casts)
    int timet = 0;            // 1 pillars from time, 2 pillars from dry
    std::vector<int> yaoarr;  // six line values, 1 yang
    std::vector<int> dyaoarr; // six moving flags, 1 moving
    std::vector<int> guazhu1; // [gender 1 男 / 2 女, birth-year branch 1 子 … 12 亥], or empty
    std::vector<int> guazhu2;

    bool operator==(const LiuYaoChartInput&) const = default;

    // Keys in the order id, dry, shi, time, type, timet, yaoarr, dyaoarr, guazhu1, guazhu2.
    nlohmann::ordered_json toJson() const;

    // Reads every key without a default. Throws LiuYaoError when a key is missing,
    // null or of another type (lists hold integers only), or when a value is
    // outside its range: type and timet 1 or 2; yaoarr and dyaoarr six 0/1
    // values; dry empty or five indexes (branches 0..11, stem 0..9, day stem
    // and branch of one parity), and five when timet is 2;
    // guazhu lists at most three values, gender 0..2 and branches 0..12 (0 none).
    static LiuYaoChartInput fromJson(const nlohmann::ordered_json& map);
    static LiuYaoChartInput fromJson(const nlohmann::json& map);

    // Main name + "之" + changed name (乾为天之天风姤). Throws LiuYaoError when a
    // line value is not 0/1 or there are fewer than six of either list.
    std::string caseTitle() const;
};

} // namespace ovantu::liuyao
