#pragma once
// States of the small wheel sheets (stems, branches, pillars, gender and
// birth year, ben-ming, Qi Men ju) and the parity rule that keeps a pillar's
// stem and branch of one polarity.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovantu::kit {

// The six branches that can stand with a stem: 子 寅 辰 午 申 戌 for a yang
// stem (甲 丙 戊 庚 壬), 丑 卯 巳 未 酉 亥 for anything else (the yin stems and
// the placeholders 天 / 干), with `placeholder` in front when it is not empty.
std::vector<std::string> branchesForStem(std::string_view stem, std::string_view placeholder = {});

// Index [0, 11] of a branch text in 子 … 亥, nothing for anything else.
std::optional<int> branchNumberOf(std::string_view branch);

// Wheel lists.
const std::vector<std::string>& stemBranchStemItems(); // 天 甲 … 癸
const std::vector<std::string>& guaZhuStemItems();     // 干 甲 … 癸
const std::vector<std::string>& dayStemItems();        // 甲 … 癸
const std::vector<std::string>& genderItems();         // 男命 女命
const std::vector<std::string>& genderItemsWithTitle(); // 性别 男命 女命
const std::vector<std::string>& natalYearItems();      // 1901-辛丑 … 2100-庚申
const std::vector<std::string>& benMingItems();        // 本命 子岁 … 亥岁
const std::vector<std::string>& qiMenJuItems();        // 默认 阳遁1局 … 阴遁9局
const std::vector<std::string>& branchItems();         // 子 … 亥
// 子年 … 亥年, 子月 … 亥月, 子时 … 亥时.
std::vector<std::string> suffixedBranchItems(std::string_view suffix);

inline constexpr int natalYearFirst = 1901;
// The year pillar of a year: stem (y − 4) mod 10, branch (y − 4) mod 12.
std::string yearPillarOf(int year);
// Qi Men ju of a ju-wheel position: 0 默认, 1..9 阳遁, −1..−9 阴遁; nothing
// outside [0, 18].
std::optional<int> qiMenJuOfPosition(int position);

// The positions a pillar sheet hands back. Position 0 of the stem wheel and
// of the branch list is the placeholder (天 / 干 / 支): stem() and branch()
// are the stem [0, 9] and branch [0, 11] chosen, nothing for a placeholder,
// so no caller can index a table with position − 1.
struct PillarPick {
    int stemPosition = 0;  // [0, 10]
    int branchIndex = 0;   // [0, 12] in the full list with its placeholder
    std::optional<int> stem() const;
    std::optional<int> branch() const;
    friend bool operator==(const PillarPick&, const PillarPick&) = default;
};

class StemBranchPickerState {
public:
    // stem [0, 10] in 天 甲 … 癸, branch [0, 12] in 干 子 … 亥; values outside
    // start at the placeholders.
    void initState(int stemIndex, int branchIndex);
    // A turn of the stem wheel: the branch list of the new stem, branch back to 干.
    void onStemChanged(int position);
    void onBranchChanged(int position);
    PillarPick result() const;

    int stemIndex = 0;
    int branchPosition = 0;
    std::vector<std::string> branchOptions;

private:
    void setStem(int position);
};

struct FourPillarPick {
    int yearBranch = 0;  // [0, 11]
    int monthBranch = 0; // [0, 11]
    int dayStem = 0;     // [0, 9]
    int dayBranch = 0;   // [0, 11] in 子 … 亥
    int hourBranch = 0;  // [0, 11]
    friend bool operator==(const FourPillarPick&, const FourPillarPick&) = default;
};

class FourPillarPickerState {
public:
    void initState(int yearBranch, int monthBranch, int dayStem, int dayBranch, int hourBranch);
    void onYearBranchChanged(int position);
    void onMonthBranchChanged(int position);
    // The day branch keeps its position in the other polarity's list.
    void onDayStemChanged(int position);
    void onDayBranchChanged(int position);
    void onHourBranchChanged(int position);
    FourPillarPick result() const;

    int yearBranchIndex = 0, monthBranchIndex = 0, dayStemIndex = 0, dayBranchPosition = 0, hourBranchIndex = 0;
    std::vector<std::string> dayBranchOptions;

private:
    void setDayStem(int position);
};

struct GuaZhuPick {
    PillarPick pillar;   // stem in 干 甲 … 癸, branch in 支 子 … 亥
    int genderIndex = 0; // 0 性别 (not chosen), 1 男命, 2 女命
    friend bool operator==(const GuaZhuPick&, const GuaZhuPick&) = default;
};

class GuaZhuPickerState {
public:
    void initState(int stemIndex, int branchIndex, int genderIndex);
    // The branch keeps its position in the other polarity's list.
    void onStemChanged(int position);
    void onBranchChanged(int position);
    void onGenderChanged(int position);
    GuaZhuPick result() const;

    int stemIndex = 0, branchPosition = 0, genderIndex = 0;
    std::vector<std::string> branchOptions;

private:
    void setStem(int position);
};

// The sheets without a parity rule copy their starting positions, each kept
// inside its wheel (a stored value out of range starts at the first item).
struct SimplePickerState {
    std::vector<int> positions;
    std::vector<std::size_t> sizes;
    void initState(std::vector<int> start, std::vector<std::size_t> wheelSizes);
    void onChanged(int wheel, int position);
};

} // namespace ovantu::kit
