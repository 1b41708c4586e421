/*
 * Answers the requests of the account and case service: registration, log-in, avatar tickets, case
 * storage and avatar objects. A request enters at handle, which runs dispatch inside guarded;
 * dispatch picks a route, whose handler reads its fields, uses the store through Context and
 * returns an envelope. A refusal is thrown as a Refusal and becomes an envelope in guarded. A
 * log-in leaves a PendingCheck instead, and its answer is made once the password check has called
 * back. Upload and download answer with plain HTTP statuses. finish logs each outcome and then
 * hands it to the caller.
 */
#include "service/server/ServiceCore.h"

#include "base/JsonDepth.h"
#include "service/records/AccountRules.h"
#include "service/records/ServiceRecords.h"
#include "service/server/Multipart.h"
#include "service/server/ServerCrypto.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <limits>
#include <string_view>
#include <set>

namespace ovantu::server {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kCodeDigits = 4; // the code fields of the pages take four digits
constexpr int kMaxCodeAttempts = 5; // wrong tries that spend one code
// Guessing a four-digit code is bounded per address and purpose: one send a
// minute and five an hour, and ten wrong codes within a day (however many
// codes were sent) lock the address's codes for a day.
constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kResendIntervalMs = kMinute;
constexpr int kMaxSendsPerHour = 5;
constexpr int kMaxFailuresPerDay = 10;
constexpr std::int64_t kLockMs = kDay;
// Wrong passwords per address: a few free, then a wait that doubles with each
// further one. Anyone who knows an address can run into the bound, so it never
// shuts the owner out for longer than a few minutes.
constexpr int kFreeWrongPasswords = 5;
constexpr std::int64_t kFirstPasswordWaitMs = 1000;
constexpr std::int64_t kMaxPasswordWaitMs = 5 * kMinute;
// A count of wrong passwords with none for this long starts again from zero.
constexpr std::int64_t kPasswordCountForgottenMs = kHour;
constexpr std::size_t kMaxConcurrentChecks = 16; // password checks under way, all addresses together
constexpr int kMaxJsonDepth = 64;
constexpr std::int64_t kMaxPageSize = 100000; // the export asks for every case in one page
constexpr int kMaxAvatarLength = 2048;
// The optType values sendEmailCode accepts. Codes and their guards are kept per address and
// purpose, so a code sent for registration does not serve a password reset.
constexpr int kPurposeRegister = 1;
constexpr int kPurposeReset = 3;
// destroyUser expects this text in its emailCode field, where other routes expect a code.
constexpr auto kDestroyConfirmation = "确认注销账号";
constexpr auto kObjectPrefix = "/oss";
constexpr auto kDefaultStyle = "?style=avatar";

// A refusal: the envelope's code and msg.
struct Refusal {
    int code;
    QString msg;
};

// Throws, so a handler stops at once and needs no error return. Refusal is no std::exception;
// guarded has its own catch for it, and code that calls this outside guarded would let it escape.
[[noreturn]] void refuse(int code, const QString& msg)
{
    throw Refusal{code, msg};
}

QByteArray envelope(int code, const QString& msg, const Json& data = nullptr)
{
    Json body = Json::object();
    body["msg"] = msg.toStdString();
    body["code"] = code;
    body["succeed"] = code == 200;
    body["data"] = data;
    return QByteArray::fromStdString(body.dump());
}

// Leaves httpStatus at its default, so a client has to read the envelope's code to tell a refusal
// from a success.
ServiceResponse jsonResponse(int code, const QString& msg, const Json& data = nullptr)
{
    ServiceResponse response;
    response.body = envelope(code, msg, data);
    response.envelopeCode = code;
    return response;
}

ServiceResponse plainResponse(int httpStatus, const QByteArray& text)
{
    ServiceResponse response;
    response.httpStatus = httpStatus;
    response.contentType = "text/plain; charset=utf-8";
    response.body = text;
    return response;
}

Json parseBody(const QByteArray& body, qsizetype maxBytes)
{
    if (body.size() > maxBytes)
        refuse(ServiceCore::kTooLarge, QStringLiteral("请求内容过大"));
    // Measured on the raw bytes, before a tree is built. Values from the body are later written
    // out again with dump(), which recurses once per level, so the depth has to be bounded up
    // front.
    if (jsonNestingDepth(body.constData(), static_cast<std::size_t>(body.size())) > kMaxJsonDepth)
        refuse(ServiceCore::kBadRequest, QStringLiteral("请求内容嵌套过深"));
    Json parsed;
    try {
        parsed = Json::parse(body.constData(), body.constData() + body.size());
    } catch (const Json::exception&) {
        refuse(ServiceCore::kBadRequest, QStringLiteral("请求内容不是有效的JSON"));
    }
    if (!parsed.is_object())
        refuse(ServiceCore::kBadRequest, QStringLiteral("请求内容必须是JSON对象"));
    return parsed;
}

QString keyName(const char* key)
{
    return QString::fromLatin1(key);
}

// An explicit null counts as missing. The result refers into `body`, so it must not be kept longer
// than the body itself.
const Json& field(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        refuse(ServiceCore::kBadRequest, QStringLiteral("缺少参数%1").arg(keyName(key)));
    return *it;
}

// Refuses 5.0 and "5" as well as text, since only integer literals pass. The parser keeps large
// positive numbers as unsigned: 9223372036854775808 would turn negative in the conversion, so
// values above the signed maximum are refused first.
std::int64_t intField(const Json& body, const char* key)
{
    const Json& value = field(body, key);
    if (value.is_number_integer()
        && !(value.is_number_unsigned()
             && value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
        return value.get<std::int64_t>();
    refuse(ServiceCore::kBadRequest, QStringLiteral("参数%1必须是整数").arg(keyName(key)));
}

// UTF-8 to text exactly as sent: QString::fromUtf8 drops a leading U+FEFF.
QString exactText(const std::string& utf8)
{
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    std::string_view rest = utf8;
    QString text;
    // Takes off every leading mark, not just one, because fromUtf8 would drop the next. Two marks
    // followed by "a" give a text of three characters.
    while (rest.substr(0, kBom.size()) == kBom) {
        text.append(QChar(0xFEFF));
        rest.remove_prefix(kBom.size());
    }
    return text + QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));
}

QString textField(const Json& body, const char* key)
{
    const Json& value = field(body, key);
    if (!value.is_string())
        refuse(ServiceCore::kBadRequest, QStringLiteral("参数%1必须是文本").arg(keyName(key)));
    return exactText(value.get<std::string>());
}

// The compact JSON text of an optional value; empty when absent or null.
QByteArray optionalJson(const Json& body, const char* key)
{
    // Empty bytes stand for both absent and null, and storedJson turns them back into null. Other
    // values are kept as text and come back as the same JSON.
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return {};
    return QByteArray::fromStdString(it->dump());
}

Json storedJson(const QByteArray& text)
{
    if (text.isEmpty())
        return nullptr;
    // Written by this service from a parsed value, so it parses again.
    return Json::parse(text.constData(), text.constData() + text.size());
}

QString validEmail(const Json& body)
{
    const QString email = textField(body, "email").trimmed();
    if (!isValidEmail(email.toStdString()))
        refuse(ServiceCore::kBadRequest, QStringLiteral("邮箱格式不正确"));
    return email;
}

// Not trimmed, unlike the e-mail address: spaces at either end are part of the password.
QString validPassword(const Json& body)
{
    const QString password = textField(body, "password");
    if (!isValidPassword(password.toStdString()))
        refuse(ServiceCore::kBadRequest, QStringLiteral("密码格式不正确"));
    return password;
}

// "N秒" below a minute, else whole minutes rounded up: "N分钟".
QString waitText(std::int64_t ms)
{
    // Rounds up, so the text never names a wait that is too short: 1500 ms gives 2 seconds, 59,001
    // ms becomes 60 seconds and so one minute, and 61 seconds gives two minutes.
    const std::int64_t seconds = std::max<std::int64_t>(1, (ms + 999) / 1000);
    if (seconds < 60)
        return QStringLiteral("%1秒").arg(seconds);
    return QStringLiteral("%1分钟").arg((seconds + 59) / 60);
}

QString purposeName(int purpose)
{
    return purpose == kPurposeRegister ? QStringLiteral("register") : QStringLiteral("password reset");
}

Json userJson(const StoredUser& user, const QString& token)
{
    UserInfo info;
    info.userId = user.userId;
    info.userName = user.email.toStdString();
    info.nickName = user.nickName.toStdString();
    info.avatar = user.avatar.toStdString();
    info.token = token.toStdString();
    return info.toJson();
}

Json caseJson(const StoredCase& stored, std::int64_t pageNo, std::int64_t pageSize)
{
    CaseRecord record;
    record.pageNo = pageNo;
    record.pageSize = pageSize;
    record.caseId = stored.caseId;
    record.userId = stored.userId;
    record.dataType = stored.dataType;
    record.wenShi = stored.wenShi.toStdString();
    record.duanYu = stored.duanYu.toStdString();
    record.viewInfo = storedJson(stored.viewInfo);
    record.caseInfo = storedJson(stored.caseInfo);
    record.createdTm = stored.createdTm;
    record.updatedTm = stored.updatedTm;
    record.isFlag = storedJson(stored.isFlag);
    return record.toJson();
}

// Image formats an avatar may have, by their leading bytes.
QByteArray imageType(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "image/png";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "image/gif";
    // Bytes 4 to 7 hold the RIFF length and differ from file to file, so the format name is looked
    // for at byte 8.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "image/webp";
    if (bytes.startsWith("BM"))
        return "image/bmp";
    return {};
}

} // namespace

