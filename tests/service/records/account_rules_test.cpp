/*
 * Tables of inputs and expected results for the three account rules: e-mail syntax, password
 * strength and the masking of an account for display. Each test walks its table and prints the
 * input on a mismatch, so one bad row doesn't hide the others.
 */
#include "service/records/AccountRules.h"

#include <gtest/gtest.h>

namespace ovantu {
namespace {

TEST(AccountRules, Email)
{
    // The pair of long addresses pins the limit: 101 characters fail, and dropping one letter with
    // substr(1) gives 100, which pass.
    const std::string local(89, 'a'); // 89 + "@example.com" (12) = 101
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"user@example.com", true},
        {"a.b_c%d+e-f@sub.example.cn", true},
        {local + "@example.com", false},
        {local.substr(1) + "@example.com", true},
        {"user@example", false},
        {"user@example.c", false},
        {"@example.com", false},
        {"user@@example.com", false},
        {"us er@example.com", false},
        {"用户@example.com", false},
        {"user@example.com\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidEmail(c.text), c.valid) << c.text;
}

TEST(AccountRules, Password)
{
    // A password needs six characters with both a letter and a digit: "abcdef" lacks the digit,
    // "123456" the letter, and "abc1" is too short.
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"abcdef", false},
        {"abcde1", true},
        {"12345a", true},
        {"123456", false},
        {"abc1", false},
        {"abcdefghijklmnopqrstuvwxyz1234", true}, // 30 characters: the 16 bounds nothing
        {"密码密码a1", true},
        {"密a1", false},                          // 3 characters although 5 bytes
        {"abc\n123", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidPassword(c.text), c.valid) << c.text;
}

TEST(AccountRules, MaskAccount)
{
    // Long numbers keep three leading and four trailing digits with a star for each one between,
    // so 12 digits give 12 - 3 - 4 = 5 stars. Addresses keep three letters before the first @, and
    // a second @ ends the domain. Masking a masked account changes nothing.
    const struct {
        const char* account;
        const char* masked;
    } cases[] = {
        {"13812345678", "138****5678"},
        {"138123456789", "138*****5678"},
        {"1381234567", "***"},
        {"138****5678", "138****5678"},
        {"abcdef@example.com", "abc***@example.com"},
        {"abc***@example.com", "abc***@example.com"},
        {"abc@example.com", "abc@example.com"},
        {"ab@example.com", "***"},
        {"abcd@x.com@y.com", "abc*@x.com"},
        {"abcd@", "abc*@"},
        {"", "***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskAccount(c.account), c.masked) << c.account;
}

} // namespace
} // namespace ovantu
