/*
 * Reads a stored chart record from JSON, writes it back, and checks which records are refused. The
 * tests start from the one valid record that storedRecord() builds and change a single thing in a
 * fresh copy, so a failure points at that change. Key order matters on output, which is why
 * ordered_json is used throughout.
 */
#include <gtest/gtest.h>

#include "QiMenChartAccess.h"
#include "qimen/QiMenChartInput.h"

using namespace ovantu::qimen;
using namespace ovantu::qimen::test;
using nlohmann::ordered_json;

namespace {

ordered_json storedRecord() {
    return ordered_json::parse(R"({"id":0,"ext":{"emptyType":0,"attachType":0},"shi":"","time":1704038400000,
        "juType":1,"dateStr":"2024-01-01 00:00","guazhu1":[1,1,1],"guazhu2":[],"panType":2,"selectJu":-3,
        "horseType":0,"attachType":1})");
}

} // namespace

TEST(QiMenRecord, KeyOrderAndRoundTrip) {
    const QiMenChartInput r = QiMenChartInput::fromJson(storedRecord());
    EXPECT_EQ(r.juType, 1);
    EXPECT_EQ(r.selectJu, -3);
    EXPECT_EQ(r.attachType, 1);
    EXPECT_EQ(r.guazhu1, (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(r.guazhu2.empty());
    const ordered_json written = r.toJson();
    EXPECT_EQ(keysOf(written), (std::vector<std::string>{"id", "ext", "shi", "time", "juType", "dateStr", "guazhu1",
                                                         "guazhu2", "panType", "selectJu", "horseType", "attachType"}));
    EXPECT_EQ(keysOf(written["ext"]), (std::vector<std::string>{"emptyType", "attachType"}));
    // Equal dumps prove more than equal fields: a moved key or a number written in another form
    // would also fail here.
    EXPECT_EQ(written.dump(), storedRecord().dump());
    EXPECT_EQ(QiMenChartInput::fromJson(written), r);

    QiMenChartInput other = r;
    // The values inside ext are set apart from the top-level attachType of 1, so a mix-up between
    // the two would show.
    other.ext = {1, 3};
    EXPECT_EQ(QiMenChartInput::fromJson(other.toJson()).ext, (QiMenChartExt{1, 3}));
}

TEST(QiMenRecord, DefaultsForExtHorseTypeAndAttachType) {
    ordered_json m = storedRecord();
    m.erase("ext");
    m.erase("horseType");
    // An explicit null counts as a missing value for attachType and gives 0, while a null id or
    // dateStr is refused below.
    m["attachType"] = nullptr;
    const QiMenChartInput r = QiMenChartInput::fromJson(m);
    EXPECT_EQ(r.ext, (QiMenChartExt{0, 0}));
    EXPECT_EQ(r.horseType, 0);
    EXPECT_EQ(r.attachType, 0);
}

TEST(QiMenRecord, Rejections) {
    // Each row replaces one key of a valid record. In the rows for guazhu1 and guazhu2 that hold
    // three numbers, one position at a time is out of range, since the limits differ by position:
    // 11 fails in the second, 13 in the third. An ext without attachType is refused, although
    // leaving out ext altogether is allowed.
    const struct { const char* key; ordered_json value; } bad[] = {
        {"id", nullptr},           {"shi", 5},           {"time", "1704038400000"},
        {"juType", 5},             {"juType", -1},       {"juType", 1.5},
        {"dateStr", nullptr},      {"guazhu1", "1,1,1"}, {"guazhu1", ordered_json::array({1, "1", 1})},
        {"guazhu1", ordered_json::array({3, 1, 1})},     {"guazhu1", ordered_json::array({1, 11, 1})},
        {"guazhu2", ordered_json::array({1, 1, 13})},    {"guazhu2", ordered_json::array({1, 1})},
        {"guazhu2", ordered_json::array({-1, 1, 1})},    {"panType", "1"},
        {"selectJu", 10},          {"selectJu", -10},    {"horseType", "0"},
        {"ext", ordered_json::object({{"emptyType", 0}})}, {"ext", 3},
    };
    for (const auto& b : bad) {
        ordered_json m = storedRecord();
        m[b.key] = b.value;
        EXPECT_THROW(QiMenChartInput::fromJson(m), QiMenRecordError) << b.key << " " << b.value.dump();
    }
    // These keys have no default. The three left out of the list, ext, horseType and attachType,
    // may be missing.
    for (const char* key : {"id", "shi", "time", "juType", "dateStr", "guazhu1", "guazhu2", "panType", "selectJu"}) {
        ordered_json m = storedRecord();
        m.erase(key);
        EXPECT_THROW(QiMenChartInput::fromJson(m), QiMenRecordError) << key;
    }
    EXPECT_THROW(QiMenChartInput::fromJson(ordered_json::array()), QiMenRecordError);
    // 0 marks a value that was not chosen.
    ordered_json zero = storedRecord();
    zero["guazhu2"] = ordered_json::array({0, 0, 0});
    EXPECT_EQ(QiMenChartInput::fromJson(zero).guazhu2, (std::vector<int>{0, 0, 0}));
}

TEST(QiMenRecord, RejectionTextNamesTheKey) {
    ordered_json m = storedRecord();
    m["juType"] = 7;
    try {
        QiMenChartInput::fromJson(m);
        // Reached only if nothing was thrown. The catch block is needed because EXPECT_THROW
        // checks the type of the exception but not its text.
        FAIL();
    } catch (const QiMenRecordError& e) {
        EXPECT_STREQ(e.what(), "奇门记录无效：juType 超出范围");
    }
}
