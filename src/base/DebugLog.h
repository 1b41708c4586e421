#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace ovantu {

// The one process-wide log function every log line of the system goes through:
// a text and an optional wrap width. Start-up replaces it by silentDebugPrint.
using DebugLogFunction = std::function<void(std::string_view text, std::optional<int> wrapWidth)>;

void debugLog(std::string_view text, std::optional<int> wrapWidth = std::nullopt);

// False when no log function is installed or it is silentDebugPrint: callers
// may then skip building texts that only the log would read.
bool debugLogActive();

// debugLog of the text `makeText()` returns, which is only built when the log
// is active (for texts that cost more than the cast they describe).
template <class MakeText>
void debugLogLazily(MakeText&& makeText, std::optional<int> wrapWidth = std::nullopt)
{
    if (debugLogActive())
        debugLog(makeText(), wrapWidth);
}

// Installs `fn` as the log function and returns the previous one.
DebugLogFunction setDebugLog(DebugLogFunction fn);

// Ignores both arguments.
void silentDebugPrint(std::string_view text, std::optional<int> wrapWidth);

} // namespace ovantu
