#pragma once

// How deeply a JSON text nests, counted without parsing it, so that a hostile
// text cannot exhaust the stack of a parser, a copy or a writer before it is
// refused.

#include <algorithm>
#include <cstddef>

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

} // namespace ovantu
