/*
 * Pins how the service's records are read from JSON and written back. Most tests parse a text,
 * look at a few fields and compare the dump with the expected text, so key order and defaults
 * count as much as values. Texts may be null or missing, while wrong types and missing required
 * keys must throw RecordError. The case page tests embed the case built by caseJson, so a change
 * there reaches them too.
 */
#include "service/records/ServiceRecords.h"

#include <gtest/gtest.h>

namespace ovantu {
namespace {

using Json = nlohmann::ordered_json;

Json caseJson()
{
    // The keys stand in the order that toJson writes them, since the round trip compares whole
    // dumps. In roofStar, "b" comes before "a" on purpose: a JSON type that sorts its keys would
    // swap them and fail the test. The line breaks vanish in parsing.
    return Json::parse(R"({"pageNo":1,"pageSize":10,"caseId":42,"userId":7,"dataType":1,
        "wenShi":"问事","duanYu":"断语","viewInfo":null,
        "caseInfo":{"zhuGuaArr":[1,0,1],"time":1700000000000,"roofStar":{"b":1,"a":2}},
        "createdTm":1700000000000,"updatedTm":1700000000001,"isFlag":1})");
}

TEST(CaseRecord, RoundTripKeepsKeyOrderAndNestedCaseInfo)
{
    const Json source = caseJson();
    const CaseRecord record = CaseRecord::fromJson(source);
    EXPECT_EQ(record.caseId, 42);
    EXPECT_EQ(record.wenShi, "问事");
    // Comparing texts rather than JSON values also catches a changed key order or a number written
    // in another form.
    EXPECT_EQ(record.toJson().dump(), source.dump());
}

TEST(CaseRecord, NullOrMissingTextReadsAsEmpty)
{
    Json source = caseJson();
    source["wenShi"] = nullptr;
    source.erase("duanYu");
    const CaseRecord record = CaseRecord::fromJson(source);
    EXPECT_EQ(record.wenShi, "");
    EXPECT_EQ(record.duanYu, "");
    // The null isn't restored on writing: once read as empty, the text goes out as "".
    EXPECT_EQ(record.toJson()["wenShi"], "");
}

TEST(CaseRecord, BlankRecordDefaults)
{
    const Json blank = CaseRecord::blank(9).toJson();
    // Only the id comes from the caller. The page fields and isFlag start at nonzero values, and
    // viewInfo and caseInfo are null rather than empty objects.
    EXPECT_EQ(blank.dump(), R"({"pageNo":1,"pageSize":10,"caseId":9,"userId":0,"dataType":0,"wenShi":"","duanYu":"","viewInfo":null,"caseInfo":null,"createdTm":0,"updatedTm":0,"isFlag":1})");
}

TEST(CaseRecord, RejectsBadShapes)
{
    // Each row spoils one key. "1.0" is parsed from text to get a floating-point number, which an
    // integer field refuses even though its value is whole. Null is refused for createdTm, though
    // wenShi would take it.
    const struct {
        const char* key;
        Json value;
    } cases[] = {
        {"pageNo", Json::parse("1.0")}, {"caseId", "5"}, {"createdTm", nullptr},
        {"wenShi", 3}, {"dataType", true},
    };
    for (const auto& c : cases) {
        // A fresh copy each round keeps the earlier row's bad value out, so the throw can only
        // come from this key.
        Json source = caseJson();
        source[c.key] = c.value;
        EXPECT_THROW(CaseRecord::fromJson(source), RecordError) << c.key;
    }
    Json missing = caseJson();
    missing.erase("updatedTm");
    EXPECT_THROW(CaseRecord::fromJson(missing), RecordError);
    EXPECT_THROW(CaseRecord::fromJson(Json::array()), RecordError);
}

TEST(CasePage, RoundTripAndDecimalPageNoFails)
{
    // The case is spliced in as its own dump, so the whole text is compact and can be compared
    // with the page's dump directly.
    const std::string text = R"({"pageNo":2,"totalPage":3,"rowCntPerPage":10,"totalRowCount":21,"list":[)"
                             + caseJson().dump() + R"(],"order":"createdTm desc","condition":{"x":1}})";
    const CasePage page = CasePage::fromJson(Json::parse(text));
    EXPECT_EQ(page.list.size(), 1u);
    EXPECT_EQ(page.toJson().dump(), text);

    std::string decimal = text;
    // The searched text "pageNo":2 is 10 characters long, hence the count. It matches the page's
    // own number, as the nested case has pageNo 1.
    decimal.replace(decimal.find("\"pageNo\":2"), 10, "\"pageNo\":1.0");
    EXPECT_THROW(CasePage::fromJson(Json::parse(decimal)), RecordError);
    // The list is required even for a page without rows, and in the next check its elements must
    // be objects.
    EXPECT_THROW(CasePage::fromJson(Json::parse(R"({"pageNo":1,"totalPage":1,"rowCntPerPage":10,"totalRowCount":0})")),
                 RecordError);
    EXPECT_THROW(CasePage::fromJson(Json::parse(R"({"pageNo":1,"totalPage":1,"rowCntPerPage":10,"totalRowCount":0,"list":[1]})")),
                 RecordError);
}

TEST(CasePage, EmptyPage)
{
    EXPECT_EQ(CasePage{}.toJson().dump(),
              R"({"pageNo":0,"totalPage":0,"rowCntPerPage":0,"totalRowCount":0,"list":[],"order":null,"condition":null})");
}

TEST(UserInfo, MissingRolesAndNullTextsReadEmpty)
{
    const UserInfo user = UserInfo::fromJson(Json::parse(R"({"userId":3,"userName":null,"token":"t"})"));
    EXPECT_EQ(user.userId, 3);
    EXPECT_TRUE(user.roles.empty());
    EXPECT_EQ(user.userName, "");
    EXPECT_EQ(user.token, "t");
    // An object without any key is accepted and counts as the empty user; no field of UserInfo is
    // required.
    EXPECT_TRUE(UserInfo::fromJson(Json::object()).isEmpty());
    // Three keys went in, yet all ten come out, with zeros, empty texts and an empty array for the
    // missing ones.
    EXPECT_EQ(user.toJson().dump(),
              R"({"userId":3,"userName":"","deptId":0,"deptName":"","nickName":"","roles":[],"avatar":"","token":"t","vipType":0,"vipEndTime":0})");
}

TEST(UserInfo, RoundTripWithRoles)
{
    // The roles mix an object and a string to show that elements are kept as they are, whatever
    // their type.
    const std::string text = R"({"userId":1,"userName":"abc***@x.com","deptId":2,"deptName":"d","nickName":"n","roles":[{"r":1},"admin"],"avatar":"https://a/b.jpg","token":"","vipType":1,"vipEndTime":1700000000000})";
    EXPECT_EQ(UserInfo::fromJson(Json::parse(text)).toJson().dump(), text);
    EXPECT_THROW(UserInfo::fromJson(Json::parse(R"({"userId":"1"})")), RecordError);
}

TEST(OssTicket, RoundTripAndEveryKeyRequired)
{
    const Json source = Json::parse(R"({"accessId":"AK","policy":"P","signature":"S","host":"https://oss.example","expire":"1","bucket":"b","dir":"user/avatar/","keys":["k1","k2"],"defaultStyle":"?x-oss-process=style/a"})");
    EXPECT_EQ(OssTicket::fromJson(source).toJson().dump(), source.dump());
    // The loop runs over the untouched source and erases from a copy, because erasing from the
    // object being iterated would break the iteration.
    for (const auto& item : source.items()) {
        Json missing = source;
        missing.erase(item.key());
        EXPECT_THROW(OssTicket::fromJson(missing), RecordError) << item.key();
    }
}

TEST(ApiResponse, OnlyCodeGivesDefaults)
{
    const auto response = ApiResponse<CasePage>::fromJson(Json::parse(R"({"code":200})"), CasePage::fromJson);
    EXPECT_EQ(response.code, 200);
    EXPECT_EQ(response.msg, "");
    // The flag is read from its own key and not derived from the code, so 200 alone leaves it
    // false.
    EXPECT_FALSE(response.succeed);
    EXPECT_FALSE(response.data.has_value());
}

TEST(ApiResponse, RecordPayloadMustBeObject)
{
    EXPECT_THROW(ApiResponse<UserInfo>::fromJson(Json::parse(R"({"code":200,"data":[1]})"), UserInfo::fromJson),
                 RecordError);
    const auto user = ApiResponse<UserInfo>::fromJson(
        Json::parse(R"({"msg":"ok","code":200,"succeed":true,"data":{"userId":5}})"), UserInfo::fromJson);
    // ASSERT leaves the test here when the payload is missing, since the next line dereferences
    // it.
    ASSERT_TRUE(user.data.has_value());
    EXPECT_EQ(user.data->userId, 5);
    EXPECT_TRUE(user.succeed);
}

TEST(ApiResponse, IntegerPayload)
{
    // Only a whole JSON number passes as payload: neither the string "5" nor 5.5 is converted. The
    // same strictness holds for code and msg, and the answer itself must be an object.
    EXPECT_EQ(readIntResponse(Json::parse(R"({"code":200,"data":17})")).data, 17);
    EXPECT_THROW(readIntResponse(Json::parse(R"({"code":200,"data":"5"})")), RecordError);
    EXPECT_THROW(readIntResponse(Json::parse(R"({"code":200,"data":5.5})")), RecordError);
    EXPECT_THROW(readIntResponse(Json::parse(R"({"code":"200"})")), RecordError);
    EXPECT_THROW(readIntResponse(Json::parse(R"({"code":200,"msg":3})")), RecordError);
    EXPECT_THROW(readIntResponse(Json::parse("[1]")), RecordError);
}

} // namespace
} // namespace ovantu
