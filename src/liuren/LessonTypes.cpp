/*
 * Resolves a lesson key to its row by computing the row number, so the table is never searched.
 */
#include "liuren/LessonTypes.h"

#include "liuren/LiuRenData.h"
#include "liuren/LiuRenTexts.h"

namespace ovantu::liuren {

std::optional<std::string_view> lessonTypeOf(std::string_view key)
{
    if (key.size() != 9) // three 3-byte characters
        return std::nullopt;
    const int pillar = pillarIndexOf(stemIndexOf(key.substr(0, 3)), branchIndexOf(key.substr(3, 3)));
    const int upper = branchIndexOf(key.substr(6, 3));
    if (pillar < 0 || upper < 0)
        return std::nullopt;
    // Each pillar owns twelve consecutive rows: 甲子亥 reads row 0 * 12 + 11 = 11, 乙丑子 row 1 * 12 + 0
    // = 12.
    return data::lessonTypes[pillar * 12 + upper].text; // [0, 719]
}

std::span<const LessonTypeEntry> lessonTypeEntries()
{
    return data::lessonTypes;
}

} // namespace ovantu::liuren
