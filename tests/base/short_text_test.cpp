// The inline short text of the chart cells: what fits is kept whole, a longer
// text is cut at a character boundary, and it compares and joins like the
// string it stands for.

#include "base/ShortText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <type_traits>

using ovantu::ShortText;

TEST(ShortText, KeepsWhatFitsAndCutsLongerTextsAtACharacterBoundary) {
    static_assert(std::is_trivially_copyable_v<ShortText>);
    static_assert(sizeof(ShortText) == 16);
    const struct {
        std::string in;
        std::string kept;
    } cases[] = {
        {"", ""},
        {"甲子", "甲子"},
        {"十恶大败煞", "十恶大败煞"},        // 15 bytes: exactly full
        {"十恶大败煞日", "十恶大败煞"},      // the sixth character does not fit
        {"a十恶大败煞", "a十恶大败"},        // 16 bytes: the last character would split
        {"-2147483648岁", "-2147483648岁"}, // the longest age text
        {"0123456789abcdefg", "0123456789abcde"},
    };
    for (const auto& c : cases) {
        const ShortText text(c.in);
        EXPECT_EQ(text.view(), c.kept) << c.in;
        EXPECT_EQ(text.str(), c.kept) << c.in;
    }
}

TEST(ShortText, ComparesAndJoinsLikeItsText) {
    ShortText gan = "甲";
    const ShortText zhi = std::string("子");
    EXPECT_EQ(gan + zhi, "甲子");
    EXPECT_EQ(std::string("流年 ") + gan + zhi, "流年 甲子");
    EXPECT_EQ(gan + "子" + std::string("年"), "甲子年");
    EXPECT_TRUE(gan == "甲");
    EXPECT_TRUE(gan == std::string("甲"));
    EXPECT_TRUE(gan != zhi);
    gan = zhi;
    EXPECT_TRUE(gan == zhi);
    gan = std::string_view("乙丑");
    std::string column = "　　";
    column = gan; // a column text takes a cell's text
    EXPECT_EQ(column, "乙丑");
    std::ostringstream out;
    out << gan;
    EXPECT_EQ(out.str(), "乙丑");
    EXPECT_TRUE(ShortText().empty());
}
