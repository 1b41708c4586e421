#pragma once
// The plain-text rendering of a Liu Ren chart for the clipboard, and the date
// text of the chart pages. Plain C++: the page state copies its fields in.

#include <cstdint>
#include <string>
#include <vector>

namespace ovantu::liurenpages {

// "2024年7月10日 20:53": year, month and day without leading zeros, the time of
// day as HH:mm, of a moment in China Standard Time.
std::string formatChartDate(std::int64_t epochMilliseconds);

// "子年 子月 甲子日 子时" from [year branch, month branch, day stem, day branch,
// hour branch]; an index out of range (or a missing entry) gives "" for its
// character.
std::string givenPillarsText(const std::vector<int>& dry);

// What the copy text reads of the chart page.
struct LiuRenCopySource {
    int castType = 1;
    std::int64_t chartDate = 0;
    std::vector<int> dry;
    std::vector<std::string> pillarInfo;
    int monthWillIdx = 0;
    std::string castTypeText;
    std::vector<std::string> nianMing1Texts, nianMing2Texts;
    std::vector<std::string> tianJiang, tianGan, tianPan;
    std::vector<std::string> siKe, siKeTianJiang;
    std::vector<std::string> sanChuanLiuQin, sanChuanTianGan, sanChuan, sanChuanTianJiang, sanChuanKongTag;
    std::string lessonTypeText;
    std::string question;
};

// The eight lines of the plate block: the twelve palaces in three rings
// (spirit, dun stem, heaven branch from the outside in), the four lessons and
// the three transmissions to the right; the chart view draws the same cells.
std::vector<std::string> plateBlockLines(const LiuRenCopySource& source);

// The whole copy text, every line closed by "\n". Short lists give "" for the
// missing places (a page always holds full lists after its first cast).
std::string liuRenCopyText(const LiuRenCopySource& source);

} // namespace ovantu::liurenpages
