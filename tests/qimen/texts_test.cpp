/*
 * Checks the fixed texts behind the chart's explanations: which maps exist, their size and key
 * order, the form of the entries, and what a lookup gives for a key that is absent. Maps are
 * reached by member name or by their own accessor, and are walked with size() and keyAt() before
 * find() fetches the entry. The helpers at the top count and split UTF-8 by character, because a
 * Chinese character takes several bytes and byte lengths would say nothing about the form of a
 * text.
 */
#include "qimen/QiMenTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using ovantu::qimen::QiMenTextEntry;
using ovantu::qimen::QiMenTextMap;
using ovantu::qimen::QiMenTexts;

// Counts the bytes that do not have the continuation pattern 10xxxxxx, so each character counts
// once by its first byte. "休门" is 6 bytes and gives 2.
std::size_t characters(std::string_view utf8)
{
    std::size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Cuts a string into one-character strings by extending each piece over its continuation bytes.
// For "休生" the first piece grows to 3 bytes, then i moves to 3. The bound is tested before the
// byte is read, so the last character ends cleanly.
std::vector<std::string> split(std::string_view chars)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < chars.size();) {
        std::size_t len = 1;
        while (i + len < chars.size() && (static_cast<unsigned char>(chars[i + len]) & 0xC0) == 0x80)
            ++len;
        out.emplace_back(chars.substr(i, len));
        i += len;
    }
    return out;
}

// Reads the keys back in stored order. They are copied into strings so that they can be compared
// with lists the tests build.
std::vector<std::string> keysOf(const QiMenTextMap& map)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < map.size(); ++i)
        keys.emplace_back(map.keyAt(i));
    return keys;
}

TEST(QiMenTexts, MembersInOrderWithTheirCounts)
{
    const auto& names = QiMenTexts::memberNames();
    // The pair maps have product sizes: 81 is nine stems by nine, 64 eight doors by eight, and 72
    // eight doors by nine stems.
    const std::vector<std::pair<std::string_view, std::size_t>> expected{
        {"patternMap", 81}, {"doorOverDoorMap", 64}, {"doorOverGanMap", 72}, {"ganMap", 10},
        {"doorMap", 10},    {"starMap", 9},          {"deityMap", 11},      {"riverMapObj", 8},
        {"gwMapObj", 9}};
    ASSERT_EQ(names.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(names[i], expected[i].first);
        const auto* text = QiMenTexts::textMember(names[i]);
        const auto* palace = QiMenTexts::palaceMember(names[i]);
        // Each name must be found by exactly one of the two lookups. This has to be an ASSERT,
        // since the next line dereferences palace whenever text is null.
        ASSERT_TRUE((text != nullptr) != (palace != nullptr)) << names[i];
        EXPECT_EQ(text ? text->size() : palace->size(), expected[i].second) << names[i];
    }
    EXPECT_EQ(QiMenTexts::textMember("gwMapObj"), nullptr);
    EXPECT_EQ(QiMenTexts::palaceMember("patternMap"), nullptr);
    EXPECT_EQ(QiMenTexts::textMember(""), nullptr);
    // Member names are matched with their exact case.
    EXPECT_EQ(QiMenTexts::textMember("patternmap"), nullptr);
}

