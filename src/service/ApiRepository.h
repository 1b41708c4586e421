#pragma once

#include "service/ApiClient.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ovantu {

// The endpoints of the service, one operation per path, each a POST of the
// given body through the repository's own ApiClient. A QObject so that the
// settings controller of the app frame can own one without linking this module.
class ApiRepository : public QObject {
    Q_OBJECT
public:
    using ReplyHandler = ApiClient::ReplyHandler;
    using FailureHandler = ApiClient::FailureHandler;
    using Json = nlohmann::ordered_json;

    explicit ApiRepository(QObject* parent = nullptr) : QObject(parent) {}

    ApiClient& client() { return m_client; }

    void getCaseList(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});
    void getCaseById(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});
    void insertCase(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});
    void updateCase(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});
    void deleteCaseBatch(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});
    // Sends an empty object; the reply is not read.
    void isLogin(QObject* context, ReplyHandler onReply = [](const ApiReply&) {}, FailureHandler onFailure = {});
    void emailCodePwdReg(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});
    void sendEmailCode(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});
    void emailPwdLogin(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});
    void emailCodeResetPwd(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});
    void destroyUser(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});
    void updateUserInfo(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});
    void getOssTicker(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure = {});

private:
    ApiClient m_client;
};

// The endpoint paths.
namespace endpoints {
inline constexpr auto caseList = "/tessorCase/getTessorCaseList";
inline constexpr auto caseById = "/tessorCase/getTessorCaseById";
inline constexpr auto insertCase = "/tessorCase/insertTessorCase";
inline constexpr auto updateCase = "/tessorCase/updateTessorCase";
inline constexpr auto deleteCaseBatch = "/tessorCase/deleteTessorCaseBatch";
inline constexpr auto isLogin = "/userCenter/isLogin";
inline constexpr auto emailCodePwdReg = "/userCenter/emailCodePwdReg";
inline constexpr auto sendEmailCode = "/userCenter/sendEmailCode";
inline constexpr auto emailPwdLogin = "/userCenter/emailPwdLogin";
inline constexpr auto emailCodeResetPwd = "/userCenter/emailCodeResetPwd";
inline constexpr auto destroyUser = "/userCenter/destroyUser";
inline constexpr auto updateUserInfo = "/userCenter/updateUserInfo";
inline constexpr auto ossTicket = "/config/getOssTicker";
} // namespace endpoints

// Request bodies with their keys in the order the service expects.
namespace requestbodies {
using Json = nlohmann::ordered_json;

// {createdTm, pageNo, pageSize, dataType, wenShi}; the export puts isExport 1 first.
Json caseListQuery(std::int64_t createdTm, std::int64_t pageNo, std::int64_t pageSize, std::int64_t dataType,
                   const std::string& wenShi, bool isExport = false);
Json caseById(std::int64_t caseId);
// A note (dataType 0) passes no caseInfo and sends none.
Json insertCase(std::int64_t dataType, const std::string& wenShi, const std::string& duanYu,
                const std::optional<Json>& caseInfo);
Json updateCase(std::int64_t caseId, const std::string& wenShi, const std::string& duanYu);
Json deleteCaseBatch(const std::vector<std::int64_t>& caseIds);
Json emailRegister(const std::string& password, const std::string& email, const std::string& emailCode);
// optType 1 register, 3 password reset; emailEn is the enciphered address.
Json sendEmailCode(const std::string& email, int optType);
Json emailLogin(const std::string& password, const std::string& email);
Json emailResetPassword(const std::string& password, const std::string& email, const std::string& emailCode);
// The typed confirmation ("确认注销") followed by "账号".
Json destroyUser(const std::string& typedConfirmation);
Json updateAvatar(const std::string& address);
// {"dir": "user/avatar/", "size": 1, "type": 1}
Json ossTicket();
} // namespace requestbodies

} // namespace ovantu
