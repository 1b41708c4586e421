#pragma once

// The static Qi Men interpretation texts read by the palace sheet. Keys are
// compared exactly (no trimming, no folding of 休门 to 休); an absent key gives
// nothing, whatever text a stored chart holds.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ovantu::qimen {

namespace textdata {
struct QiMenTextRow;
struct QiMenPalaceTextRow;
} // namespace textdata

// One text entry: the label the sheet prints before the text, and the text.
// Views into static storage, valid for the life of the process.
struct QiMenTextEntry {
    std::string_view name;
    std::string_view content;

    friend bool operator==(const QiMenTextEntry&, const QiMenTextEntry&) = default;
};

// A string-keyed member of the table (patternMap, doorMap, ...), in stored order.
class QiMenTextMap {
public:
    constexpr QiMenTextMap(const textdata::QiMenTextRow* rows, std::size_t count)
        : rows_(rows), count_(count) {}

    std::size_t size() const { return count_; }
    // "" for an index out of range.
    std::string_view keyAt(std::size_t index) const;
    // nullopt for an absent key.
    std::optional<QiMenTextEntry> find(std::string_view key) const;

private:
    const textdata::QiMenTextRow* rows_;
    std::size_t count_;
};

// A member keyed by palace number (riverMapObj, gwMapObj), in stored order.
class QiMenPalaceTextMap {
public:
    constexpr QiMenPalaceTextMap(const textdata::QiMenPalaceTextRow* rows, std::size_t count)
        : rows_(rows), count_(count) {}

    std::size_t size() const { return count_; }
    // 0 for an index out of range.
    int palaceAt(std::size_t index) const;
    // nullopt for a palace without an entry (any int is accepted).
    std::optional<std::string_view> find(int palace) const;

private:
    const textdata::QiMenPalaceTextRow* rows_;
    std::size_t count_;
};

class QiMenTexts {
public:
    // The nine member names in stored order.
    static const std::array<std::string_view, 9>& memberNames();

    static const QiMenTextMap& patternMap();      // heaven stem + earth stem, 81
    static const QiMenTextMap& doorOverDoorMap(); // door character + native door character, 64
    static const QiMenTextMap& doorOverGanMap();  // door character + heaven stem, 72
    static const QiMenTextMap& ganMap();          // one stem, 10
    static const QiMenTextMap& doorMap();         // full door name or the blank door U+3000, 10
    static const QiMenTextMap& starMap();         // star name, 9
    static const QiMenTextMap& deityMap();        // deity name, 11
    static const QiMenPalaceTextMap& riverMapObj(); // palace -> native door character, 8 (none for 5)
    static const QiMenPalaceTextMap& gwMapObj();    // palace -> palace name, 9

    // Member lookup by name: nullptr for a name that is not a member of that kind.
    static const QiMenTextMap* textMember(std::string_view memberName);
    static const QiMenPalaceTextMap* palaceMember(std::string_view memberName);
};

} // namespace ovantu::qimen