// Header names are compared without regard to case, and the first match wins. The pointer refers
// into `headers` and is valid only as long as the request; nullptr means the header is absent.
const QByteArray* ServiceRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    }
    return nullptr;
}

// What a log-in leaves behind while its password is checked: the two texts to compare and the step
// that makes the answer. `then` may refuse by throwing, because handle runs it inside guarded.
struct ServiceCore::PendingCheck {
    QString password;
    QString stored;
    QString address; // the key in m_checking
    std::function<ServiceResponse(bool matches)> then;
};

// What a handler works with during one request. `now` is read once, so that all time checks of a
// handler agree. The references point at objects of the running handle call, so a step that runs
// later must not capture a Context.
struct ServiceCore::Context {
    ServiceCore& core;
    const ServiceRequest& request;
    std::int64_t now;
    std::optional<PendingCheck>& pending;

    ServiceStore& store() { return core.m_store; }

    // The user of the request's token.
    std::int64_t authenticate()
    {
        // The whole trimmed header value is the token, with no scheme word before it. The store is
        // asked for its hash, which must be built exactly as the log-in built it when it saved the
        // token.
        const QByteArray* token = request.header("Authorization");
        if (!token || token->trimmed().isEmpty())
            refuse(401, QStringLiteral("请先登录"));
        const auto user = store().userOfToken(sha256Hex(QString::fromUtf8(token->trimmed())), now);
        if (!user)
            refuse(401, QStringLiteral("登录已失效，请重新登录"));
        return *user;
    }

