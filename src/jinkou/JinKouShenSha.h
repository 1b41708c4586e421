#pragma once

// The spirit stars (神煞) on the four parts of a Jin Kou Jue position and its
// moving lines (三动, 五动).

#include "calendar/ShenSha.h"
#include "jinkou/JinKouPosition.h"

#include <string>
#include <vector>

namespace ovantu::jinkou {

// The Jin Kou spirit-star tables, in the order of evaluation; a target of two
// characters ("甲子") puts the star on both. 37 stars in all.
struct JinKouShenShaTables {
    static const calendar::ShenShaTable& yearBranch(); // by the year branch: 丧门 吊客 病符 马倒
    static const calendar::ShenShaTable& season();     // by the month branch, one target per season
    static const calendar::ShenShaTable& month();      // by the month branch
    static const calendar::ShenShaTable& dayBranch();  // by the day branch
    static const calendar::ShenShaTable& dayStem();    // by the day stem
    static const calendar::ShenShaTable& yearStem();   // by the year stem
    // 旬丁, by the Liu Ren number of the day's xun head, is the Liu Ren table
    // (calendar::LiuRenShenShaTables::xunDing()).
};

// The stars on the four parts of the position shown, and its moving lines.
struct JinKouShenSha {
    std::vector<std::string> renSha;   // on the 人元
    std::vector<std::string> guiSha;   // on the 贵神's branch
    std::vector<std::string> jiangSha; // on the 将神's branch
    std::vector<std::string> diSha;    // on the 地分
    std::vector<std::string> sanDong;  // 三动 found
    std::vector<std::string> wuDong;   // 五动 found
    bool operator==(const JinKouShenSha&) const = default;
};

// The stars of a chart's pillar list (items 0, 1, 3, 4, 5 and 18) on a position.
// A castType of 2 (given stems and branches) leaves out the day-stem, year-stem
// and 旬丁 stars. Unknown characters in the list add no stars.
JinKouShenSha computeShenSha(const std::vector<std::string>& baziList, int castType, const JinKouPosition& position);

// Kinds of detectJinKouDong.
enum JinKouDongKind : int { kSanDong = 1, kWuDong = 2 };

// Kind 1: 子孙动 兄弟动 父母动 (人元 towards 地分); kind 2: 妻动 官动 贼动 财动 鬼动;
// in that order, those that hold. Any other kind, or a part without element, gives
// nothing for the relations it takes part in.
std::vector<std::string> detectJinKouDong(const JinKouPosition& position, int kind);

// For element numbers x, y in 1..5 (水 木 火 土 金) and k in 0..4: (x − y) mod 5 == k.
// k 0 same element, 1 y generates x, 4 x generates y, 3 x overcomes y, 2 y
// overcomes x. False for an x or y outside 1..5.
bool matchesElementRelation(int x, int y, int k);

} // namespace ovantu::jinkou
