#pragma once
// The copy text of a Jin Kou Jue chart: what the page shows now (the chosen
// position, its stars and the question) as one plain text, character for
// character as users paste it elsewhere.

#include "jinkou/JinKouPosition.h"
#include "jinkou/JinKouShenSha.h"

#include <string>
#include <vector>

namespace ovantu::jinkoupages {

struct JinKouCopySource {
    int castType = 1;                   // 1 时间, 2 干支, 3 报数
    std::string dateCaption;            // lunarDateCaption of the chart's moment (unused for type 2)
    std::vector<std::string> baziList;  // items 0..11 are read; a missing item reads as ""
    int monthWillIdx = 0;               // branch index; outside 0..11 gives ""
    std::string dataTypeText;           // 时间起课 / 干支起课 / 报数起课 / ""
    std::vector<std::string> nianMing1; // [男/女, stem, branch, 行年] or first text ""
    std::vector<std::string> nianMing2;
    jinkou::JinKouPosition position;    // the position shown
    jinkou::JinKouShenSha shenSha;      // its stars and moving lines
    std::string question;               // the 所问之事 field
};

// Lines joined by "\n", ending with an empty line.
std::string jinKouCopyText(const JinKouCopySource& source);

} // namespace ovantu::jinkoupages
