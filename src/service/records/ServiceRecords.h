#pragma once

#include "service/records/JsonFields.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ovantu {

// The records that travel between the application and the service. Each reads
// a JSON object with fromJson (throwing RecordError on a shape it rejects)
// and writes one with toJson, always in the same key order.

// One case or note.
struct CaseRecord {
    std::int64_t pageNo = 1;
    std::int64_t pageSize = 10;
    std::int64_t caseId = 0;  // 0 for a case not yet stored
    std::int64_t userId = 0;
    std::int64_t dataType = 0; // 0 note, 1 Liu Yao, 2 Liu Ren, 3 Mei Hua, 4 Qi Men, 5 BaZi, 6 Jin Kou
    std::string wenShi;        // the question (a note's title)
    std::string duanYu;        // the judgement (a note's content)
    nlohmann::ordered_json viewInfo;  // null when absent
    nlohmann::ordered_json caseInfo;  // the chart record; null for a note
    std::int64_t createdTm = 0; // epoch milliseconds
    std::int64_t updatedTm = 0; // epoch milliseconds
    nlohmann::ordered_json isFlag = 1;

    // A new record as a chart page or the note editor creates it.
    static CaseRecord blank(std::int64_t caseId = 0);

    static CaseRecord fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CaseRecord&, const CaseRecord&) = default;
};

// One page of the case list; `list` holds every row loaded so far when it is
// the case list's held page.
struct CasePage {
    std::int64_t pageNo = 0;
    std::int64_t totalPage = 0;
    std::int64_t rowCntPerPage = 0;
    std::int64_t totalRowCount = 0;
    std::vector<CaseRecord> list;
    nlohmann::ordered_json order;     // null when absent
    nlohmann::ordered_json condition; // null when absent

    static CasePage fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CasePage&, const CasePage&) = default;
};

// The logged-in user. Every stored copy has `token` "" and a masked `userName`.
struct UserInfo {
    std::int64_t userId = 0;
    std::string userName;
    std::int64_t deptId = 0;
    std::string deptName;
    std::string nickName;
    std::vector<nlohmann::ordered_json> roles;
    std::string avatar;
    std::string token;
    std::int64_t vipType = 0;
    std::int64_t vipEndTime = 0;

    // The empty record stands for "no user".
    bool isEmpty() const { return *this == UserInfo{}; }

    static UserInfo fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const UserInfo&, const UserInfo&) = default;
};

// The object-storage upload ticket; every key is required.
struct OssTicket {
    std::string accessId;
    std::string policy;
    std::string signature;
    std::string host;
    std::string expire;
    std::string bucket;
    std::string dir;
    std::vector<std::string> keys;
    std::string defaultStyle;

    static OssTicket fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const OssTicket&, const OssTicket&) = default;
};

// The reply envelope {msg, code, succeed, data}; `code` 200 means success.
template <typename T>
struct ApiResponse {
    std::string msg;
    std::int64_t code = 0;
    bool succeed = false;
    std::optional<T> data;

    // For record payloads: a present `data` must be a JSON object.
    static ApiResponse fromJson(const nlohmann::ordered_json& body,
                                const std::function<T(const nlohmann::ordered_json&)>& convert)
    {
        return read(body, convert, true);
    }

    // For other payloads: `data` goes to the converter unchanged.
    static ApiResponse fromJsonValue(const nlohmann::ordered_json& body,
                                     const std::function<T(const nlohmann::ordered_json&)>& convert)
    {
        return read(body, convert, false);
    }

private:
    static ApiResponse read(const nlohmann::ordered_json& body,
                            const std::function<T(const nlohmann::ordered_json&)>& convert,
                            bool dataIsObject)
    {
        using namespace jsonfields;
        requireObject(body, "reply body");
        ApiResponse response;
        response.msg = optionalText(body, "msg");
        response.code = optionalInt(body, "code");
        response.succeed = optionalBool(body, "succeed");
        const auto it = body.find("data");
        if (it != body.end() && !it->is_null()) {
            if (dataIsObject)
                requireObject(*it, "\"data\"");
            response.data = convert(*it);
        }
        return response;
    }
};

using IntResponse = ApiResponse<std::int64_t>;

// Integer payload reader: a present `data` must be an integral number.
inline IntResponse readIntResponse(const nlohmann::ordered_json& body)
{
    return IntResponse::fromJsonValue(body, jsonfields::intValue);
}

} // namespace ovantu
