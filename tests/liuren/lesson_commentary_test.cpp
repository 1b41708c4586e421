// The lesson commentary table (直指): the quoted entries, the lookup of keys
// outside the table, and the structure that holds over all 720 lessons.
#include "liuren/LessonCommentary.h"
#include "liuren/LessonTypes.h"
#include "liuren/LiuRenTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>

using namespace ovantu::liuren;

namespace {

// Characters of a UTF-8 text (every byte that does not continue a character).
std::size_t charCount(std::string_view text) {
    std::size_t n = 0;
    // A continuation byte has the form 10xxxxxx, so the mask leaves 0x80 and it adds nothing,
    // while other bytes add one. "天时" is six bytes with two leading bytes and counts as 2.
    // Punctuation such as "。" counts too.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Takes a zero-based place in the sixty-day cycle, which fixes both halves by remainder: 0 gives
// 甲子, and 59 gives stem 9 and branch 11, 癸亥.
std::string pillarText(int cycle) {
    return std::string(stems[cycle % 10]) + std::string(branches[cycle % 12]);
}

// Indexed by the zero-based lesson, so index 0 reads 一 and index 11 reads 十二.
const char* const numerals[12] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};

} // namespace

TEST(LessonCommentary, FirstEntryWhole) {
    const LiuRenLessonEntry* e = lessonCommentaryOf("甲子寅");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->key, "甲子寅");
    EXPECT_STREQ(e->keming, "甲子日第一局 干上寅");
    EXPECT_STREQ(e->keti, "伏吟，元胎。");
    EXPECT_STREQ(e->keyi, "两贵差跌，六虎陈列，病讼皆畏，仕宦怡悦。");
    // Adjacent literals join with nothing between them, and several breaks fall inside a sentence,
    // so a space or comma added at a break would change the expected text.
    EXPECT_STREQ(e->jiepan, "昼贵临于夜地，夜贵临于昼地，谓之贵人差跌。干贵者，事多参差，不能归一。干支拱定昼"
                            "贵，止求一处贵人方为有"
                            "益。四课上两寅属虎，二子乘虎，初传寅虎，末传申虎，所谓六虎陈列也。二虎临宅，申虎"
                            "又属官鬼，常人占病、占讼"
                            "，岂不可畏？德禄驿马临日发用，末传官鬼乘虎为催官使者，故仕宦占之则怡悦也。甲上加"
                            "寅或卯，名懒求财格，心多"
                            "退悔。");
    EXPECT_STREQ(e->duanyu, "此自任之卦，又曰元胎，利静不利动，利上不利下，利君子不利小人。刑中有害，破中有合"
                            "，吉凶祸福，相为倚伏。");
    EXPECT_STREQ(e->fenleizhan, "天时：水火伏匿，龙神入庙，无雨有风。|谋望：先难后易。|"
                                "家宅：恐有动迁，夜占防孝服。|婚姻：不利，昼占女子美好"
                                "；夜占女子丑恶。|疾病：主失音，肝家受病，肾水枯竭，宜清金滋水。|"
                                "胎产：聋哑。|求财：不甚得意，防人暗害。|捕获"
                                "：女人在西北，男人在正南，俱不出境。|遗失：在家中。|"
                                "行人：远者回转，近者将至。|出行：宜从旱路。|兵战：玉帐经"
                                "云，青龙发用，得宝货与图书，防有伏兵，亦防吉中有凶。");
    EXPECT_STREQ(e->bifayun, "虎临干鬼凶速速，日乘旺禄休狂妄，虎乘遁鬼殃非浅，宾主不投刑在上。吴越春秋，三月"
                             "酉时范蠡占吴王病，三传寅巳申"
                             "，德禄在寅，病在巳，绝在申，春木旺金囚，无伤也。己巳有瘳，壬申全愈。");
    EXPECT_EQ(e, &lessonCommentaryEntries()[0]); // the first entry of the table
}