    // A case of `userId`, refused when missing or someone else's.
    StoredCase ownCase(std::int64_t caseId, std::int64_t userId)
    {
        auto stored = store().caseById(caseId);
        if (!stored)
            refuse(kNotFound, QStringLiteral("案例不存在"));
        if (stored->userId != userId)
            refuse(kForbidden, QStringLiteral("无权访问该案例"));
        return *stored;
    }

    [[noreturn]] static void refuseLocked()
    {
        refuse(kTooManyAttempts, QStringLiteral("验证码错误次数过多，请24小时后再试"));
    }

    // Refuses a send while the address is locked or sent to too recently or
    // too often; otherwise counts the send.
    void admitSend(const QString& email, int purpose)
    {
        // The checks run before anything is written, so a refused send neither counts nor
        // lengthens the wait.
        CodeGuard guard = store().codeGuard(email, purpose);
        if (guard.lockedUntilMs > now)
            refuseLocked();
        if (guard.lastSentMs > 0 && now - guard.lastSentMs < kResendIntervalMs)
            refuse(kTooManyAttempts, QStringLiteral("验证码发送过于频繁，请一分钟后再试"));
        // A fixed window that starts with its first send, not a sliding one. With sends at minutes
        // 0, 1, 2, 3 and 4, a sixth at minute 30 is refused; at minute 60 the window starts anew
        // and the count becomes 1.
        if (now - guard.sendsSinceMs >= kHour) {
            guard.sendsSinceMs = now;
            guard.sends = 0;
        }
        if (guard.sends >= kMaxSendsPerHour)
            refuse(kTooManyAttempts, QStringLiteral("验证码发送次数过多，请一小时后再试"));
        ++guard.sends;
        guard.lastSentMs = now;
        store().saveCodeGuard(email, purpose, guard);
    }

    // Consumes nothing; a wrong code counts against the stored one and against
    // the address, whose count a new code does not reset.
    void checkCode(const QString& email, int purpose, const QString& code)
    {
        if (code.isEmpty())
            refuse(kBadRequest, QStringLiteral("验证码不能为空"));
        CodeGuard guard = store().codeGuard(email, purpose);
        if (guard.lockedUntilMs > now)
            refuseLocked();
        const auto stored = store().codeFor(email, purpose);
        if (!stored || stored->expiresMs <= now)
            refuse(kBadRequest, QStringLiteral("验证码已失效，请重新获取"));
        // The fifth wrong try is still answered as a wrong code. The try after it finds the count
        // at five, removes the code and is refused even if it is right.
        if (stored->failedAttempts >= kMaxCodeAttempts) {
            store().deleteCode(email, purpose);
            refuse(kTooManyAttempts, QStringLiteral("验证码错误次数过多，请重新获取"));
        }
        if (!constantTimeEquals(stored->code.toUtf8(), code.toUtf8())) {
            // This window also starts with its first failure. Since kLockMs is as long as the
            // window, the window is over whenever a lock ends, and the next wrong code counts as
            // the first. A shorter lock would let that one code lock the address again.
            if (now - guard.failuresSinceMs >= kDay) {
                guard.failuresSinceMs = now;
                guard.failures = 0;
            }
            ++guard.failures;
            // The code's own count, the address's count and a possible lock are written together.
            // The refusal is thrown only after the transaction has returned, so it cannot
            // interrupt these writes.
            store().transaction([&] {
                store().countFailedAttempt(email, purpose);
                if (guard.failures >= kMaxFailuresPerDay) {
                    guard.lockedUntilMs = now + kLockMs;
                    store().deleteCode(email, purpose);
                    core.m_log(QStringLiteral("e-mail codes for %1 (%2) locked after %3 wrong codes")
                                   .arg(email, purposeName(purpose))
                                   .arg(guard.failures));
                }
                store().saveCodeGuard(email, purpose, guard);
            });
            refuse(kBadRequest, QStringLiteral("验证码不正确"));
        }
        // A right code clears the address's count, but the code itself stays. Callers delete it in
        // the transaction that makes use of it.
        if (guard.failures > 0) {
            guard.failures = 0;
            store().saveCodeGuard(email, purpose, guard);
        }
    }

    // Refuses a log-in while the address waits after wrong passwords.
    void admitPasswordTry(const QString& email)
    {
        // Only reads, so tries made during the wait do not lengthen it.
        const PasswordGuard guard = store().passwordGuard(email);
        if (guard.lockedUntilMs > now)
            refuse(kTooManyAttempts,
                   QStringLiteral("密码错误次数过多，请%1后再试").arg(waitText(guard.lockedUntilMs - now)));
    }

