#pragma once

// Reading palace maps of a chart by palace number in the engine tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qimen/QiMenModel.h"

namespace ovantu::qimen::test {

// The keys of a map in their order.
inline std::vector<std::string> keysOf(const nlohmann::ordered_json& m) {
    std::vector<std::string> keys;
    for (auto it = m.begin(); it != m.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// The map of a palace ({} when the chart has none of that number).
inline nlohmann::ordered_json palaceOf(const QiMenChart& chart, int palace) {
    const auto* p = chart.palace(palace);
    return p ? p->toJson() : nlohmann::ordered_json::object();
}

inline std::string text(const QiMenChart& chart, int palace, const char* key) {
    const auto p = palaceOf(chart, palace);
    const auto it = p.find(key);
    return it != p.end() && it->is_string() ? it->get<std::string>() : std::string("<absent>");
}

// One key of palaces 1..9 joined by blanks, so a whole plate compares in one line.
inline std::string row(const QiMenChart& chart, const char* key, bool skipCentre = false) {
    std::string out;
    for (int palace = 1; palace <= 9; ++palace) {
        if (skipCentre && palace == 5)
            continue;
        if (!out.empty())
            out += ' ';
        out += text(chart, palace, key);
    }
    return out;
}

inline bool has(const QiMenChart& chart, int palace, const char* key) {
    return palaceOf(chart, palace).contains(key);
}

} // namespace ovantu::qimen::test
