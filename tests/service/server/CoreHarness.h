/*
 * Drives ServiceCore directly in the test's own process, without network or server program. All
 * calls funnel through request, which builds a ServiceRequest and hands it to the core; post adds
 * the JSON parsing, and the named helpers add paths and bodies. Codes are not returned by the
 * service call but picked from the captured log, so sendCode has to precede codeFromLog and
 * registerUser. The helper account runs that whole chain and yields the token that insert and list
 * take.
 */
#pragma once

#include "service/CredentialCipher.h"
#include "service/server/ServiceCore.h"
#include "service/server/ServiceStore.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace ovantu::server::testing {

using Json = nlohmann::ordered_json;

// The client side (cipherOf) and the core's settings must use the same key, or emailEn couldn't be
// deciphered. Its 16 characters make a valid AES key length, so a replacement needs a valid length
// too.
inline constexpr auto kKey = "2718281828459045";

// `email` enciphered as the client sends it in `emailEn`.
inline QString cipherOf(const QString& email)
{
    return QString::fromLatin1(aesEcbEncrypt(email.toUtf8(), kKey)->toBase64());
}

// The core over a store in a temporary folder, with a clock the test moves
// and the log kept as lines. Few PBKDF2 iterations keep the tests quick.
class CoreHarness {
public:
    CoreHarness()
    {
        // The store is opened and the settings are filled before the core receives them.
        store.open(dir.filePath(QStringLiteral("service.sqlite")));
        settings.credentialKey = kKey;
        settings.passwordIterations = 1000;
        // Both callbacks capture this, so the harness must stay where it was built. The clock
        // reads now on each call, so a test that changes now moves the core's time at once.
        core = std::make_unique<ServiceCore>(store, settings, [this](const QString& line) { log.append(line); },
                                             [this] { return now; });
    }

    ServiceResponse request(const QByteArray& method, const QString& path, const QByteArray& body,
                            const QString& token = {}, QList<QPair<QByteArray, QByteArray>> headers = {})
    {
        ServiceRequest in;
        in.method = method;
        in.path = path;
        in.body = body;
        in.headers = std::move(headers);
        // Null and empty differ here: the default token sends no Authorization header, while an
        // empty but non-null string sends an empty one.
        if (!token.isNull())
            in.headers.append({"Authorization", token.toUtf8()});
        return core->handle(in);
    }

    // The envelope of a JSON POST.
    Json post(const QString& path, const QByteArray& body, const QString& token = {})
    {
        const ServiceResponse out = request("POST", path, body, token);
        // A failed status replaces the envelope, so a 404 comes back as {"httpStatus":404} and its
        // body is never parsed.
        if (out.httpStatus != 200)
            return Json{{"httpStatus", out.httpStatus}};
        return Json::parse(out.body.toStdString());
    }
    Json post(const QString& path, const Json& body, const QString& token = {})
    {
        // The bytes overload stays available for bodies that aren't valid JSON.
        return post(path, QByteArray::fromStdString(body.dump()), token);
    }

    // The code of the last log line that names `email`.
    QString codeFromLog(const QString& email) const
    {
        // Escaping makes the dots of the address match only dots. The code must be exactly four
        // digits at the end of the line.
        const QRegularExpression pattern(QStringLiteral("e-mail code for %1 \\(.*\\): (\\d{4})$")
                                             .arg(QRegularExpression::escape(email)));
        // Searching from the end finds the newest code when several were sent to one address;
        // without a match the result is a null string.
        for (auto it = log.crbegin(); it != log.crend(); ++it) {
            const auto match = pattern.match(*it);
            if (match.hasMatch())
                return match.captured(1);
        }
        return {};
    }

    Json sendCode(const QString& email, int optType)
    {
        // The address goes out twice, plain and enciphered.
        return post(QStringLiteral("/userCenter/sendEmailCode"),
                    Json{{"email", email.toStdString()}, {"emailEn", cipherOf(email).toStdString()}, {"optType", optType}});
    }

    Json registerUser(const QString& email, const QString& password, const QString& code)
    {
        return post(QStringLiteral("/userCenter/emailCodePwdReg"),
                    Json{{"flag", 1}, {"password", password.toStdString()}, {"email", email.toStdString()},
                         {"emailCode", code.toStdString()}});
    }

    Json login(const QString& email, const QString& password)
    {
        return post(QStringLiteral("/userCenter/emailPwdLogin"),
                    Json{{"password", password.toStdString()}, {"email", email.toStdString()}});
    }

    // Registers (code from the log) and logs in; the session token.
    QString account(const QString& email, const QString& password = QStringLiteral("abc123"))
    {
        // The order is fixed: the code must be in the log before it is read, and the account must
        // exist before the login.
        sendCode(email, 1);
        registerUser(email, password, codeFromLog(email));
        const Json reply = login(email, password);
        return QString::fromStdString(reply["data"]["token"].get<std::string>());
    }

    std::int64_t insert(const QString& token, int dataType, const std::string& wenShi,
                        const Json& caseInfo = Json::object())
    {
        Json body{{"dataType", dataType}, {"wenShi", wenShi}, {"duanYu", "断"}, {"caseInfo", caseInfo}};
        // An answer without a number in data makes get throw, so a refused insert can't pass as an
        // id.
        return post(QStringLiteral("/tessorCase/insertTessorCase"), body, token)["data"].get<std::int64_t>();
    }

    Json list(const QString& token, int dataType, int pageNo = 1, int pageSize = 10, const std::string& search = "",
              int createdTm = 1)
    {
        return post(QStringLiteral("/tessorCase/getTessorCaseList"),
                    Json{{"createdTm", createdTm}, {"pageNo", pageNo}, {"pageSize", pageSize}, {"dataType", dataType},
                         {"wenShi", search}},
                    token);
    }

    QTemporaryDir dir;
    ServiceStore store;
    ServiceSettings settings;
    // A fixed start keeps times reproducible; the clock stands still until a test changes it.
    std::int64_t now = 1700000000000;
    QStringList log;
    // Declared last so that it is destroyed first, while the store, clock and log that it works
    // with are still alive.
    std::unique_ptr<ServiceCore> core;
};

} // namespace ovantu::server::testing