TEST(QiMenTexts, QuotedTextsExactly)
{
    struct Case {
        std::string_view member, key, name, content;
    };
    const std::vector<Case> cases{
        {"patternMap", "戊丙", "戊加丙", "「青龙返首」，大吉大利，墓迫击刑，吉事成凶。"},
        {"patternMap", "丙戊", "丙加戊", "「飞鸟跌穴」，谋为洞彻，迫墓击刑，减吉至凶。"},
        {"patternMap", "乙乙", "乙加乙", "「日奇伏吟」，宜静宜守，不利谒贵，不利求名。"},
        {"patternMap", "戊戊", "戊加戊", "「青龙伏吟」，凡事闭塞，静守为吉，六甲可谋。"},
        {"doorOverDoorMap", "休休", "休加休", "求财、进人口、谒贵吉，上任、修造亦大利。"},
        {"doorOverDoorMap", "生休", "生加休", "主阴人处求谋财利，吉。"},
        {"doorOverDoorMap", "开惊", "开加惊", "主百事不利。"},
        {"doorOverGanMap", "休戊", "休加戊", "财物和合。"},
        {"doorOverGanMap", "生丙", "生加丙", "主贵人印缓、婚姻、书信喜事。"},
        {"doorOverGanMap", "生戊", "生加戊", "嫁娶、求财、谒贵皆吉。"},
        {"doorOverGanMap", "休壬", "休加壬", "阴人词讼牵连。"},
        {"doorOverGanMap", "休癸", "休加癸", "阴人词讼牵连。"},
        {"doorMap", "开门", "开门",
         "位居西北乾宫，五行属金，为大吉之门，可代表开始、最初、原始、开创、创始人、开业、领导、法官、飞机、"
         "门面、办公室、官运、公开等信息。"},
        {"deityMap", "太阴", "太阴",
         "居西方，西方之阴金。其神好隐匿，暧昧，具护佑之功。利密谋策划，藏身。性格内向，喜暗中行事。多与女人"
         "阴私之事有关。"},
        {"doorMap", "中门", "", ""},
        {"doorMap", "\u3000", "", ""},
    };
    for (const auto& c : cases) {
        const auto* map = QiMenTexts::textMember(c.member);
        ASSERT_NE(map, nullptr) << c.member;
        const auto entry = map->find(c.key);
        // 中门 and the full-width space are present keys with an empty name and content, so find()
        // still returns an entry for them. An absent key returns none.
        ASSERT_TRUE(entry.has_value()) << c.member << " " << c.key;
        EXPECT_EQ(*entry, (QiMenTextEntry{c.name, c.content})) << c.member << " " << c.key;
    }
}

TEST(QiMenTexts, LabelsOfTheSheetExample)
{
    // Palace 1 with 戊 over 丙, 生门, 天任, 值符.
    EXPECT_EQ(QiMenTexts::gwMapObj().find(1), "坎一宫");
    EXPECT_EQ(QiMenTexts::ganMap().find("戊")->name, "戊");
    EXPECT_EQ(QiMenTexts::ganMap().find("丙")->name, "丙");
    // The key puts the upper door first and the palace's native door second: 生 over palace 1,
    // whose native door is 休, gives 生休.
    EXPECT_EQ(QiMenTexts::doorOverDoorMap().find(std::string("生") + std::string(*QiMenTexts::riverMapObj().find(1)))->name,
              "生加休");
    EXPECT_EQ(QiMenTexts::doorOverGanMap().find("生戊")->name, "生加戊");
    EXPECT_EQ(QiMenTexts::doorMap().find("生门")->name, "生门");
    EXPECT_EQ(QiMenTexts::starMap().find("天任")->name, "天任星");
    EXPECT_EQ(QiMenTexts::deityMap().find("值符")->name, "值符");
}

