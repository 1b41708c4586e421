/*
 * Finds a lesson's commentary by turning a nine-byte key of stem, branch and upper branch into a
 * row number of a 720-row table, and reads an entry's texts by field name.
 */
#include "liuren/LessonCommentary.h"

#include "liuren/LiuRenTexts.h"

#include <utility>

namespace ovantu::liuren {

std::string_view LiuRenLessonEntry::field(std::string_view name) const {
    const std::pair<std::string_view, const char*> fields[] = {{"key", key},
                                                               {"keming", keming},
                                                               {"keti", keti},
                                                               {"keyi", keyi},
                                                               {"jiepan", jiepan},
                                                               {"duanyu", duanyu},
                                                               {"fenleizhan", fenleizhan},
                                                               {"bifayun", bifayun}};
    for (const auto& [fieldName, text] : fields)
        if (fieldName == name)
            return text;
    // An unknown name gives an empty view, which looks the same as a field whose text is empty.
    return {};
}

const LiuRenLessonEntry* lessonCommentaryOf(std::string_view key) {
    if (key.size() != 9) // three 3-byte characters
        return nullptr;
    const int stem = stemIndexOf(key.substr(0, 3));
    const int pillar = pillarIndexOf(stem, branchIndexOf(key.substr(3, 3))); // -1 unless a pillar
    const int upper = branchIndexOf(key.substr(6, 3));
    // This test must come before lodgingBranch[stem] is read, since a stem that was not recognised
    // is ruled out only through the pillar.
    if (pillar < 0 || upper < 0)
        return nullptr;
    // Lesson 1 has the lodging branch over itself; each step back adds one.
    const int lesson = mod12(lodgingBranch[stem] - upper); // [0, 11], stem in [0, 9] here
    // Each pillar owns 12 consecutive rows, so pillar 5 with lesson 2 is row 62.
    return &data::lessonCommentary[pillar * 12 + lesson];  // [0, 719]
}

std::span<const LiuRenLessonEntry, 720> lessonCommentaryEntries() {
    return std::span<const LiuRenLessonEntry, 720>(data::lessonCommentary);
}

} // namespace ovantu::liuren
