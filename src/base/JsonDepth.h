#pragma once

// How deeply a JSON text nests, counted without parsing it, so that a hostile
// text cannot exhaust the stack of a parser, a copy or a writer before it is
// refused.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace ovantu {

// The deepest nesting of arrays and objects in `text` (strings skipped); a text
// that is not JSON still gets a count, and a parser refuses it afterwards.
inline int jsonNestingDepth(const char* text, std::size_t size)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The deepest nesting the application reads anywhere (replies, stored
// preferences, configuration): the service refuses requests nested deeper
// than 64, and its envelope and case page add a few levels around a record.
inline constexpr int kMaxReadJsonDepth = 128;

inline bool isWithinReadDepth(std::string_view text)
{
    return jsonNestingDepth(text.data(), text.size()) <= kMaxReadJsonDepth;
}

// `text` parsed as `Json` (nlohmann::json or ordered_json), or a discarded
// value when it does not parse or nests deeper than kMaxReadJsonDepth; the
// depth is counted first, so a hostile text never reaches the parser, nor the
// recursive copies and writers after it.
template <typename Json>
Json parseReadableJson(std::string_view text)
{
    if (!isWithinReadDepth(text))
        return Json(Json::value_t::discarded);
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace ovantu