    // Counts a wrong password of the address and refuses the log-in, naming
    // the wait that now applies.
    [[noreturn]] static void refuseWrongPassword(ServiceCore& core, const QString& email, std::int64_t now)
    {
        PasswordGuard guard = core.m_store.passwordGuard(email);
        // The longest wait, five minutes, is well below this hour. Waiting out a lock therefore
        // does not reset the count, and the next wrong password waits longer.
        if (now - guard.lastFailureMs >= kPasswordCountForgottenMs)
            guard = {};
        ++guard.failures;
        guard.lastFailureMs = now;
        if (guard.failures <= kFreeWrongPasswords) {
            core.m_store.savePasswordGuard(email, guard);
            refuse(kBadRequest, QStringLiteral("邮箱或密码错误"));
        }
        // The sixth wrong password waits 1 s, the seventh 2 s and the fourteenth 256 s; the
        // fifteenth would wait 512 s and is held at 300 s. Capping the shift at 20 keeps the
        // product within 64 bits however high the count climbs.
        const int doublings = std::min(guard.failures - kFreeWrongPasswords - 1, 20); // [0, 20]
        const std::int64_t wait = std::min(kFirstPasswordWaitMs << doublings, kMaxPasswordWaitMs);
        guard.lockedUntilMs = now + wait;
        core.m_store.savePasswordGuard(email, guard);
        core.m_log(QStringLiteral("log-ins of %1 wait %2 ms after %3 wrong passwords")
                       .arg(email)
                       .arg(wait)
                       .arg(guard.failures));
        refuse(kBadRequest, QStringLiteral("邮箱或密码错误，请%1后再试").arg(waitText(wait)));
    }

    // A setting of zero or less means the default of ServerCrypto. Hashes made under another
    // setting stay valid, as each carries its own count.
    QString hash(const QString& password) const
    {
        return core.m_settings.passwordIterations > 0 ? hashPassword(password, core.m_settings.passwordIterations)
                                                      : hashPassword(password);
    }

    QString objectHost() const
    {
        static const QRegularExpression hostPattern(QStringLiteral("^[A-Za-z0-9.\\-]+(:[0-9]{1,5})?$|^\\[[0-9A-Fa-f:.]+\\](:[0-9]{1,5})?$"));
        const QByteArray* host = request.header("Host");
        const QString base = host && hostPattern.match(QString::fromLatin1(*host)).hasMatch()
                                 ? QStringLiteral("http://") + QString::fromLatin1(*host)
                                 : core.m_settings.fallbackBaseUrl;
        return base + QLatin1String(kObjectPrefix);
    }
};

// Empty functions are replaced by working defaults, because calling an empty std::function throws.
// The default password check calls `done` before it returns. The ticket secret is drawn anew for
// each core, so tickets handed out before a restart fail the signature check in upload.
ServiceCore::ServiceCore(ServiceStore& store, ServiceSettings settings, LogSink log, Clock clock,
                         PasswordCheck passwordCheck)
    : m_store(store)
    , m_settings(std::move(settings))
    , m_log(log ? std::move(log) : [](const QString&) {})
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_passwordCheck(passwordCheck ? std::move(passwordCheck)
                                    : [](const QString& password, const QString& stored,
                                         std::function<void(bool)> done) { done(verifyPassword(password, stored)); })
    , m_ticketSecret(randomBytes(32))
{
}

ServiceResponse ServiceCore::handle(const ServiceRequest& request)
{
    ServiceResponse response;
    bool answered = false;
    handle(request, [&](const ServiceResponse& out) {
        response = out;
        answered = true;
    });
    if (!answered) // a password check that did not answer at once
        return jsonResponse(kInternal, QStringLiteral("服务暂时不可用，请稍后重试"));
    return response;
}

// Answers in one or two stages. `pending` stays empty for every route but the log-in, and the
// answer then goes out before this returns. If it is set, the response of the first stage is
// dropped and `answer` is called from the password check's callback.
void ServiceCore::handle(const ServiceRequest& request, Answer answer)
{
    std::optional<PendingCheck> pending;
    // The database is opened inside guarded too, so a file that is still locked gives a kBusy
    // answer and not an exception to the caller.
    const ServiceResponse response = guarded(request.path, [&] {
        // A file another program held locked at start is opened once the lock is gone.
        const QString opened = m_store.ensureOpen().summary(m_store.path());
        if (!opened.isEmpty())
            m_log(opened);
        return dispatch(request, pending);
    });
    if (!pending) {
        finish(request.method, request.path, response, answer);
        return;
    }
    // Shared, because std::function needs a copyable callback and its copies must refer to one
    // check. Method and path are copied, since the request may be gone when the callback runs.
    auto then = std::make_shared<PendingCheck>(std::move(*pending));
    m_passwordCheck(then->password, then->stored,
                    [this, then, method = request.method, path = request.path, answer](bool matches) {
                        // Frees the address before the outcome is worked out, so even a refusal or
                        // an error leaves it open for the next try. m_checking is used without a
                        // lock, so the check has to call back on the thread that runs handle. The
                        // core must outlive the check.
                        m_checking.erase(then->address);
                        finish(method, path, guarded(path, [&] { return then->then(matches); }), answer);
                    });
}

ServiceResponse ServiceCore::guarded(const QString& path, const std::function<ServiceResponse()>& work)
{
    try {
        return work();
    } catch (const Refusal& refusal) {
        return jsonResponse(refusal.code, refusal.msg);
    } catch (const StoreLocked& locked) {
        m_log(QStringLiteral("could not answer %1: %2").arg(path, QString::fromUtf8(locked.what())));
        return jsonResponse(kBusy, QStringLiteral("案例数据库被其他程序占用，请关闭该程序后重试"));
    } catch (const std::exception& error) {
        m_log(QStringLiteral("error while answering %1: %2").arg(path, QString::fromUtf8(error.what())));
        return jsonResponse(kInternal, QStringLiteral("服务暂时不可用，请稍后重试"));
    }
}