TEST(LessonCommentary, QuotedFields) {
    struct Case {
        const char* key;
        const char* field;
        const char* text;
    };
    const Case cases[] = {
        {"甲子丑", "keming", "甲子日第二局 干上丑"},
        {"甲子丑", "keti", "比用，连茹。"},
        {"甲子丑", "keyi", "见生不生，互换无形，占父母病，不得安宁。"},
        {"甲子子", "keming", "甲子日第三局 干上子"},
        {"甲子子", "keti", "比用，悖戾，斩关，励德。"},
        {"癸亥寅", "keming", "癸亥日第十二局 干上寅"},
        {"癸亥寅", "keti", "元首，进茹，空亡。"},
        {"甲子卯", "keming", "甲子日第十二局 干上卯"},
        {"癸亥丑", "keming", "癸亥日第一局 干上丑"},
        // stems sharing a lodging branch number alike
        {"丙寅巳", "keming", "丙寅日第一局 干上巳"},
        {"戊辰巳", "keming", "戊辰日第一局 干上巳"},
        {"丁卯未", "keming", "丁卯日第一局 干上未"},
        {"己巳未", "keming", "己巳日第一局 干上未"},
        // the four lesson-type texts joined by "、"
        {"壬辰丑", "keti", "重审、六仪、涉三渊。"},
        {"壬寅未", "keti", "重审、炎上、斩关、励德。"},
        {"癸卯子", "keti", "重审、退茹、三奇。"},
        {"癸卯戌", "keti", "元首、稼穑、斩关。"},
        {"丁丑未", "keti", "自信，稼穑，游子，三奇。"},
        {"丁卯子", "keyi", "彼己皆凶，空墓居中；末丁初马，事无定踪。"},
    };
    for (const Case& c : cases) {
        const LiuRenLessonEntry* e = lessonCommentaryOf(c.key);
        // Stops the test at a missing key, as the next line reads through the pointer.
        ASSERT_NE(e, nullptr) << c.key;
        EXPECT_EQ(e->field(c.field), c.text) << c.key << " " << c.field;
    }
    EXPECT_EQ(lessonCommentaryEntries()[719].key, std::string_view("癸亥寅")); // the last entry
}

TEST(LessonCommentary, FieldsByName) {
    // Entry 5 is 甲子酉: 甲 lodges at 寅 (2), 酉 is 9, and mod12(2 - 9) is 5.
    const LiuRenLessonEntry& e = lessonCommentaryEntries()[5];
    const std::pair<const char*, const char*> fields[] = {{"key", e.key},
                                                          {"keming", e.keming},
                                                          {"keti", e.keti},
                                                          {"keyi", e.keyi},
                                                          {"jiepan", e.jiepan},
                                                          {"duanyu", e.duanyu},
                                                          {"fenleizhan", e.fenleizhan},
                                                          {"bifayun", e.bifayun}};
    // Both sides are const char*, so EXPECT_EQ compares addresses; a view of an equal string
    // stored elsewhere would fail.
    for (const auto& [name, text] : fields)
        EXPECT_EQ(e.field(name).data(), text) << name; // the stored text, not a copy
    // A name has to match in full, case and spaces included; an unknown one yields an empty view
    // and no error. TextsHaveTheirForms therefore catches a wrong field name with the same check
    // as a missing text.
    for (const char* name : {"", "Key", "keti ", "lessonType", "bifa"})
        EXPECT_TRUE(e.field(name).empty()) << name;
}

TEST(LessonCommentary, KeysOutsideTheTableFindNothing) {
    using namespace std::string_view_literals;
    // A key is three characters of three bytes, and several of these have the right nine bytes and
    // must still miss. 甲丑 cannot be a pillar: stem 0 needs an even place in the cycle and branch 1
    // an odd one. The sv suffix keeps the length; without it the run of zero bytes would end at
    // its first byte.
    for (std::string_view key : {"甲丑寅"sv, // no pillar of the cycle
                                 "子甲寅"sv, "甲子甲"sv, "甲子"sv, "甲子寅子"sv, ""sv, "abcdefghi"sv,
                                 "甲子寅"sv.substr(0, 8), "\0\0\0\0\0\0\0\0\0"sv,
                                 "甲子密"sv,             // one byte off 寅 (U+5BC5 against U+5BC6)
                                 "甲子寅x"sv.substr(1)}) // the last: nine bytes off the character boundaries
        EXPECT_EQ(lessonCommentaryOf(key), nullptr) << key;
}