TEST(QiMenTexts, KeysInStoredOrder)
{
    const auto nine = split("乙丙丁戊己庚辛壬癸");
    std::vector<std::string> pattern;
    for (const auto& a : nine)
        for (const auto& b : nine)
            pattern.push_back(a + b);
    EXPECT_EQ(keysOf(QiMenTexts::patternMap()), pattern);

    const auto ring = split("休生伤杜景死惊开");
    std::vector<std::string> doorOverDoor, doorOverGan;
    for (std::size_t i = 0; i < 8; ++i) {
        // The second door starts at the first one and goes round the ring, so each group begins
        // with a door over itself. The 生 group runs 生生, 生伤 and so on, and ends with 生休.
        for (std::size_t j = 0; j < 8; ++j)
            doorOverDoor.push_back(ring[i] + ring[(i + j) % 8]);
        // This map puts 戊 before 乙, unlike patternMap, which starts at 乙, and ganMap, which starts
        // at 甲.
        for (const auto& g : split("戊乙丙丁己庚辛壬癸"))
            doorOverGan.push_back(ring[i] + g);
    }
    EXPECT_EQ(keysOf(QiMenTexts::doorOverDoorMap()), doorOverDoor);
    EXPECT_EQ(keysOf(QiMenTexts::doorOverGanMap()), doorOverGan);

    EXPECT_EQ(keysOf(QiMenTexts::ganMap()), split("甲乙丙丁戊己庚辛壬癸"));
    EXPECT_EQ(keysOf(QiMenTexts::doorMap()),
              (std::vector<std::string>{"开门", "休门", "生门", "伤门", "杜门", "景门", "死门", "惊门", "中门",
                                        "\u3000"}));
    EXPECT_EQ(keysOf(QiMenTexts::starMap()),
              (std::vector<std::string>{"天蓬", "天芮", "天冲", "天辅", "天禽", "天心", "天柱", "天任", "天英"}));
    EXPECT_EQ(keysOf(QiMenTexts::deityMap()),
              (std::vector<std::string>{"值符", "螣蛇", "太阴", "六合", "白虎", "玄武", "九地", "九天", "朱雀",
                                        "勾陈", "太常"}));

    const auto& river = QiMenTexts::riverMapObj();
    // The stored order follows the ring and not the palace numbers, and palace 5 has no entry
    // because it has no door of its own.
    const std::vector<std::pair<int, std::string_view>> natives{{1, "休"}, {8, "生"}, {3, "伤"}, {4, "杜"},
                                                                {9, "景"}, {2, "死"}, {7, "惊"}, {6, "开"}};
    for (std::size_t i = 0; i < natives.size(); ++i) {
        EXPECT_EQ(river.palaceAt(i), natives[i].first);
        EXPECT_EQ(river.find(natives[i].first), natives[i].second);
    }
    const std::vector<std::string_view> palaceNames{"坎一宫", "坤二宫", "震三宫", "巽四宫", "中五宫",
                                                    "乾六宫", "兑七宫", "艮八宫", "离九宫"};
    for (int p = 1; p <= 9; ++p) {
        EXPECT_EQ(QiMenTexts::gwMapObj().palaceAt(static_cast<std::size_t>(p - 1)), p);
        EXPECT_EQ(QiMenTexts::gwMapObj().find(p), palaceNames[static_cast<std::size_t>(p - 1)]);
    }
}

