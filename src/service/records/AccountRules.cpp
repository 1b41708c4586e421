/*
 * Decides whether a text can serve as an e-mail address or a password, and masks an account name
 * for storage and display. The rules split text with characters first, so their limits and
 * positions count characters rather than bytes. The masks rely on join throwing when a text is too
 * short, and maskAccount turns that exception into a fixed text.
 */
#include "service/records/AccountRules.h"

#include "base/DebugLog.h"

#include <regex>
#include <stdexcept>
#include <vector>

namespace ovantu {
namespace {

// Splits UTF-8 text into characters (each one a byte sequence), so lengths and
// positions count characters, not bytes. A stray byte counts as one character.
std::vector<std::string_view> characters(std::string_view text)
{
    // The views point into the caller's text, which must outlive them.
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text advances by one byte, so i never passes the
        // end.
        if (i + length > text.size())
            length = 1;
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

std::string join(const std::vector<std::string_view>& chars, std::size_t from, std::size_t to)
{
    if (from > to || to > chars.size())
        throw std::out_of_range("RangeError (end): Invalid value: Not in inclusive range "
                                + std::to_string(from) + ".." + std::to_string(chars.size()) + ": "
                                + std::to_string(to));
    std::string text;
    for (std::size_t i = from; i < to; ++i)
        text += chars[i];
    return text;
}

std::string stars(std::size_t count)
{
    return std::string(count, '*');
}

bool isLineTerminator(std::string_view ch)
{
    return ch == "\n" || ch == "\r" || ch == "\u2028" || ch == "\u2029";
}

std::string maskMobile(std::string_view text)
{
    const auto chars = characters(text);
    // The subtraction is guarded because an unsigned size would wrap. Eleven characters give 3
    // kept, 4 stars and 4 kept; with fewer than 11 the second join throws.
    const std::size_t starCount = chars.size() > 7 ? chars.size() - 7 : 0;
    return join(chars, 0, 3) + stars(starCount) + join(chars, 7, 11);
}

std::string maskMail(std::string_view text)
{
    const std::size_t at = text.find('@');
    const std::string_view name = text.substr(0, at);
    std::string_view domain = text.substr(at + 1);
    domain = domain.substr(0, domain.find('@')); // pieces after a second "@" are dropped
    const auto chars = characters(name);
    // The operands may be evaluated in any order, so the star count must not wrap for a name under
    // 3 characters, even though join then throws. A name of 5 characters keeps 3 and gets 2 stars.
    return join(chars, 0, 3) + stars(chars.size() >= 3 ? chars.size() - 3 : 0) + "@" + std::string(domain);
}

} // namespace

bool isValidEmail(std::string_view text)
{
    static const std::regex pattern(R"(^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}$)");
    if (characters(text).size() > 100)
        return false;
    return std::regex_match(text.begin(), text.end(), pattern);
}

bool isValidPassword(std::string_view text)
{
    const auto chars = characters(text);
    bool digit = false;
    bool letter = false;
    for (std::string_view ch : chars) {
        if (isLineTerminator(ch))
            return false;
        // A multi-byte character becomes NUL here: it counts towards the length but is neither
        // digit nor letter.
        const char c = ch.size() == 1 ? ch[0] : '\0';
        digit = digit || (c >= '0' && c <= '9');
        letter = letter || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return chars.size() >= 6 && digit && letter;
}

std::string maskAccount(std::string_view account)
{
    try {
        if (account.find('@') == std::string_view::npos)
            return maskMobile(account);
        return maskMail(account);
    } catch (const std::exception& error) {
        debugLog(std::string("错误信息：") + error.what());
        return "***";
    }
}

} // namespace ovantu
