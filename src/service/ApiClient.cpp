/*
 * Sends JSON POSTs and brings every finished reply to one outcome: the caller's onReply, a toast,
 * a logout with the login page, or onFailure. postJson builds the request from session and device
 * state, and limitReply adds timers and a size cap that abort the reply and record the reason.
 * handleFinished reads that record first, then the HTTP status, the nesting depth and the body's
 * code. An abort ends in the same finished signal as a normal reply, so stopped and completed
 * calls share one path.
 */
#include "service/ApiClient.h"

#include "frame/AppConfig.h"
#include "base/DebugLog.h"
#include "base/JsonDepth.h"
#include "service/DeviceInfo.h"
#include "service/ServiceFeedback.h"
#include "service/UserSessionController.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace ovantu {
namespace {

// A function-local static, so it is ready at first use whatever the order of static
// initialisation; the reference lets setDefaultTimeouts overwrite it.
ReplyLimits& defaultLimits()
{
    static ReplyLimits limits;
    return limits;
}

QString joinUrl(QString base, const QString& path)
{
    // The paths begin with a slash, so those at the end of the base go: "base//" and
    // "/userCenter/isLogin" give "base/userCenter/isLogin".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + path;
}

TransportFailure classify(QNetworkReply* reply, bool timedOut)
{
    // Must come first: after abort() the reply reports a cancelled operation, which the switch
    // below would file under Other, and a status may already have arrived.
    if (timedOut)
        return TransportFailure::Timeout;
    // Once there is a status it decides alone; a 403 or 503 becomes Other without a look at the
    // network error.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        switch (status.toInt()) {
        case 404: return TransportFailure::Status404;
        case 401: return TransportFailure::Status401;
        case 500: return TransportFailure::Status500;
        default: return TransportFailure::Other;
        }
    }
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return TransportFailure::Connection;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return TransportFailure::Timeout;
    default:
        return TransportFailure::Other;
    }
}

const char* kindName(TransportFailure kind)
{
    switch (kind) {
    case TransportFailure::Connection: return "connectionError";
    case TransportFailure::Timeout: return "timeout";
    case TransportFailure::Status404:
    case TransportFailure::Status401:
    case TransportFailure::Status500: return "badResponse";
    case TransportFailure::Other: break;
    }
    return "unknown";
}

bool isTwoHundred(int status)
{
    return status >= 200 && status < 300;
}

} // namespace

ApiClient::ApiClient(QObject* parent)
    : QObject(parent)
    , m_baseUrl(AppConfig::instance().apiBaseUrl())
    , m_limits(defaultLimits())
    , m_session(sharedController<UserSessionController>())
{
}

void ApiClient::setDefaultTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive,
                                   std::chrono::milliseconds call)
{
    // The values are assigned by position and share one type, so a changed field order in
    // ReplyLimits would still compile and swap the limits.
    defaultLimits() = {connect, receive, call};
}

const ReplyLimits& ReplyLimits::current()
{
    return defaultLimits();
}

// Both timers are children of the reply and go with it. The flag is shared between the handlers
// here and the caller, so it stays valid whichever lets go first.
std::shared_ptr<const ReplyStop> limitReply(QNetworkReply* reply, const ReplyLimits& limits)
{
    // Connect time-out until the first reply bytes, then a receive time-out
    // that restarts with every chunk; over both, a deadline for the whole
    // call, so a reply that trickles in never holds the caller for long.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    auto stop = std::make_shared<ReplyStop>(ReplyStop::None);
    // The reason is stored before abort(), because abort() brings on the finished signal, whose
    // handler reads it.
    const auto timeOut = [reply, stop] {
        *stop = ReplyStop::TimedOut;
        reply->abort();
    };
    QObject::connect(timer, &QTimer::timeout, reply, timeOut);
    QObject::connect(deadline, &QTimer::timeout, reply, timeOut);
    // Starting a running timer restarts it, so one timer serves both limits. With the default
    // values: 10 s until the headers, then 10 s between chunks, while the deadline ends the call
    // at 30 s even if chunks keep coming.
    auto restart = [timer, receive = limits.receive] { timer->start(receive); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, restart);
    QObject::connect(reply, &QNetworkReply::readyRead, timer, restart);
    timer->start(limits.connect);
    deadline->start(limits.call);

    // A reply longer than any the service writes is dropped as soon as it
    // announces or reaches that size, before it fills the memory.
    const auto dropPast = [reply, stop](qint64 bytes) {
        // Exactly 67,108,864 bytes still pass, one more stops the reply. The None test keeps the
        // first reason and prevents a second abort.
        if (*stop == ReplyStop::None && bytes > kMaxReplyBytes) {
            *stop = ReplyStop::TooLarge;
            reply->abort();
        }
    };
    // Catches an announced length before the body is read; a reply without that header is caught
    // by the progress count below.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, dropPast] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            dropPast(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [dropPast](qint64 received, qint64 total) {
        // The total is -1 while the length is unknown, so the larger value is then the count
        // received so far.
        dropPast(std::max(received, total));
    });
    return stop;
}

