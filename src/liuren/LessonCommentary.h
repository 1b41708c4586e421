#pragma once

#include <span>
#include <string_view>

namespace ovantu::liuren {

// One entry of LiuRenLessonTexts, the 直指 commentary of a Liu Ren lesson. Every
// text is a non-empty UTF-8 literal with no line break; the entry is stored data
// that lives for the whole run, so callers keep the pointer rather than a copy.
struct LiuRenLessonEntry {
    const char* key;        // day stem + day branch + upper of the first lesson, e.g. "甲子寅"
    const char* keming;     // lesson name, "甲子日第一局 干上寅"
    const char* keti;       // lesson types, the same text as lessonTypeOf(key)
    const char* keyi;       // verse of four lines of four characters
    const char* jiepan;     // explanation of the verse
    const char* duanyu;     // judgement
    const char* fenleizhan; // "topic：reading" segments joined by "|"
    const char* bifayun;    // verse lines, then cited commentary and cases

    // The text of the field named "key", "keming", "keti", "keyi", "jiepan",
    // "duanyu", "fenleizhan" or "bifayun"; empty for any other name.
    std::string_view field(std::string_view name) const;
};

// The entry of a lesson key (the chart's siKe[0] + siKe[4] + siKe[1]), or nullptr
// for a text that is none of the 720 keys (no pillar of the cycle, no branch as
// third character, a wrong length).
const LiuRenLessonEntry* lessonCommentaryOf(std::string_view key);

// All 720 entries: the sixty pillars 甲子 … 癸亥, under each 第一局 … 第十二局.
std::span<const LiuRenLessonEntry, 720> lessonCommentaryEntries();

namespace data {
// The generated table (generated/LessonCommentaryData.cpp); read it through the
// functions above.
extern const LiuRenLessonEntry lessonCommentary[720];
} // namespace data

} // namespace ovantu::liuren
