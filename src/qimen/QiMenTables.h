#pragma once

// Constant tables and small index helpers shared by every Qi Men plate.
// Every lookup checks its range: a stored case can hold any value, and a bad
// value must give an empty text or -1, never undefined behaviour.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ovantu::qimen {

// Non-negative remainder in [0, n - 1], also for a negative a.
constexpr int floorMod(int a, int n) {
    const int r = a % n;
    return r < 0 ? r + n : r;
}

// Palace k for any integer k: ((k - 1) mod 9) + 1, so 10 is 1 and 0 is 9.
constexpr int palaceOf(int k) { return floorMod(k - 1, 9) + 1; }

inline constexpr std::array<std::string_view, 10> tianGanList{"甲", "乙", "丙", "丁", "戊",
                                                              "己", "庚", "辛", "壬", "癸"};
inline constexpr std::array<std::string_view, 12> diZhiList{"子", "丑", "寅", "卯", "辰", "巳",
                                                            "午", "未", "申", "酉", "戌", "亥"};

inline constexpr std::array<std::string_view, 10> numeralNames{"零", "一", "二", "三", "四",
                                                               "五", "六", "七", "八", "九"};

// Xun-head branches by xun index (甲子 甲戌 甲申 甲午 甲辰 甲寅).
inline constexpr std::array<std::string_view, 6> xunHeadBranches{"子", "戌", "申", "午", "辰", "寅"};

// The nine stems in laying order: the six yi, then the three qi.
inline constexpr std::array<std::string_view, 9> stemRing{"戊", "己", "庚", "辛", "壬",
                                                          "癸", "丁", "丙", "乙"};

// Outer palaces by ring index; the ring is its own inverse lookup table.
inline constexpr std::array<int, 8> palaceRing{1, 8, 3, 4, 9, 2, 7, 6};
inline constexpr std::array<int, 8> ringIndexToPalace = palaceRing;

inline constexpr std::array<std::string_view, 8> ringStars{"天蓬", "天任", "天冲", "天辅",
                                                           "天英", "天芮", "天柱", "天心"};
inline constexpr std::array<std::string_view, 8> ringDoors{"休门", "生门", "伤门", "杜门",
                                                           "景门", "死门", "惊门", "开门"};
inline constexpr std::array<std::string_view, 8> eightDeities{"值符", "螣蛇", "太阴", "六合",
                                                              "白虎", "玄武", "九地", "九天"};

inline constexpr std::array<std::string_view, 24> solarTermsFromDongZhi{
    "冬至", "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种",
    "夏至", "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪"};

// One text of 24 digits per yuan; the digit at the term index is the unsigned ju.
inline constexpr std::array<std::string_view, 3> juDigitTable{
    "123891345456987219765654", "789567912123321543198987", "456234678789654876432321"};

inline constexpr std::array<std::string_view, 3> yuanNames{"上元", "中元", "下元"};

// Flying and 建宗 plate lists (palace k's entry at k - 1).
inline constexpr std::array<std::string_view, 9> nineStars{"天蓬", "天芮", "天冲", "天辅", "天禽",
                                                           "天心", "天柱", "天任", "天英"};
inline constexpr std::array<std::string_view, 9> nineDoors{"休门", "死门", "伤门", "杜门", "中门",
                                                           "开门", "惊门", "生门", "景门"};
// The eight doors of the outer palaces in the order 1, 2, 3, 4, 6, 7, 8, 9.
inline constexpr std::array<std::string_view, 8> flyingDoors{"休门", "死门", "伤门", "杜门",
                                                             "开门", "惊门", "生门", "景门"};
inline constexpr std::array<std::string_view, 9> nineDeitiesYang{
    "值符", "螣蛇", "太阴", "六合", "勾陈", "太常", "朱雀", "九地", "九天"};
inline constexpr std::array<std::string_view, 9> nineDeitiesYin{
    "值符", "螣蛇", "太阴", "六合", "白虎", "太常", "玄武", "九地", "九天"};

// Palace -> palace + 3 and palace -> palace + 6, index = palace - 1.
inline constexpr std::array<int, 9> palaceShiftYang{4, 5, 6, 7, 8, 9, 1, 2, 3};
inline constexpr std::array<int, 9> palaceShiftYin{7, 8, 9, 1, 2, 3, 4, 5, 6};

// Grid order of a chart: the 3 x 3 layout read row by row from the top.
inline constexpr std::array<int, 9> gridOrder{4, 9, 2, 3, 5, 7, 8, 1, 6};

inline constexpr std::string_view blankCell = "\u3000";

struct PalaceInfo {
    int index;              // ring index, -1 for the centre
    std::string_view star;
    std::string_view door;  // empty for the centre (no door)
};

// Palace 1..9 -> its ring index, native star and door; nullopt outside 1..9.
std::optional<PalaceInfo> palaceInfo(int palace);

// Index lookups: -1 when the text is not in the table.
int stemIndex(std::string_view stem);
int branchIndex(std::string_view branch);
int stemRingIndex(std::string_view stem);
int termIndexOf(std::string_view termName);
int indexIn(std::string_view text, const std::string_view* begin, int count);

// Text at an index, or "" when the index is out of range.
std::string_view stemAt(int index);
std::string_view branchAt(int index);
std::string_view stemRingAt(int index);
std::string_view termNameAt(int index);

// Ring index 0..7 of the outer palace that holds branch b (0..11); -1 outside.
int ringIndexOfBranch(int branch);
// Palace number of branch b; 0 outside 0..11.
int palaceOfBranch(int branch);

// Ring index of an outer palace; -1 for 5 and outside 1..9.
int ringIndexOf(int palace);

// The six-yi stem of a xun-head pillar (甲子 -> 戊 ...); nullopt for any other pillar.
std::optional<std::string_view> sixYiOfXunHead(std::string_view pillar);

// Xun index 0..5 of a pillar ("丙寅"), -1 for an unknown stem or branch.
int xunIndexOf(std::string_view pillar);
// stemRing at the pillar's xun index; "" for a bad pillar.
std::string_view hiddenJiaStem(std::string_view pillar);

// Horse (驿马) branch index of branch b; -1 outside 0..11.
int horseBranch(int branch);
// The two xun-kong branch indices of a pillar; nullopt for a bad pillar.
std::optional<std::array<int, 2>> xunEmptyBranches(std::string_view pillar);

// "阳遁三局" / "阴遁九局"; ju 0 gives 阴遁零局, |ju| > 9 gives "".
std::string juTextOf(int ju);

// The stem and branch of a two-character pillar text (UTF-8, 3 bytes each).
std::string_view pillarStem(std::string_view pillar);
std::string_view pillarBranch(std::string_view pillar);

} // namespace ovantu::qimen
