#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkReply;

namespace ovantu {

class UserSessionController;

// A reply that the handlers passed on: HTTP status 2xx and a body that is not a
// JSON object (kept as it came; text that is not JSON is a JSON string) or an
// object whose `code` is 200.
struct ApiReply {
    int httpStatus = 0;
    nlohmann::ordered_json body;
};

// The kinds of transport failure, each with its toast.
enum class TransportFailure { Connection, Timeout, Status404, Status401, Status500, Other };

// The longest reply read: well above an export of every case in one page
// (100,000 rows of a few hundred bytes each). A longer one is dropped once it
// announces or reaches that size and fails as TransportFailure::Other.
inline constexpr qint64 kMaxReplyBytes = 64 * 1024 * 1024;

// How long a call may take: `connect` until the first reply bytes, `receive`
// between two chunks, `call` for the whole call from the moment it is sent;
// past any of them it fails as TransportFailure::Timeout.
struct ReplyLimits {
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds receive{10000};
    std::chrono::milliseconds call{30000};
    // Those of clients created now (see ApiClient::setDefaultTimeouts).
    static const ReplyLimits& current();
};

// Who handles a reply whose `code` is not 200.
enum class Refusals {
    // The client: the toast of `msg`, or for 401 the logout and the login page.
    Client,
    // The caller, for a question whose "no" is itself the answer (does this
    // session still stand?): every JSON-object reply runs `onReply`, and the
    // client neither shows a toast nor ends the session for it.
    Caller,
};

// Why the client itself ended a call before its reply did.
enum class ReplyStop { None, TimedOut, TooLarge };

// Holds `reply` to `limits` and to kMaxReplyBytes, aborting it past one; the
// value tells, once the reply has finished, whether and why it was stopped.
std::shared_ptr<const ReplyStop> limitReply(QNetworkReply* reply, const ReplyLimits& limits);

// The one way to the service's HTTP API: JSON POSTs under the configured base
// URL ("apiBaseUrl"), with the session and device headers added to each
// request and one response and error handling for all callers:
// - only a reply that passes (see ApiReply) runs `onReply`;
// - a body `code` 401 clears the session and shows the login page, any other
//   code shows `msg` as a toast; the caller's continuation does not run;
// - a transport failure shows a toast by kind and runs `onFailure` with the
//   failure's message.
// Both continuations are skipped when `context` is given and has been destroyed.
class ApiClient : public QObject {
    Q_OBJECT
public:
    using ReplyHandler = std::function<void(const ApiReply& reply)>;
    using FailureHandler = std::function<void(const QString& message)>;
    // Runs once when the call has ended in any way (passed, refused by its
    // code, failed), after the other handler; skipped like them for a
    // destroyed context. Lets a caller end its "pending" state.
    using EndHandler = std::function<void()>;

    explicit ApiClient(QObject* parent = nullptr);

    void postJson(const QString& path, const nlohmann::ordered_json& body, QObject* context,
                  ReplyHandler onReply, FailureHandler onFailure = {}, EndHandler onEnd = {},
                  Refusals refusals = Refusals::Client);

    // False for exactly the paths that are sent without `Authorization`.
    static bool isAuthorizedPath(const QString& path);
    static const QStringList& publicPaths();

    static QString toastText(TransportFailure failure);

    // Time-outs (ReplyLimits) of clients created afterwards.
    static void setDefaultTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive,
                                   std::chrono::milliseconds call = std::chrono::milliseconds(30000));

    QString baseUrl() const { return m_baseUrl; }

private:
    void handleFinished(QNetworkReply* reply, ReplyStop stop, QPointer<QObject> context, bool hasContext,
                        const ReplyHandler& onReply, const FailureHandler& onFailure, Refusals refusals);
    void fail(TransportFailure kind, const QString& message, const QPointer<QObject>& context, bool hasContext,
              const FailureHandler& onFailure);

    QNetworkAccessManager m_network;
    QString m_baseUrl;
    ReplyLimits m_limits;
    UserSessionController* m_session = nullptr;
};

} // namespace ovantu
