/*
 * Looks up a hexagram by its six lines in the generated na-jia table. The lines are packed into a
 * number that indexes an array of row pointers built on first use. The row found is copied into an
 * entry that owns its strings, so callers such as the chart assembly can rewrite columns without
 * touching the table.
 */
#include "liuyao/Najia.h"

namespace ovantu::liuyao {
namespace {

// Six 0/1 values as a number [0, 63]; -1 for anything else.
int bitsOf(std::span<const int> lines)
{
    if (lines.size() != 6)
        return -1;
    int bits = 0;
    for (int v : lines) {
        if (v != 0 && v != 1)
            return -1;
        // The top line ends up as the highest bit: 1,1,1,1,1,1 gives 63 and 0,1,1,1,1,1 gives 31.
        bits = bits * 2 + v;
    }
    return bits;
}

const std::array<const generated::NajiaRow*, 64>& rowsByBits()
{
    // Initialised once, even with several threads calling. The 64 slots are all filled only if the
    // rows hold 64 different line patterns; a repeated pattern would leave another slot null, and
    // najiaEntry dereferences without a test. The pointers stay valid because the table has static
    // storage.
    static const auto table = [] {
        std::array<const generated::NajiaRow*, 64> t{};
        for (const auto& row : generated::najiaTable)
            t[static_cast<std::size_t>(bitsOf(row.guaXinXi))] = &row;
        return t;
    }();
    return table;
}

SixTexts copyTexts(const generated::SixViews& views)
{
    SixTexts out;
    for (std::size_t i = 0; i < 6; ++i)
        out[i] = std::string(views[i]);
    return out;
}

// Serves the error message, so it accepts any length and any values; an empty list gives "".
std::string joined(std::span<const int> lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(lines[i]);
    }
    return text;
}

} // namespace

std::span<const generated::NajiaRow, 64> najiaTable()
{
    return generated::najiaTable;
}

NajiaEntry najiaEntry(std::span<const int> lines)
{
    const int bits = bitsOf(lines);
    // Must come before the cast below, which would turn -1 into a huge index.
    if (bits < 0)
        throw LiuYaoError("no na-jia entry for the lines \"" + joined(lines) + "\"");
    const auto& row = *rowsByBits()[static_cast<std::size_t>(bits)];
    NajiaEntry e;
    e.guaMing = std::string(row.guaMing);
    e.guaXinXi = row.guaXinXi;
    e.gongWei = std::string(row.gongWei);
    e.leiShu = std::string(row.leiShu);
    e.jieShiGua = std::string(row.jieShiGua);
    e.shiYouFuShen = row.shiYouFuShen;
    e.fuColors = row.fuColors;
    e.fuLiuQin = copyTexts(row.fuLiuQin);
    e.fuTianGan = copyTexts(row.fuTianGan);
    e.fuQianGan = copyTexts(row.fuQianGan);
    e.fuDiZhi = copyTexts(row.fuDiZhi);
    e.guaLiuQin = copyTexts(row.guaLiuQin);
    e.guaTianGan = copyTexts(row.guaTianGan);
    e.shiQianGan = copyTexts(row.shiQianGan);
    e.guaDiZhi = copyTexts(row.guaDiZhi);
    e.shiYingYao = copyTexts(row.shiYingYao);
    return e;
}

nlohmann::ordered_json toJson(const NajiaEntry& e)
{
    return {
        {"guaMing", e.guaMing},       {"guaXinXi", e.guaXinXi},     {"gongWei", e.gongWei},
        {"leiShu", e.leiShu},         {"jieShiGua", e.jieShiGua},   {"shiYouFuShen", e.shiYouFuShen},
        {"fuColors", e.fuColors},     {"fuLiuQin", e.fuLiuQin},     {"fuTianGan", e.fuTianGan},
        {"fuQianGan", e.fuQianGan},   {"fuDiZhi", e.fuDiZhi},       {"guaLiuQin", e.guaLiuQin},
        {"guaTianGan", e.guaTianGan}, {"shiQianGan", e.shiQianGan}, {"guaDiZhi", e.guaDiZhi},
        {"shiYingYao", e.shiYingYao},
    };
}

} // namespace ovantu::liuyao