// The path and the codes are logged, not the body. The envelope's code is added because the HTTP
// status alone does not show a refusal.
void ServiceCore::finish(const QByteArray& method, const QString& path, const ServiceResponse& response,
                         const Answer& answer)
{
    QString outcome = QString::number(response.httpStatus);
    if (response.envelopeCode != 0)
        outcome += QStringLiteral(" code %1").arg(response.envelopeCode);
    m_log(QStringLiteral("%1 %2 -> %3").arg(QString::fromLatin1(method), path, outcome));
    answer(response);
}

ServiceResponse ServiceCore::dispatch(const ServiceRequest& request, std::optional<PendingCheck>& pending)
{
    const QString& path = request.path;
    // Object paths come before the table because they carry image data or a key in the path. Other
    // methods on them fall through to the 404 at the end.
    if (path == QLatin1String(kObjectPrefix) && request.method == "POST")
        return upload(request);
    if (path.startsWith(QLatin1String(kObjectPrefix) + QLatin1Char('/')) && request.method == "GET")
        return download(request);

    using Handler = ServiceResponse (*)(Context&, const Json&);
    struct Route {
        const char* path;
        bool readsBody;
        Handler handler;
    };
    // Built once. The handlers capture nothing, which lets them be plain function pointers;
    // whatever belongs to a request reaches them through the Context and the body.
    static const Route routes[] = {
        {"/userCenter/sendEmailCode", true,
         [](Context& c, const Json& body) {
             const QString email = validEmail(body);
             const QString emailEn = textField(body, "emailEn");
             const std::int64_t optType = intField(body, "optType");
             if (optType != kPurposeRegister && optType != kPurposeReset)
                 refuse(kBadRequest, QStringLiteral("参数optType不正确"));
             // emailEn must decipher to the very address given in plain text, letter case
             // included, so a client has to hold the same credential key.
             const auto deciphered = decipherCredential(emailEn, c.core.m_settings.credentialKey);
             if (!deciphered || deciphered->trimmed() != email)
                 refuse(kBadRequest, QStringLiteral("邮箱校验失败"));
             const bool registered = c.store().userByEmail(email).has_value();
             if (optType == kPurposeRegister && registered)
                 refuse(kBadRequest, QStringLiteral("该邮箱已注册"));
             if (optType == kPurposeReset && !registered)
                 refuse(kBadRequest, QStringLiteral("该邮箱未注册"));
             // Comes after the other checks, so a request refused for its content or for the state
             // of the account uses up no send.
             c.admitSend(email, static_cast<int>(optType));
             const QString code = randomDigits(kCodeDigits);
             c.store().saveCode(email, static_cast<int>(optType), code, c.now + c.core.m_settings.codeLifetimeMs);
             c.core.m_log(QStringLiteral("e-mail code for %1 (%2): %3")
                              .arg(email, purposeName(static_cast<int>(optType)), code));
             return jsonResponse(200, QStringLiteral("验证码已发送"), 1);
         }},
        {"/userCenter/emailCodePwdReg", true,
         [](Context& c, const Json& body) {
             // Required to be an integer, but its value changes nothing.
             intField(body, "flag");
             const QString password = validPassword(body);
             const QString email = validEmail(body);
             const QString code = textField(body, "emailCode");
             if (c.store().userByEmail(email))
                 refuse(kBadRequest, QStringLiteral("该邮箱已注册"));
             c.checkCode(email, kPurposeRegister, code);
             // Hashed before the transaction opens, so the slow derivation does not hold it open.
             const QString passwordHash = c.hash(password);
             const QString nickName = email.section(QLatin1Char('@'), 0, 0);
             // Account and code change together: the code is spent only if the account is made,
             // and an account made from it leaves no code to use again.
             const StoredUser user = c.store().transaction([&] {
                 const std::int64_t id = c.store().insertUser(email, passwordHash, nickName, c.now);
                 c.store().deleteCode(email, kPurposeRegister);
                 return StoredUser{id, email, passwordHash, nickName, QString()};
             });
             c.core.m_log(QStringLiteral("registered user %1").arg(user.userId));
             // The token is empty, as registering does not log the user in.
             return jsonResponse(200, QStringLiteral("注册成功"), userJson(user, QString()));
         }},
        {"/userCenter/emailPwdLogin", true,
         [](Context& c, const Json& body) {
             // Taken without the format check of registration; here the text only has to match the
             // stored hash.
             const QString password = textField(body, "password");
             const QString email = validEmail(body);
             // Rows that bound nothing any more go first, so that tries for
             // addresses without an account leave none behind for long.
             c.store().prunePasswordGuards(c.now, c.now - kPasswordCountForgottenMs, kFreeWrongPasswords);
             c.admitPasswordTry(email);
             const QString address = email.toLower();
             if (c.core.m_checking.count(address) > 0)
                 refuse(kTooManyAttempts, QStringLiteral("登录尝试过于频繁，请稍后再试"));
             if (c.core.m_checking.size() >= kMaxConcurrentChecks)
                 refuse(kBusy, QStringLiteral("服务繁忙，请稍后重试"));
             const auto user = c.store().userByEmail(email);
             // An unknown address is counted and answered with the same texts as a wrong password.
             if (!user)
                 Context::refuseWrongPassword(c.core, email, c.now);
             // The check (a slow hash) runs apart; the answer follows it.
             c.core.m_checking.insert(address);
             // The later step captures the core and copies of the user and the address, not `c`,
             // which ends with this call.
             ServiceCore* core = &c.core;
             c.pending = PendingCheck{password, user->passwordHash, address, [core, user = *user, email](bool matches) {
                 // Reads the clock again, since the check took time: the wait after a failure and
                 // the token's lifetime both start at its end.
                 const std::int64_t now = core->m_clock();
                 if (!matches)
                     Context::refuseWrongPassword(*core, email, now);
                 const QString token = randomToken();
                 core->m_store.clearPasswordGuard(email);
                 core->m_store.pruneExpired(now);
                 // Only the hash is stored. The token itself leaves with this answer and cannot be
                 // read back later.
                 core->m_store.saveToken(sha256Hex(token), user.userId, now + core->m_settings.tokenLifetimeMs);
                 core->m_log(QStringLiteral("user %1 logged in").arg(user.userId));
                 return jsonResponse(200, QStringLiteral("登录成功"), userJson(user, token));
             }};
             // A placeholder that handle drops, because `pending` is set.
             return ServiceResponse{};
         }},
        {"/userCenter/emailCodeResetPwd", true,
         [](Context& c, const Json& body) {
             intField(body, "flag");
             const QString password = validPassword(body);
             const QString email = validEmail(body);
             const QString code = textField(body, "emailCode");
             const auto user = c.store().userByEmail(email);
             if (!user)
                 refuse(kBadRequest, QStringLiteral("该邮箱未注册"));
             c.checkCode(email, kPurposeReset, code);
             const QString passwordHash = c.hash(password);
             c.store().transaction([&] {
                 c.store().setPasswordHash(user->userId, passwordHash);
                 c.store().deleteCode(email, kPurposeReset);
                 // Whoever held a session under the old password loses it.
                 c.store().deleteTokensOf(user->userId);
             });
             c.core.m_log(QStringLiteral("user %1 reset the password; every session ended").arg(user->userId));
             return jsonResponse(200, QStringLiteral("密码重置成功"), 1);
         }},
        {"/userCenter/isLogin", false,
         [](Context& c, const Json&) {
             // Only the possible refusal matters here; the user id is not needed.
             c.authenticate();
             return jsonResponse(200, QStringLiteral("已登录"), 1);
         }},
        {"/userCenter/destroyUser", true,
         [](Context& c, const Json& body) {
             const std::int64_t userId = c.authenticate();
             if (textField(body, "emailCode") != QString::fromUtf8(kDestroyConfirmation))
                 refuse(kBadRequest, QStringLiteral("确认文字不正确"));
             c.store().transaction([&] { c.store().deleteUser(userId); });
             c.core.m_log(QStringLiteral("user %1 deleted the account and its cases").arg(userId));
             return jsonResponse(200, QStringLiteral("账号已注销"), 1);
         }},
        {"/userCenter/updateUserInfo", true,
         [](Context& c, const Json& body) {
             const std::int64_t userId = c.authenticate();
             const QString avatar = textField(body, "avatar");
             if (avatar.size() > kMaxAvatarLength)
                 refuse(kBadRequest, QStringLiteral("头像地址过长"));
             c.store().setAvatar(userId, avatar);
             return jsonResponse(200, QStringLiteral("操作成功"), 1);
         }},
        {"/config/getOssTicker", true,
         [](Context& c, const Json& body) {
             const std::int64_t userId = c.authenticate();
             // One to eight names, each closed by a slash, such as "avatar/u1/". A leading slash
             // or a dot does not match. upload puts the object name together from this text.
             static const QRegularExpression dirPattern(QStringLiteral("^([A-Za-z0-9_-]+/){1,8}$"));
             const QString dir = textField(body, "dir");
             if (!dirPattern.match(dir).hasMatch())
                 refuse(kBadRequest, QStringLiteral("参数dir不正确"));
             // The number of object keys wanted, not a size in bytes.
             const std::int64_t size = intField(body, "size");
             if (size < 1 || size > 10)
                 refuse(kBadRequest, QStringLiteral("参数size不正确"));
             intField(body, "type");
             const std::int64_t expires = c.now + c.core.m_settings.ticketLifetimeMs;
             OssTicket ticket;
             // The ticket is not stored. The policy carries what upload needs to know later, the
             // user included, because an upload brings no log-in token.
             Json policy = Json::object();
             policy["expiration"] = expires;
             policy["userId"] = userId;
             policy["dir"] = dir.toStdString();
             policy["keys"] = Json::array();
             for (std::int64_t i = 0; i < size; ++i) {
                 // Each key is 32 hex digits without an extension; upload expects ".jpg" after it.
                 ticket.keys.push_back(randomBytes(16).toHex().toStdString());
                 policy["keys"].push_back(ticket.keys.back());
             }
             const QByteArray policyText = QByteArray::fromStdString(policy.dump()).toBase64();
             ticket.accessId = "ovantu-local";
             ticket.policy = policyText.toStdString();
             // Signed over the Base64 text, not over the JSON inside it. upload computes the
             // signature from the policy field as it arrives, so both places must change together.
             ticket.signature = hmacSha256(c.core.m_ticketSecret, policyText).toBase64().toStdString();
             ticket.host = c.objectHost().toStdString();
             // Seconds here, while the policy's "expiration" holds milliseconds, the unit upload
             // compares with its clock.
             ticket.expire = std::to_string(expires / 1000);
             ticket.bucket = "ovantu-avatar";
             ticket.dir = dir.toStdString();
             ticket.defaultStyle = kDefaultStyle;
             return jsonResponse(200, QStringLiteral("操作成功"), ticket.toJson());
         }},
        {"/tessorCase/insertTessorCase", true,
         [](Context& c, const Json& body) {
             StoredCase stored;
             stored.userId = c.authenticate();
             stored.dataType = intField(body, "dataType");
             if (stored.dataType < 0 || stored.dataType > 6)
                 refuse(kBadRequest, QStringLiteral("案例类型不正确"));
             stored.wenShi = textField(body, "wenShi");
             stored.duanYu = textField(body, "duanYu");
             stored.caseInfo = optionalJson(body, "caseInfo");
             stored.viewInfo = optionalJson(body, "viewInfo");
             // An absent isFlag is stored as 1, whereas an explicit null is stored as empty and
             // read back as null.
             stored.isFlag = body.contains("isFlag") ? optionalJson(body, "isFlag") : QByteArray("1");
             stored.createdTm = c.now;
             stored.updatedTm = c.now;
             const std::int64_t caseId = c.store().insertCase(stored);
             return jsonResponse(200, QStringLiteral("保存成功"), caseId);
         }},
        {"/tessorCase/updateTessorCase", true,
         [](Context& c, const Json& body) {
             const std::int64_t userId = c.authenticate();
             const std::int64_t caseId = intField(body, "caseId");
             const QString wenShi = textField(body, "wenShi");
             const QString duanYu = textField(body, "duanYu");
             StoredCase stored = c.ownCase(caseId, userId);
             stored.wenShi = wenShi;
             stored.duanYu = duanYu;
             // An absent field keeps the stored value, while an explicit null clears it. caseInfo
             // and createdTm are not changed by this route.
             if (body.contains("viewInfo"))
                 stored.viewInfo = optionalJson(body, "viewInfo");
             if (body.contains("isFlag"))
                 stored.isFlag = optionalJson(body, "isFlag");
             stored.updatedTm = c.now;
             c.store().updateCase(stored);
             return jsonResponse(200, QStringLiteral("保存成功"), 1);
         }},
        {"/tessorCase/getTessorCaseById", true,
         [](Context& c, const Json& body) {
             const std::int64_t userId = c.authenticate();
             const StoredCase stored = c.ownCase(intField(body, "caseId"), userId);
             // A case record carries paging fields; a single case gets the fixed values 1 and 10.
             return jsonResponse(200, QStringLiteral("操作成功"), caseJson(stored, 1, 10));
         }},
        {"/tessorCase/getTessorCaseList", true,
         [](Context& c, const Json& body) {
             CaseQuery query;
             query.userId = c.authenticate();
             // May be left out, but must be an integer if sent; its value changes nothing.
             if (body.contains("isExport"))
                 intField(body, "isExport");
             // Required, but every value lists the newest first: the client sends 2
             // until a login in its run, and a start with a stored login must not
             // show the oldest cases first.
             intField(body, "createdTm");
             const std::int64_t pageNo = intField(body, "pageNo");
             const std::int64_t pageSize = intField(body, "pageSize");
             query.dataType = intField(body, "dataType");
             query.search = textField(body, "wenShi");
             // The database's text matching stops at U+0000, so such a search would match every case.
             if (query.search.contains(QChar(0)))
                 refuse(kBadRequest, QStringLiteral("搜索内容不能包含空字符"));
             if (pageNo < 1)
                 refuse(kBadRequest, QStringLiteral("参数pageNo不正确"));
             if (pageSize < 1 || pageSize > kMaxPageSize)
                 refuse(kBadRequest, QStringLiteral("参数pageSize不正确"));
             query.newestFirst = true;
             query.limit = pageSize;
             const std::int64_t total = c.store().countCases(query);
             CasePage page;
             page.pageNo = pageNo;
             page.rowCntPerPage = pageSize;
             page.totalRowCount = total;
             // Rounds up: 25 cases at 10 a page make 3 pages, and no cases make 0.
             page.totalPage = (total + pageSize - 1) / pageSize;
             page.order = Json{{"createdTm", query.newestFirst ? "desc" : "asc"}};
             page.condition = Json{{"dataType", query.dataType}, {"wenShi", query.search.toStdString()}};
             Json json = page.toJson();
             // Also keeps the product below from overflowing, since (pageNo - 1) * pageSize can
             // then be no more than total. With 25 cases at 10 a page, page 3 starts at offset 20
             // and page 4 is not queried.
             if (pageNo - 1 <= total / pageSize) { // beyond the last page the list stays empty
                 query.offset = (pageNo - 1) * pageSize;
                 for (const StoredCase& stored : c.store().listCases(query))
                     json["list"].push_back(caseJson(stored, pageNo, pageSize));
             }
             return jsonResponse(200, QStringLiteral("操作成功"), json);
         }},
        {"/tessorCase/deleteTessorCaseBatch", true,
         [](Context& c, const Json& body) {
             const std::int64_t userId = c.authenticate();
             const Json& list = field(body, "caseIds");
             if (!list.is_array())
                 refuse(kBadRequest, QStringLiteral("参数caseIds必须是整数列表"));
             // Duplicates fall away, so 5, 3, 5 becomes 3, 5.
             std::set<std::int64_t> unique;
             for (const Json& id : list) {
                 if (!id.is_number_integer() || (id.is_number_unsigned() && id.get<std::uint64_t>() > INT64_MAX))
                     refuse(kBadRequest, QStringLiteral("参数caseIds必须是整数列表"));
                 unique.insert(id.get<std::int64_t>());
             }
             const std::vector<std::int64_t> ids(unique.begin(), unique.end());
             // Owners are checked in the same transaction as the deletion and ahead of it, so one
             // case of another user refuses the whole batch before any is deleted.
             const int deleted = c.store().transaction([&] {
                 for (const auto& [caseId, owner] : c.store().ownersOf(ids)) {
                     if (owner != userId)
                         refuse(kForbidden, QStringLiteral("无权删除他人的案例"));
                 }
                 return c.store().deleteCases(userId, ids);
             });
             return jsonResponse(200, QStringLiteral("删除成功"), deleted);
         }},
    };

    for (const Route& route : routes) {
        if (path != QLatin1String(route.path))
            continue;
        // Decided before the body is parsed. An unknown path gets 404 whatever its method.
        if (request.method != "POST") {
            ServiceResponse response = plainResponse(405, "method not allowed");
            response.headers.append(qMakePair(QByteArray("Allow"), QByteArray("POST")));
            return response;
        }
        Context context{*this, request, m_clock(), pending};
        // A malformed body is refused before the handler looks at the token. For a route that
        // reads no body, whatever was sent is ignored.
        const Json body = route.readsBody ? parseBody(request.body, m_settings.maxJsonBytes) : Json::object();
        return route.handler(context, body);
    }
    return plainResponse(404, "not found");
}