const QStringList& ApiClient::publicPaths()
{
    static const QStringList paths = {
        QStringLiteral("/userCenter/emailPwdLogin"),     QStringLiteral("/userCenter/sendEmailCode"),
        QStringLiteral("/userCenter/emailCodePwdReg"),   QStringLiteral("/userCenter/emailCodeResetPwd"),
        QStringLiteral("/userCenter/oneKeyLogin"),       QStringLiteral("/userCenter/sendPhoneCode"),
        QStringLiteral("/userCenter/phoneCodeLogin"),    QStringLiteral("/userCenter/phonePwdLogin"),
        QStringLiteral("/userCenter/phoneCodeResetPwd"), QStringLiteral("/clientAccessLog/insert"),
    };
    return paths;
}

bool ApiClient::isAuthorizedPath(const QString& path)
{
    // Compares the whole string, case included, so the path must be given as listed, without base
    // URL or query.
    return !publicPaths().contains(path);
}

QString ApiClient::toastText(TransportFailure failure)
{
    switch (failure) {
    case TransportFailure::Connection: return QStringLiteral("请检查网络连接");
    case TransportFailure::Timeout: return QStringLiteral("连接超时，请检查网络连接");
    case TransportFailure::Status404: return QStringLiteral("请求的资源不存在");
    case TransportFailure::Status401: return QStringLiteral("无操作权限");
    case TransportFailure::Status500: return QStringLiteral("数据异常");
    case TransportFailure::Other: break;
    }
    return QStringLiteral("网络异常，请重试");
}