TEST(QiMenTexts, EntryForms)
{
    const auto nine = split("乙丙丁戊己庚辛壬癸");
    // The names are packed without separators, nine to a row, in the key order of patternMap. 戊丙
    // is row 3, column 1, so its name is number 3 * 9 + 1 = 28, 青龙返首. Adding or dropping one
    // character would shift every name after it.
    const std::vector<std::string> patternNames = [] {
        const char* rows =
            "日奇伏吟奇仪顺遂奇仪相佐利阴害阳日奇入墓日奇被刑青龙逃走日奇天罗日奇地网"
            "日月并行月奇悖师星奇朱雀飞鸟跌穴火悖入刑荧入太白月奇相合火入天网月奇地网"
            "玉女生奇星随月转星奇伏吟青龙转光火入勾陈星奇受阻朱雀入狱奇仪相合朱雀投江"
            "青龙合会青龙返首青龙耀明青龙伏吟贵人入狱值符飞宫青龙折足青龙天牢青龙华盖"
            "地户逢星火悖地户朱雀入墓犬遇青龙地户逢鬼刑格反名游魂入墓地网高张地刑玄武"
            "太白逢星太白入荧金屋藏娇值符伏宫官府刑格太白同宫白虎干格移荡之格反吟大格"
            "白虎猖狂干合悖师狱神得奇困龙被伤入狱自刑白虎出力伏吟天庭凶蛇入狱天牢华盖"
            "小蛇得势水蛇入火干合蛇刑小蛇化龙反吟蛇刑太白擒蛇螣蛇相缠天狱自刑幼女奸淫"
            "华盖逢星华盖悖师螣蛇夭矫天乙合会华盖地户太白入网网盖天牢复见螣蛇天网四张";
        const auto chars = split(rows);
        std::vector<std::string> names;
        for (std::size_t i = 0; i + 3 < chars.size(); i += 4)
            names.push_back(chars[i] + chars[i + 1] + chars[i + 2] + chars[i + 3]);
        return names;
    }();
    ASSERT_EQ(patternNames.size(), 81u);
    const auto& pattern = QiMenTexts::patternMap();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const auto key = split(pattern.keyAt(i));
        const auto entry = pattern.find(pattern.keyAt(i));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->name, key[0] + "加" + key[1]);
        // The 22 characters are the bracketed name (6), a comma, three phrases of four with two
        // commas between them (14), and the full stop.
        EXPECT_EQ(characters(entry->content), 22u) << entry->content;
        EXPECT_TRUE(entry->content.starts_with("「" + patternNames[i] + "」，")) << entry->content;
        EXPECT_TRUE(entry->content.ends_with("。")) << entry->content;
    }

    // These texts vary in length, so only the name and the closing full stop are checked.
    for (const auto* map : {&QiMenTexts::doorOverDoorMap(), &QiMenTexts::doorOverGanMap()}) {
        for (std::size_t i = 0; i < map->size(); ++i) {
            const auto key = split(map->keyAt(i));
            const auto entry = map->find(map->keyAt(i));
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->name, key[0] + "加" + key[1]);
            EXPECT_TRUE(entry->content.ends_with("。")) << entry->content;
        }
    }

    // Every entry the sheet can show has a text; only 中门 and the blank door are empty.
    std::set<std::string_view> empty;
    for (std::string_view member : QiMenTexts::memberNames()) {
        // riverMapObj and gwMapObj hold plain palace labels and not entries, so textMember gives
        // null for them and they are passed over.
        const auto* map = QiMenTexts::textMember(member);
        if (!map)
            continue;
        for (std::size_t i = 0; i < map->size(); ++i) {
            const auto entry = map->find(map->keyAt(i));
            ASSERT_TRUE(entry);
            if (entry->content.empty())
                empty.insert(map->keyAt(i));
            // A lower-case Latin letter in a text would mean something other than Chinese prose
            // got into it.
            EXPECT_EQ(entry->content.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string_view::npos)
                << member << " " << map->keyAt(i);
        }
    }
    EXPECT_EQ(empty, (std::set<std::string_view>{"中门", "\u3000"}));

    const auto jia = QiMenTexts::ganMap().find("甲");
    ASSERT_TRUE(jia);
    EXPECT_NE(jia->content.find("其形为“直”"), std::string_view::npos);
    for (std::size_t i = 0; i < QiMenTexts::ganMap().size(); ++i) {
        const auto entry = QiMenTexts::ganMap().find(QiMenTexts::ganMap().keyAt(i));
        // Each stem text must contain these four phrases, though their order is not checked.
        for (const char* part : {"于人体为", "于人性为", "其形为", "常代表"})
            EXPECT_NE(entry->content.find(part), std::string_view::npos) << entry->name << " " << part;
    }
    for (std::size_t i = 0; i < QiMenTexts::starMap().size(); ++i) {
        const auto key = QiMenTexts::starMap().keyAt(i);
        EXPECT_EQ(QiMenTexts::starMap().find(key)->name, std::string(key) + "星");
    }
}

// The texts this project writes itself (tools/qimen/own_texts.md) keep the form
// and length of their member.
TEST(QiMenTexts, OwnTextsKeepTheirLengthRanges)
{
    // Holds a reference to the map, not a copy, together with the keys to test and the inclusive
    // range for the number of characters.
    struct Own {
        const QiMenTextMap& map;
        std::vector<std::string> keys;
        std::size_t low, high;
    };
    // The four keys left out are the patterns whose whole text is compared in QuotedTextsExactly,
    // which leaves 81 - 4 = 77.
    std::vector<std::string> patternKeys;
    for (const auto& key : keysOf(QiMenTexts::patternMap()))
        if (key != "乙乙" && key != "丙戊" && key != "戊丙" && key != "戊戊")
            patternKeys.push_back(key);
    ASSERT_EQ(patternKeys.size(), 77u);
    const Own own[] = {
        {QiMenTexts::patternMap(), patternKeys, 22, 22},
        {QiMenTexts::ganMap(), keysOf(QiMenTexts::ganMap()), 96, 139},
        {QiMenTexts::doorMap(), {"休门", "生门", "伤门", "杜门", "景门", "死门", "惊门"}, 65, 115},
        {QiMenTexts::starMap(), keysOf(QiMenTexts::starMap()), 81, 115},
        {QiMenTexts::deityMap(), {"朱雀", "勾陈", "太常"}, 56, 129},
    };
    for (const Own& member : own)
        for (const auto& key : member.keys) {
            const auto entry = member.map.find(key);
            ASSERT_TRUE(entry) << key;
            const std::size_t n = characters(entry->content);
            EXPECT_TRUE(n >= member.low && n <= member.high) << key << " " << n << " " << entry->content;
            EXPECT_TRUE(entry->content.ends_with("。")) << key;
        }
    // 「name」， then three four-character phrases: the commas stand at 6, 11 and 16.
    for (const auto& key : patternKeys) {
        const auto chars = split(QiMenTexts::patternMap().find(key)->content);
        // Comparing the two conditions for equality checks both directions: a comma at 6, 11 and
        // 16, and none inside a phrase. Index 21 is the full stop, so the loop ends before it.
        for (std::size_t i = 6; i < 21; ++i)
            EXPECT_EQ(chars[i] == "，", i == 6 || i == 11 || i == 16) << key << " " << i;
    }
}

