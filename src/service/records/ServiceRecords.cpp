/*
 * Converts case records, case pages, user records and upload tickets between JSON and structs.
 * Each fromJson first insists on an object, then fills a local record through the jsonfields
 * readers, so a RecordError leaves the caller with no half-filled one. Each toJson inserts its
 * keys into an ordered_json, which keeps insertion order; the order of the assignments is
 * therefore the key order of the output. CasePage hands its rows to CaseRecord in both directions.
 */
#include "service/records/ServiceRecords.h"

namespace ovantu {

using Json = nlohmann::ordered_json;
using namespace jsonfields;

// Only the id is set; the rest keeps the struct's defaults, such as page 1, page size 10 and
// isFlag 1.
CaseRecord CaseRecord::blank(std::int64_t caseId)
{
    CaseRecord record;
    record.caseId = caseId;
    return record;
}

CaseRecord CaseRecord::fromJson(const Json& value)
{
    const Json& object = requireObject(value, "case record");
    CaseRecord record;
    record.pageNo = requiredInt(object, "pageNo");
    record.pageSize = requiredInt(object, "pageSize");
    record.caseId = requiredInt(object, "caseId");
    record.userId = requiredInt(object, "userId");
    record.dataType = requiredInt(object, "dataType");
    // A missing or null text becomes empty, and toJson later writes it as an empty string, so a
    // round trip does not keep the difference.
    record.wenShi = optionalText(object, "wenShi");
    record.duanYu = optionalText(object, "duanYu");
    record.viewInfo = anyValue(object, "viewInfo");
    record.caseInfo = anyValue(object, "caseInfo");
    record.createdTm = requiredInt(object, "createdTm");
    record.updatedTm = requiredInt(object, "updatedTm");
    // The member default of 1 does not survive here: a missing isFlag reads as null and is written
    // back as null.
    record.isFlag = anyValue(object, "isFlag");
    return record;
}

Json CaseRecord::toJson() const
{
    Json object = Json::object();
    object["pageNo"] = pageNo;
    object["pageSize"] = pageSize;
    object["caseId"] = caseId;
    object["userId"] = userId;
    object["dataType"] = dataType;
    object["wenShi"] = wenShi;
    object["duanYu"] = duanYu;
    object["viewInfo"] = viewInfo;
    object["caseInfo"] = caseInfo;
    object["createdTm"] = createdTm;
    object["updatedTm"] = updatedTm;
    object["isFlag"] = isFlag;
    return object;
}

CasePage CasePage::fromJson(const Json& value)
{
    const Json& object = requireObject(value, "case page");
    CasePage page;
    page.pageNo = requiredInt(object, "pageNo");
    page.totalPage = requiredInt(object, "totalPage");
    page.rowCntPerPage = requiredInt(object, "rowCntPerPage");
    page.totalRowCount = requiredInt(object, "totalRowCount");
    const auto list = object.find("list");
    if (list == object.end())
        throw RecordError("\"list\" is missing");
    if (!list->is_array())
        throw RecordError("\"list\" must be a list");
    page.list.reserve(list->size());
    // One row that CaseRecord rejects fails the whole page. The number of rows is not compared
    // with rowCntPerPage or the totals, so a page holding the rows of several loads can be read
    // back.
    for (const Json& element : *list)
        page.list.push_back(CaseRecord::fromJson(element));
    page.order = anyValue(object, "order");
    page.condition = anyValue(object, "condition");
    return page;
}

Json CasePage::toJson() const
{
    Json rows = Json::array();
    for (const CaseRecord& record : list)
        rows.push_back(record.toJson());
    Json object = Json::object();
    object["pageNo"] = pageNo;
    object["totalPage"] = totalPage;
    object["rowCntPerPage"] = rowCntPerPage;
    object["totalRowCount"] = totalRowCount;
    object["list"] = std::move(rows);
    object["order"] = order;
    object["condition"] = condition;
    return object;
}

// Every field is optional here, so an empty object reads as a record for which isEmpty is true.
UserInfo UserInfo::fromJson(const Json& value)
{
    const Json& object = requireObject(value, "user record");
    UserInfo user;
    user.userId = optionalInt(object, "userId");
    user.userName = optionalText(object, "userName");
    user.deptId = optionalInt(object, "deptId");
    user.deptName = optionalText(object, "deptName");
    user.nickName = optionalText(object, "nickName");
    const Json roles = anyValue(object, "roles");
    // Missing and null roles both leave the vector empty, which toJson writes as an empty array.
    // The elements may be any JSON values.
    if (!roles.is_null()) {
        if (!roles.is_array())
            throw RecordError("\"roles\" must be a list");
        user.roles.assign(roles.begin(), roles.end());
    }
    user.avatar = optionalText(object, "avatar");
    user.token = optionalText(object, "token");
    user.vipType = optionalInt(object, "vipType");
    user.vipEndTime = optionalInt(object, "vipEndTime");
    return user;
}

Json UserInfo::toJson() const
{
    Json object = Json::object();
    object["userId"] = userId;
    object["userName"] = userName;
    object["deptId"] = deptId;
    object["deptName"] = deptName;
    object["nickName"] = nickName;
    object["roles"] = Json(roles);
    object["avatar"] = avatar;
    // The token and userName go out as held. The rule that a stored copy has an empty token and a
    // masked name has to be met before this call.
    object["token"] = token;
    object["vipType"] = vipType;
    object["vipEndTime"] = vipEndTime;
    return object;
}

OssTicket OssTicket::fromJson(const Json& value)
{
    const Json& object = requireObject(value, "upload ticket");
    OssTicket ticket;
    ticket.accessId = requiredText(object, "accessId");
    ticket.policy = requiredText(object, "policy");
    ticket.signature = requiredText(object, "signature");
    ticket.host = requiredText(object, "host");
    // The expiry is a text like its neighbours; a JSON number is rejected.
    ticket.expire = requiredText(object, "expire");
    ticket.bucket = requiredText(object, "bucket");
    ticket.dir = requiredText(object, "dir");
    const auto keys = object.find("keys");
    if (keys == object.end())
        throw RecordError("\"keys\" is missing");
    if (!keys->is_array())
        throw RecordError("\"keys\" must be a list");
    // An empty list is accepted, but a single element that is not a string fails the whole ticket.
    for (const Json& key : *keys) {
        if (!key.is_string())
            throw RecordError("\"keys\" must hold texts");
        ticket.keys.push_back(key.get<std::string>());
    }
    ticket.defaultStyle = requiredText(object, "defaultStyle");
    return ticket;
}

Json OssTicket::toJson() const
{
    Json object = Json::object();
    object["accessId"] = accessId;
    object["policy"] = policy;
    object["signature"] = signature;
    object["host"] = host;
    object["expire"] = expire;
    object["bucket"] = bucket;
    object["dir"] = dir;
    object["keys"] = Json(keys);
    object["defaultStyle"] = defaultStyle;
    return object;
}

} // namespace ovantu
