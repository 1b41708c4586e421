/*
 * Maps the service's operations to POSTs and builds the JSON bodies they carry. The endpoint
 * methods pass a ready body and its handlers unchanged to the repository's ApiClient, which adds
 * headers and handles errors. The requestbodies functions work apart from the client: a caller
 * builds a body first, then hands it to the matching method, or posts it through client() when it
 * also needs an end handler. Keys are written in sending order, since ordered_json keeps the order
 * of insertion.
 */
#include "service/ApiRepository.h"

#include "service/CredentialCipher.h"

namespace ovantu {

// Defines one method per use, which the header must declare with this same signature. End handler
// and refusals are not passed on, so these calls take the defaults of postJson.
#define OVANTU_ENDPOINT(name, path)                                                                        \
    void ApiRepository::name(const Json& body, QObject* context, ReplyHandler onReply, FailureHandler onFailure) \
    {                                                                                                      \
        m_client.postJson(QLatin1String(path), body, context, std::move(onReply), std::move(onFailure));   \
    }

OVANTU_ENDPOINT(getCaseList, endpoints::caseList)
OVANTU_ENDPOINT(getCaseById, endpoints::caseById)
OVANTU_ENDPOINT(insertCase, endpoints::insertCase)
OVANTU_ENDPOINT(updateCase, endpoints::updateCase)
OVANTU_ENDPOINT(deleteCaseBatch, endpoints::deleteCaseBatch)
OVANTU_ENDPOINT(emailCodePwdReg, endpoints::emailCodePwdReg)
OVANTU_ENDPOINT(sendEmailCode, endpoints::sendEmailCode)
OVANTU_ENDPOINT(emailPwdLogin, endpoints::emailPwdLogin)
OVANTU_ENDPOINT(emailCodeResetPwd, endpoints::emailCodeResetPwd)
OVANTU_ENDPOINT(destroyUser, endpoints::destroyUser)
OVANTU_ENDPOINT(updateUserInfo, endpoints::updateUserInfo)
OVANTU_ENDPOINT(getOssTicker, endpoints::ossTicket)

#undef OVANTU_ENDPOINT

void ApiRepository::isLogin(QObject* context, ReplyHandler onReply, FailureHandler onFailure)
{
    // Json::object() is sent as {}, whereas a default-constructed Json would be sent as null.
    m_client.postJson(QLatin1String(endpoints::isLogin), Json::object(), context, std::move(onReply),
                      std::move(onFailure));
}

namespace requestbodies {

// The arguments (2, 1, 10, 1, "") give
// {"createdTm":2,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""}.
Json caseListQuery(std::int64_t createdTm, std::int64_t pageNo, std::int64_t pageSize, std::int64_t dataType,
                   const std::string& wenShi, bool isExport)
{
    Json body = Json::object();
    if (isExport)
        body["isExport"] = 1;
    body["createdTm"] = createdTm;
    body["pageNo"] = pageNo;
    body["pageSize"] = pageSize;
    body["dataType"] = dataType;
    body["wenShi"] = wenShi;
    return body;
}

Json caseById(std::int64_t caseId)
{
    // A braced list of string-and-value pairs becomes an object: id 7 gives {"caseId":7}.
    return Json{{"caseId", caseId}};
}

Json insertCase(std::int64_t dataType, const std::string& wenShi, const std::string& duanYu,
                const std::optional<Json>& caseInfo)
{
    Json body = Json::object();
    body["dataType"] = dataType;
    body["wenShi"] = wenShi;
    body["duanYu"] = duanYu;
    // An unset optional leaves the key out, while a Json null inside it would be sent as null.
    if (caseInfo)
        body["caseInfo"] = *caseInfo;
    return body;
}

Json updateCase(std::int64_t caseId, const std::string& wenShi, const std::string& duanYu)
{
    Json body = Json::object();
    body["caseId"] = caseId;
    body["wenShi"] = wenShi;
    body["duanYu"] = duanYu;
    return body;
}

Json deleteCaseBatch(const std::vector<std::int64_t>& caseIds)
{
    Json body = Json::object();
    // An empty vector is sent as [], not left out.
    body["caseIds"] = caseIds;
    return body;
}

Json emailRegister(const std::string& password, const std::string& email, const std::string& emailCode)
{
    Json body = Json::object();
    body["flag"] = 1;
    body["password"] = password;
    body["email"] = email;
    body["emailCode"] = emailCode;
    return body;
}

Json sendEmailCode(const std::string& email, int optType)
{
    Json body = Json::object();
    body["email"] = email;
    body["emailEn"] = encryptCredential(QString::fromStdString(email)).toStdString();
    body["optType"] = optType;
    return body;
}

Json emailLogin(const std::string& password, const std::string& email)
{
    Json body = Json::object();
    body["password"] = password;
    body["email"] = email;
    return body;
}

Json emailResetPassword(const std::string& password, const std::string& email, const std::string& emailCode)
{
    // Shares the registration body, flag included, so a key changed there changes here too.
    Json body = emailRegister(password, email, emailCode);
    return body;
}

Json destroyUser(const std::string& typedConfirmation)
{
    // The confirmation travels under the emailCode key: "确认注销" is sent as "确认注销账号".
    return Json{{"emailCode", typedConfirmation + "账号"}};
}

Json updateAvatar(const std::string& address)
{
    return Json{{"avatar", address}};
}

Json ossTicket()
{
    Json body = Json::object();
    body["dir"] = "user/avatar/";
    body["size"] = 1;
    body["type"] = 1;
    return body;
}

} // namespace requestbodies
} // namespace ovantu