TEST(QiMenTexts, AbsentKeysGiveNothing)
{
    // 甲 is a key of ganMap but takes no part in the pair maps, neither above nor below.
    EXPECT_FALSE(QiMenTexts::patternMap().find("甲乙"));
    EXPECT_FALSE(QiMenTexts::patternMap().find("乙甲"));
    EXPECT_FALSE(QiMenTexts::patternMap().find("甲甲"));
    EXPECT_TRUE(QiMenTexts::ganMap().find("甲"));
    // Lookups need the exact key. Doors are stored here with 门, while the pair maps use the bare
    // first character, so neither form works in the other's map.
    EXPECT_FALSE(QiMenTexts::doorMap().find("休"));
    EXPECT_FALSE(QiMenTexts::doorMap().find(" "));
    EXPECT_FALSE(QiMenTexts::doorOverDoorMap().find("休门生"));
    EXPECT_FALSE(QiMenTexts::doorOverGanMap().find("休门戊"));
    EXPECT_FALSE(QiMenTexts::doorOverGanMap().find("休甲"));
    EXPECT_FALSE(QiMenTexts::starMap().find("天蓬星"));
    // 腾 is a different character from the 螣 of the stored key, and variants are not folded
    // together.
    EXPECT_FALSE(QiMenTexts::deityMap().find("腾蛇"));
    EXPECT_FALSE(QiMenTexts::deityMap().find(" 值符"));
    EXPECT_FALSE(QiMenTexts::ganMap().find(""));
    // A view of one zero byte has length 1, so it differs from the empty key tested above.
    EXPECT_FALSE(QiMenTexts::ganMap().find(std::string_view("\0", 1)));
    // A prefix of a UTF-8 key is not the key.
    EXPECT_FALSE(QiMenTexts::ganMap().find(std::string_view("甲", 2)));

    // The lowest int is written as a subtraction because 2147483648 does not fit in an int before
    // the minus sign is applied.
    for (int palace : {5, 0, -1, 10, 2147483647, -2147483647 - 1})
        EXPECT_FALSE(QiMenTexts::riverMapObj().find(palace)) << palace;
    EXPECT_EQ(QiMenTexts::gwMapObj().find(5), "中五宫");
    for (int palace : {0, -4, 10, 2147483647, -2147483647 - 1})
        EXPECT_FALSE(QiMenTexts::gwMapObj().find(palace)) << palace;

    EXPECT_EQ(QiMenTexts::patternMap().keyAt(81), "");
    // The largest size_t would wrap to 0 if a bounds check added 1 to it, so it is tested as well
    // as the first index past the end.
    EXPECT_EQ(QiMenTexts::patternMap().keyAt(static_cast<std::size_t>(-1)), "");
    EXPECT_EQ(QiMenTexts::riverMapObj().palaceAt(8), 0);
    EXPECT_EQ(QiMenTexts::gwMapObj().palaceAt(static_cast<std::size_t>(-1)), 0);
}

TEST(QiMenTexts, SameContentForTwoDoorOverStemKeys)
{
    // Only the content is shared. The names still differ, 休加壬 and 休加癸, so whole entries would not
    // compare equal.
    EXPECT_EQ(QiMenTexts::doorOverGanMap().find("休壬")->content,
              QiMenTexts::doorOverGanMap().find("休癸")->content);
}

} // namespace
