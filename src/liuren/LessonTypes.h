#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ovantu::liuren {

// One lesson type (课体) of the 720 Liu Ren lessons.
// key: day stem + day branch + the upper branch of the first lesson (the branch the
// heaven plate sets over the day stem's lodging branch), three characters such as
// "甲子亥". text: the lesson-type words as written, e.g. "元首，三交，三奇，高盖，天烦。";
// six texts join their words with "、" or U+3000 instead of "，" and stay so.
struct LessonTypeEntry {
    std::string_view key;
    std::string_view text;
};

// The text of a lesson key, or nothing for a key outside the 720 (a stem and
// branch of unequal parity, a character that is no stem or branch, a wrong length).
std::optional<std::string_view> lessonTypeOf(std::string_view key);

// All 720 entries, by the sixty-pillar cycle and then by the upper branch 子 … 亥.
std::span<const LessonTypeEntry> lessonTypeEntries();

} // namespace ovantu::liuren
