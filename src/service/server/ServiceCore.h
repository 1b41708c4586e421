#pragma once

#include "service/server/ServiceStore.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace ovantu::server {

// One HTTP request as the core needs it.
struct ServiceRequest {
    QByteArray method;                            // "POST", "GET", ...
    QString path;                                 // "/tessorCase/insertTessorCase"
    QList<QPair<QByteArray, QByteArray>> headers; // as received
    QByteArray body;

    // Case-insensitive lookup; nullptr when absent.
    const QByteArray* header(const QByteArray& name) const;
};

struct ServiceResponse {
    int httpStatus = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // besides Content-Type and Content-Length
    int envelopeCode = 0;                         // the body's `code` for JSON replies, for the log
};

struct ServiceSettings {
    QByteArray credentialKey;                          // the 16 bytes the client enciphers `emailEn` with
    std::int64_t tokenLifetimeMs = 30LL * 24 * 3600 * 1000;
    std::int64_t codeLifetimeMs = 10LL * 60 * 1000;
    std::int64_t ticketLifetimeMs = 10LL * 60 * 1000;
    qsizetype maxJsonBytes = 2 * 1024 * 1024;
    qsizetype maxUploadBytes = 5 * 1024 * 1024;
    int passwordIterations = 0;                        // 0: the default of hashPassword
    QString fallbackBaseUrl = QStringLiteral("http://127.0.0.1"); // when a request names no Host
};

// The service's HTTP API over its store: every user-center and case endpoint
// the application calls, each a JSON POST answered with HTTP 200 and the
// envelope {msg, code, succeed, data}; the avatar upload target ("POST /oss")
// and its objects ("GET /oss/<key>"). A refused request names its reason in
// `msg` with a `code` other than 200 (401 only for a missing, unknown or
// expired token) and changes no stored data. Verification codes (four digits,
// ten minutes, five wrong tries) are written to the log, the only way they
// leave the service; passwords and tokens never are. An address gets a code
// at most once a minute and five times an hour; ten wrong codes within a day
// lock its codes for a day (429). A password reset ends every session of the
// user. Texts are stored exactly as sent.
//
// What the service decides about the case list: every `createdTm` value
// lists the newest case first (the value is required, its meaning ours); `dataType`
// filters exactly; `wenShi` finds the cases whose question contains the text
// (letters of A to Z in either case); `isExport` is accepted and changes
// nothing. `isFlag` and `viewInfo` are kept as sent (`isFlag` 1 when an insert
// sends none). Another user's case is refused with 403, a missing one with 404.
// The upload ticket's `size` is the number of object keys it grants.
class ServiceCore {
public:
    using LogSink = std::function<void(const QString& line)>;
    using Clock = std::function<std::int64_t()>; // epoch milliseconds
    using Answer = std::function<void(const ServiceResponse& response)>;
    // Tells `done`, on the core's thread, whether `password` gives the stored
    // hash: at once, or later when the check runs on another thread. The
    // default checks at once.
    using PasswordCheck =
        std::function<void(const QString& password, const QString& stored, std::function<void(bool)> done)>;

    ServiceCore(ServiceStore& store, ServiceSettings settings, LogSink log, Clock clock = {},
                PasswordCheck passwordCheck = {});

    // Answers the request through `answer`, once: at once, or after its
    // password check (a log-in) has run.
    void handle(const ServiceRequest& request, Answer answer);
    // The answer of a core whose password check answers at once.
    ServiceResponse handle(const ServiceRequest& request);

    // The address objects are served under when a request names no Host.
    void setFallbackBaseUrl(const QString& baseUrl) { m_settings.fallbackBaseUrl = baseUrl; }

    // The error codes of the envelope besides 200 and 401.
    static constexpr int kBadRequest = 400;
    static constexpr int kForbidden = 403;
    static constexpr int kNotFound = 404;
    static constexpr int kTooLarge = 413;
    static constexpr int kTooManyAttempts = 429;
    static constexpr int kInternal = 500;
    static constexpr int kBusy = 503;

    // Bytes an avatar upload may hold beyond the file: its form fields.
    static constexpr qsizetype kUploadFormAllowance = 64 * 1024;

private:
    struct Context;
    struct PendingCheck;
    // The response of `work`, or the refusal or failure it throws.
    ServiceResponse guarded(const QString& path, const std::function<ServiceResponse()>& work);
    void finish(const QByteArray& method, const QString& path, const ServiceResponse& response,
                const Answer& answer);
    ServiceResponse dispatch(const ServiceRequest& request, std::optional<PendingCheck>& pending);
    ServiceResponse upload(const ServiceRequest& request);
    ServiceResponse download(const ServiceRequest& request);

    ServiceStore& m_store;
    ServiceSettings m_settings;
    LogSink m_log;
    Clock m_clock;
    PasswordCheck m_passwordCheck;
    QByteArray m_ticketSecret;
    std::set<QString> m_checking; // addresses (lower case) whose password check runs
};

} // namespace ovantu::server