TEST(LessonCommentary, EveryPillarAndBranchIsAKeyOnce) {
    // The set compares views by content, so a repeated key would shrink it. With 720 distinct keys
    // here and 60 * 12 lookups succeeding below, the table has no room for a stray key.
    std::set<std::string_view> keys;
    for (const LiuRenLessonEntry& e : lessonCommentaryEntries())
        keys.insert(e.key);
    EXPECT_EQ(keys.size(), 720u);

    for (int cycle = 0; cycle < 60; ++cycle) {
        const int lodging = lodgingBranch[cycle % 10];
        for (int upper = 0; upper < 12; ++upper) {
            const std::string key = pillarText(cycle) + std::string(branches[upper]);
            const LiuRenLessonEntry* e = lessonCommentaryOf(key);
            ASSERT_NE(e, nullptr) << key;
            EXPECT_EQ(e->key, key);
            // Table order: pillar, then lesson number; lesson 1 has the lodging branch over itself.
            const int lesson = mod12(lodging - upper);
            EXPECT_EQ(e, &lessonCommentaryEntries()[cycle * 12 + lesson]) << key;
            EXPECT_EQ(e->keming, pillarText(cycle) + "日第" + numerals[lesson] + "局 干上" +
                                     std::string(branches[upper]));
        }
    }
}

TEST(LessonCommentary, LessonTypesAgreeWithTheLessonTypeTable) {
    // Both tables carry this text, so a change to keti in one has to be made in the other, down to
    // the separators "，" and "、".
    for (const LessonTypeEntry& t : lessonTypeEntries()) {
        const LiuRenLessonEntry* e = lessonCommentaryOf(t.key);
        ASSERT_NE(e, nullptr) << t.key;
        EXPECT_EQ(e->keti, t.text) << t.key;
    }
}

TEST(LessonCommentary, TextsHaveTheirForms) {
    for (const LiuRenLessonEntry& e : lessonCommentaryEntries()) {
        for (std::string_view name :
             {"key", "keming", "keti", "keyi", "jiepan", "duanyu", "fenleizhan", "bifayun"}) {
            const std::string_view text = e.field(name);
            EXPECT_FALSE(text.empty()) << e.key << " " << name;
            EXPECT_EQ(text.find('\n'), std::string_view::npos) << e.key << " " << name;
        }
        const std::string_view keti = e.keti, keyi = e.keyi, bifayun = e.bifayun;
        EXPECT_TRUE(keti.ends_with("。")) << e.key;
        EXPECT_TRUE(bifayun.ends_with("。")) << e.key;
        // Punctuation is included: four phrases of four characters with a mark after each make 20.
        EXPECT_EQ(charCount(keyi), 20u) << e.key;

        // Each segment cuts at its one "：" into a two-character topic and a reading.
        const std::string_view readings = e.fenleizhan;
        int segments = 0;
        // The bound is <= so that an empty segment after a closing "|" is still looked at and
        // fails for lack of a colon. On the last segment find gives npos, min turns that into the
        // size, and start becomes size + 1, which ends the loop.
        for (std::size_t start = 0; start <= readings.size(); ++segments) {
            const std::size_t end = std::min(readings.find('|', start), readings.size());
            const std::string_view segment = readings.substr(start, end - start);
            const std::size_t colon = segment.find("：");
            ASSERT_NE(colon, std::string_view::npos) << e.key << " " << segment;
            EXPECT_EQ(charCount(segment.substr(0, colon)), 2u) << e.key << " " << segment;
            // "：" takes three bytes in UTF-8, hence colon + 3 to step over it here and in the next
            // check.
            EXPECT_FALSE(segment.substr(colon + 3).empty()) << e.key << " " << segment;
            EXPECT_EQ(segment.find("：", colon + 3), std::string_view::npos) << e.key << " " << segment;
            if (segments == 0) {
                EXPECT_TRUE(segment.starts_with("天时：")) << e.key;
            }
            start = end + 1;
        }
        EXPECT_GE(segments, 8) << e.key;
        EXPECT_LE(segments, 15) << e.key;
    }
    EXPECT_TRUE(std::string_view(lessonCommentaryOf("甲子寅")->fenleizhan)
                    .starts_with("天时：水火伏匿，龙神入庙，无雨有风。|"));
}