// Returns as soon as the request is handed over; the handlers are moved into the finished
// connection and run later from the event loop.
void ApiClient::postJson(const QString& path, const nlohmann::ordered_json& body, QObject* context,
                         ReplyHandler onReply, FailureHandler onFailure, EndHandler onEnd, Refusals refusals)
{
    // Request handler: the headers are read at the moment the request leaves,
    // so a login or logout affects the next call of every client.
    debugLogLazily([&] { return ("Request URL: " + path).toStdString(); });
    QNetworkRequest request(QUrl(joinUrl(m_baseUrl, path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (isAuthorizedPath(path))
        request.setRawHeader("Authorization", QByteArray("") + m_session->token().toUtf8()); // "" when logged out, never null
    // These headers, userId included, go with the public paths too; only Authorization depends on
    // the path.
    const DeviceHeaders device = loadDeviceHeaders();
    const AppInfo& app = loadAppInfo();
    request.setRawHeader("deviceName", device.deviceName.toUtf8());
    request.setRawHeader("deviceOs", device.deviceOs.toUtf8());
    request.setRawHeader("appOs", device.appOs.toUtf8());
    request.setRawHeader("appId", AppConfig::instance().appId().toUtf8());
    request.setRawHeader("appVersion", app.version.toUtf8());
    request.setRawHeader("appVersionCode", app.buildNumber.toUtf8());
    request.setRawHeader("userId", QByteArray::number(m_session->user().userId));
    request.setRawHeader("deviceId", device.deviceId.toUtf8());

    // dump() throws on a string that is not valid UTF-8, so texts must be UTF-8 before they enter
    // the body.
    QNetworkReply* reply = m_network.post(request, QByteArray::fromStdString(body.dump()));
    const std::shared_ptr<const ReplyStop> stop = limitReply(reply, m_limits);

    // A QPointer is null both when no context was given and when it has been destroyed; hasContext
    // keeps the two apart, so a call without a context still runs its handlers.
    const QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, stop, guard, hasContext, refusals, onReply = std::move(onReply),
             onFailure = std::move(onFailure), onEnd = std::move(onEnd)] {
                // The reply is the sender of this very signal, so it is freed by the event loop
                // later and stays readable for handleFinished.
                reply->deleteLater();
                handleFinished(reply, *stop, guard, hasContext, onReply, onFailure, refusals);
                // Tested again here because a handler run by handleFinished may have destroyed the
                // context.
                if (onEnd && (!hasContext || guard))
                    onEnd();
            });
}

void ApiClient::handleFinished(QNetworkReply* reply, ReplyStop stop, QPointer<QObject> context, bool hasContext,
                               const ReplyHandler& onReply, const FailureHandler& onFailure, Refusals refusals)
{
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    // Tested before the status: a reply stopped for its size can already carry a 200, and its cut
    // body must not reach the parser. The same holds for the time-out below.
    if (stop == ReplyStop::TooLarge) {
        debugLogLazily(
            [] { return QStringLiteral("onError: unknown, reply larger than %1 bytes").arg(kMaxReplyBytes).toStdString(); });
        fail(TransportFailure::Other, QStringLiteral("reply too large"), context, hasContext, onFailure);
        return;
    }
    const bool timedOut = stop == ReplyStop::TimedOut;
    if (timedOut || !statusAttribute.isValid() || !isTwoHundred(status)) {
        const TransportFailure kind = classify(reply, timedOut);
        const QString message = timedOut ? QStringLiteral("timeout") : reply->errorString();
        debugLogLazily([&] {
            return QStringLiteral("onError: %1 status %2 %3")
                .arg(QLatin1String(kindName(kind)))
                .arg(status)
                .arg(message)
                .toStdString();
        });
        fail(kind, message, context, hasContext, onFailure);
        return;
    }

    const QByteArray bytes = reply->readAll();
    // Only a view into bytes, which therefore has to live until parsing and the fallback copy are
    // done.
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A reply nested deeper than any the service writes is refused before it
    // is parsed: the records copy and write nested values recursively.
    if (!isWithinReadDepth(text)) {
        debugLogLazily([] {
            return QStringLiteral("onError: unknown, reply nested deeper than %1").arg(kMaxReadJsonDepth).toStdString();
        });
        fail(TransportFailure::Other, QStringLiteral("malformed reply"), context, hasContext, onFailure);
        return;
    }
    // Text that is not JSON comes back discarded instead of throwing and is then kept as a JSON
    // string. An empty body thus becomes "" and, being no object, passes to onReply.
    ApiReply passed{status, nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false)};
    if (passed.body.is_discarded())
        passed.body = bytes.toStdString();

    // Response handler.
    const auto& body = passed.body;
    // The code must equal the number 200; an object with the string "200" or with no code counts
    // as refused, unless the caller asked to judge refusals itself.
    if (!body.is_object() || (body.contains("code") && body["code"] == 200) || refusals == Refusals::Caller) {
        if (!hasContext || context)
            onReply(passed);
        return;
    }
    // From here on onReply does not run, so the client takes the loading overlay down; after a
    // passed reply that is left to the caller. Neither the 401 branch nor the msg toast runs
    // onFailure: such a caller learns of the end through onEnd alone.
    serviceFeedback().dismissLoading();
    if (body.contains("code") && body["code"] == 401) {
        m_session->clearToken();
        m_session->clearUser();
        // The whole reply, which may be large: built only for a log that prints.
        debugLogLazily([&] { return "onResponse===========" + body.dump() + "==========onResponse"; });
        serviceFeedback().replaceWithLoginPage();
        return;
    }
    const auto msg = body.find("msg");
    if (msg == body.end() || !msg->is_string()) {
        // Reading `msg` fails: the error handler takes the call as unknown.
        debugLogLazily([&] { return "onError: unknown, reply without a text msg: " + body.dump(); });
        fail(TransportFailure::Other, QStringLiteral("reply without msg"), context, hasContext, onFailure);
        return;
    }
    serviceFeedback().showToast(QString::fromStdString(msg->get<std::string>()));
}

// The overlay and the toast are handled even when the context is gone; only the continuation
// depends on it.
void ApiClient::fail(TransportFailure kind, const QString& message, const QPointer<QObject>& context,
                     bool hasContext, const FailureHandler& onFailure)
{
    serviceFeedback().dismissLoading();
    serviceFeedback().showToast(toastText(kind));
    if (onFailure && (!hasContext || context))
        onFailure(message);
}

} // namespace ovantu
