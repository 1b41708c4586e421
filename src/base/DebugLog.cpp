/*
 * Sends debug text to one replaceable function for the whole process, at first a writer to stderr;
 * an empty function drops the text.
 */
#include "base/DebugLog.h"

#include <cstdio>
#include <string>

namespace ovantu {
namespace {

void printToStderr(std::string_view text, std::optional<int>)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

DebugLogFunction& slot()
{
    static DebugLogFunction fn = printToStderr;
    return fn;
}

} // namespace

void debugLog(std::string_view text, std::optional<int> wrapWidth)
{
    if (auto& fn = slot())
        fn(text, wrapWidth);
}

bool debugLogActive()
{
    const auto& fn = slot();
    using Plain = void (*)(std::string_view, std::optional<int>);
    // target() finds only a plain function pointer, so a lambda gives null here and counts as
    // active.
    const Plain* plain = fn.target<Plain>();
    return fn && !(plain != nullptr && *plain == silentDebugPrint);
}

DebugLogFunction setDebugLog(DebugLogFunction fn)
{
    DebugLogFunction previous = std::move(slot());
    slot() = std::move(fn);
    return previous;
}

void silentDebugPrint(std::string_view, std::optional<int>) {}

} // namespace ovantu
