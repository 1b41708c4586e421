#pragma once

// One of the twelve positions of a Jin Kou Jue chart (the position of one di-fen
// branch): 人元, 贵神, 将神 and 地分, each with its sign, element, strength and void
// mark, and which of 贵神 and 将神 is the use.

#include "liuren/LiuRenPlate.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ovantu::jinkou {

// 27 texts. A position built from inputs out of range holds "" where it cannot
// decide (never a text from outside a table).
struct JinKouPosition {
    std::string renYuan;           // 人元: dun stem of the di-fen branch
    std::string renYuanBiaoJi;     // "+" / "-"
    std::string renYuanWuXing;     // 木 火 土 金 水
    std::string renYuanWangShuai;  // 旺 相 休 囚 死
    std::string renYuanKongBiaoJi; // "空" or "　"
    std::string guiShenGan;        // dun stem of the 贵神's home branch
    std::string guiShenZhi;        // the 贵神's home branch
    std::string guiShenXing;       // first character of the spirit's full name
    std::string guiShenMing;       // second character
    std::string guiShenBiaoJi;
    std::string guiShenWuXing;
    std::string guiShenWangShuai;
    std::string guiShenKongBiaoJi;
    std::string jiangShenGan;      // dun stem of the heaven-plate branch
    std::string jiangShenZhi;      // heaven-plate branch over the di-fen
    std::string jiangShenXing;     // first character of its month-general name
    std::string jiangShenMing;     // second character
    std::string jiangShenBiaoJi;
    std::string jiangShenWuXing;
    std::string jiangShenWangShuai;
    std::string jiangShenKongBiaoJi;
    std::string diFenZhi;          // the di-fen branch
    std::string diFenBiaoJi;
    std::string diFenWuXing;
    std::string diFenWangShuai;
    std::string diFenKongBiaoJi;
    std::string yong;              // "3" the 贵神 is the use, "2" the 将神

    static constexpr std::array<std::string_view, 27> keys{
        "renYuan",          "renYuanBiaoJi",     "renYuanWuXing",      "renYuanWangShuai",
        "renYuanKongBiaoJi", "guiShenGan",       "guiShenZhi",         "guiShenXing",
        "guiShenMing",      "guiShenBiaoJi",     "guiShenWuXing",      "guiShenWangShuai",
        "guiShenKongBiaoJi", "jiangShenGan",     "jiangShenZhi",       "jiangShenXing",
        "jiangShenMing",    "jiangShenBiaoJi",   "jiangShenWuXing",    "jiangShenWangShuai",
        "jiangShenKongBiaoJi", "diFenZhi",       "diFenBiaoJi",        "diFenWuXing",
        "diFenWangShuai",   "diFenKongBiaoJi",   "yong"};

    // The 27 values in the order of `keys`.
    std::array<const std::string*, 27> values() const;
    // The value of a key; nullptr for an unknown key.
    const std::string* value(std::string_view key) const;
    // The 27 keys in order, each with its text.
    nlohmann::ordered_json toJson() const;

    bool operator==(const JinKouPosition&) const = default;
};

// Mark kinds of jinKouKongMark.
enum JinKouMarkKind : int { kMarkStem = 1, kMarkBranch = 2, kMarkStemAndBranch = 3 };

// "空" when the part is void, else "　" (U+3000). Kind 1 marks a stem (void by its
// element), kind 2 a branch (by its element or as one of the void branches), kind
// 3 a stem with its branch (either by element, or the branch among the void
// branches); any other kind gives "　". `voidElements` holds element numbers 1..5;
// `voidBranches` the void branch characters.
std::string_view jinKouKongMark(int kind, std::string_view stem, std::string_view branch,
                                const std::vector<int>& voidElements,
                                const std::vector<std::string_view>& voidBranches);

// The position of di-fen branch `a` (0 子 … 11 亥) from the chart's Liu Ren plate
// (its tianPan, diJiang and timeGanList), the 天后 placement th (2: 天后 at 亥, else
// at 子), the day pillar's xun head (such as "甲子") and its void pair ("戌亥").
// An `a` outside 0..11 gives a position of 27 "".
JinKouPosition buildPosition(const liuren::LiuRenPlate& plate, int a, int th, std::string_view xun,
                             std::string_view voids);
// The twelve positions of di-fen branches 子 … 亥, as buildPosition gives each.
std::vector<JinKouPosition> buildPositions(const liuren::LiuRenPlate& plate, int th, std::string_view xun,
                                           std::string_view voids);

} // namespace ovantu::jinkou
