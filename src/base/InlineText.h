#pragma once

// A short UTF-8 text held inline: up to `Capacity` bytes with no heap and no
// destructor, so a record made of them copies as plain bytes. A chart row
// holds a dozen such texts (a stem, a branch, a ten god, a void pair, an age, a
// date) and a chart holds hundreds of rows.
//
// A longer text is cut at the last whole character that fits; the engines only
// ever store texts well inside the bound.

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace ovantu {

template <std::size_t Capacity>
class InlineText {
    static_assert(Capacity > 0 && Capacity < 256);

public:
    static constexpr std::size_t capacity = Capacity;

    constexpr InlineText() = default;
    InlineText(std::string_view text) { assign(text); }
    InlineText(const char* text) { assign(std::string_view(text)); }
    InlineText(const std::string& text) { assign(std::string_view(text)); }

    InlineText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    InlineText& operator=(const char* text) { return *this = std::string_view(text); }
    InlineText& operator=(const std::string& text) { return *this = std::string_view(text); }

    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const InlineText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const InlineText& a, const std::string& b) { return a.view() == b; }
    friend bool operator==(const InlineText& a, const char* b) { return a.view() == b; }
    friend bool operator==(const InlineText& a, const InlineText& b) {
        return a.size_ == b.size_ && std::memcmp(a.data_, b.data_, a.size_) == 0;
    }

    friend std::string operator+(const InlineText& a, const InlineText& b) { return joined(a.view(), b.view()); }
    friend std::string operator+(const InlineText& a, std::string_view b) { return joined(a.view(), b); }
    friend std::string operator+(std::string_view a, const InlineText& b) { return joined(a, b.view()); }
    friend std::string operator+(const InlineText& a, const char* b) { return joined(a.view(), b); }
    friend std::string operator+(const char* a, const InlineText& b) { return joined(a, b.view()); }
    friend std::string operator+(const InlineText& a, const std::string& b) { return joined(a.view(), b); }
    friend std::string operator+(std::string a, const InlineText& b) { return std::move(a.append(b.view())); }

    friend std::ostream& operator<<(std::ostream& out, const InlineText& text) { return out << text.view(); }

private:
    void assign(std::string_view text) {
        std::size_t n = text.size();
        if (n > capacity) {
            n = capacity;
            // Step back over continuation bytes so no character is split.
            while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
                --n;
        }
        if (n > 0)
            std::memcpy(data_, text.data(), n);
        size_ = static_cast<unsigned char>(n);
    }
    static std::string joined(std::string_view a, std::string_view b) {
        std::string out;
        out.reserve(a.size() + b.size());
        out.append(a).append(b);
        return out;
    }

    char data_[capacity] = {};
    unsigned char size_ = 0;
};

// Five CJK characters: an age, a year, a spirit star's name.
using ShortText = InlineText<15>;
// Two CJK characters: a stem, a branch, a pillar, a ten god, a void pair.
using PairText = InlineText<7>;

} // namespace ovantu
