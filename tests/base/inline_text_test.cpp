// The inline short texts of the chart cells: what fits is kept whole, a longer
// text is cut at a character boundary, and it compares and joins like the
// string it stands for.

#include "base/InlineText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <type_traits>

using ovantu::PairText;
using ovantu::ShortText;

TEST(InlineText, KeepsWhatFitsAndCutsLongerTextsAtACharacterBoundary) {
    static_assert(std::is_trivially_copyable_v<ShortText> && std::is_trivially_copyable_v<PairText>);
    static_assert(sizeof(ShortText) == 16 && sizeof(PairText) == 8);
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
    EXPECT_EQ(PairText("戌亥").view(), "戌亥");
    EXPECT_EQ(PairText("甲子日").view(), "甲子");
    EXPECT_EQ(PairText("12.31").view(), "12.31");
}

TEST(InlineText, ComparesAndJoinsLikeItsText) {
    PairText gan = "甲";
    const PairText zhi = std::string("子");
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
    EXPECT_TRUE(PairText().empty());
    const ShortText age = "41岁";
    EXPECT_EQ(gan + " " + age, "乙丑 41岁");
}