ServiceResponse ServiceCore::upload(const ServiceRequest& request)
{
    // Answers in the manner of an object store: an HTTP status and a short text.
    if (request.body.size() > m_settings.maxUploadBytes + kUploadFormAllowance)
        return plainResponse(413, "the upload is too large");
    const QByteArray* contentType = request.header("Content-Type");
    const auto fields = parseMultipart(request.body, multipartBoundary(contentType ? *contentType : QByteArray()));
    if (!fields)
        return plainResponse(400, "the body must be multipart/form-data");
    // With repeated names the first field wins, so the value that is checked is also the one that
    // is stored. The pointers refer into `fields`.
    auto value = [&](const QByteArray& name) -> const FormField* {
        for (const FormField& f : *fields) {
            if (f.name == name)
                return &f;
        }
        return nullptr;
    };
    const FormField* key = value("key");
    const FormField* policy = value("policy");
    const FormField* signature = value("signature");
    const FormField* file = value("file");
    if (!key || !policy || !signature || !file)
        return plainResponse(400, "key, policy, signature and file are required");
    // The signature is checked before the policy is decoded, so the terms read below are those
    // getOssTicker wrote with this core's secret.
    const QByteArray expected = hmacSha256(m_ticketSecret, policy->value);
    if (!constantTimeEquals(expected, QByteArray::fromBase64(signature->value)))
        return plainResponse(403, "the signature does not match the policy");
    Json terms;
    try {
        terms = Json::parse(QByteArray::fromBase64(policy->value).toStdString());
    } catch (const Json::exception&) {
        return plainResponse(403, "the policy is not readable");
    }
    const std::int64_t now = m_clock();
    // is_object has to come first, as value() throws on anything else. A missing expiration
    // becomes null and fails the integer test, so it counts as expired.
    if (!terms.is_object() || !terms.value("expiration", Json()).is_number_integer()
        || terms["expiration"].get<std::int64_t>() <= now)
        return plainResponse(403, "the ticket has expired");
    bool allowed = false;
    // The form must send the full name: the dir "avatar/" and the key "ab12" allow only
    // "avatar/ab12.jpg". The extension is fixed, whatever the image format turns out to be.
    for (const Json& k : terms.value("keys", Json::array())) {
        if (k.is_string() && key->value.toStdString() == terms.value("dir", std::string()) + k.get<std::string>() + ".jpg")
            allowed = true;
    }
    if (!allowed)
        return plainResponse(403, "the key is not part of the ticket");
    // The first check allowed extra room for the other form fields, so the file itself is measured
    // again against the plain limit.
    if (file->value.isEmpty() || file->value.size() > m_settings.maxUploadBytes)
        return plainResponse(400, "the file must hold between 1 byte and the size limit");
    const QByteArray type = imageType(file->value);
    if (type.isEmpty())
        return plainResponse(400, "the file is not an image");
    // The account may have been deleted after the ticket was issued; without this lookup, an image
    // would be saved for a user who is gone.
    const std::int64_t userId = terms.value("userId", std::int64_t{0});
    if (!m_store.userById(userId))
        return plainResponse(403, "the account of the ticket no longer exists");
    m_store.saveObject(QString::fromUtf8(key->value), userId, type, file->value);
    const FormField* status = value("success_action_status");
    // The form may ask for 200 or 201; any other value, or none, gives 204.
    const int answer = status && (status->value == "200" || status->value == "201") ? status->value.toInt() : 204;
    return plainResponse(answer, {});
}

ServiceResponse ServiceCore::download(const ServiceRequest& request)
{
    // Drops the prefix and the slash after it: "/oss/avatar/ab12.jpg" gives "avatar/ab12.jpg", the
    // name under which upload saved the object.
    const QString key = request.path.mid(static_cast<qsizetype>(qstrlen(kObjectPrefix)) + 1);
    const auto stored = m_store.object(key);
    if (!stored)
        return plainResponse(404, "not found");
    ServiceResponse response;
    response.contentType = stored->contentType;
    response.body = stored->content;
    // Tells browsers to keep to the stored type, which imageType chose at upload, and not to guess
    // another from the content.
    response.headers.append(qMakePair(QByteArray("X-Content-Type-Options"), QByteArray("nosniff")));
    return response;
}

} // namespace ovantu::server
