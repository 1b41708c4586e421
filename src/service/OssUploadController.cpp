/*
 * Replaces the user's avatar in a chain of asynchronous steps: fetch a ticket, post the image as a
 * form, tell the service the new address, then update the session. Each step starts in the success
 * callback of the one before, so a failure ends the chain where it happens. An upload failure
 * reaches the caller as one fixed text, with the detail going to the log. The new address is put
 * together from the ticket, not read from the storage's answer.
 */
#include "service/OssUploadController.h"

#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "service/ApiClient.h"
#include "service/ServiceModule.h"
#include "service/LoginController.h"
#include "service/ReplyReading.h"
#include "service/UserSessionController.h"

#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace ovantu {
namespace {

const QString kUploadError = QStringLiteral("upload error");

QHttpPart textPart(const QByteArray& name, const QByteArray& value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"" + name + "\""));
    part.setBody(value);
    return part;
}

} // namespace

OssUploadController::OssUploadController() = default;
OssUploadController::~OssUploadController() = default;

bool OssUploadController::isAllowedUploadHost(const QString& host)
{
    const QUrl url(host);
    // A text without a scheme, such as a bare host name, parses as a path with an empty host and
    // is refused here.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString name = url.host();
    // QHostAddress parses numeric addresses only and looks up no names, so "localhost" needs its
    // own comparison and any other name over http is refused.
    return name == QLatin1String("localhost") || QHostAddress(name).isLoopback();
}

void OssUploadController::getOssTicket(const nlohmann::ordered_json& body, QObject* context, TicketDone done)
{
    installServiceModule();
    auto* repository = qobject_cast<ApiRepository*>(sharedController<SettingsController>()->repository());
    // Without a service repository the call ends with a log line and `done` is not run.
    if (!repository) {
        debugLog("getOssTicket failed: the settings controller has no service repository");
        return;
    }
    repository->getOssTicker(
        body, context,
        [done = std::move(done)](const ApiReply& reply) {
            withReadableReply("getOssTicket", reply, [&](const nlohmann::ordered_json& replyBody) {
                const auto response = ApiResponse<OssTicket>::fromJson(replyBody, OssTicket::fromJson);
                logEnvelope(response);
                // Runs even when the reply has no ticket in `data`; the receiver has to test for
                // that.
                if (done)
                    done(response);
            });
        },
        logFailure("getOssTicket"));
}

void OssUploadController::uploadAvatar(const OssTicket& ticket, const QByteArray& imageBytes, QObject* context,
                                       UrlDone done, Failed failed)
{
    // The guard turns null when the context is destroyed. A null guard alone could also mean that
    // no context was given, so `hasContext` records which it was: without a context the callbacks
    // always run, with one only while it lives.
    const QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    const auto fail = [guard, hasContext, failed](const QString& reason) {
        // An empty reason means the caller has already logged the failure.
        if (!reason.isEmpty())
            debugLog("File upload failed with error: " + reason.toStdString());
        if (failed && (!hasContext || guard))
            failed(kUploadError);
    };
    // Must precede the use of keys.front(), which is undefined for an empty list.
    if (ticket.keys.empty()) {
        fail(QStringLiteral("the ticket names no object"));
        return;
    }
    const QString host = QString::fromStdString(ticket.host);
    if (!isAllowedUploadHost(host)) {
        fail(QStringLiteral("the ticket's host is neither https nor loopback"));
        return;
    }
    // With dir "user/avatar/" and first key "a1" the object is "user/avatar/a1.jpg"; further keys
    // are not used.
    const std::string objectName = ticket.dir + ticket.keys.front() + ".jpg";

    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(textPart("key", QByteArray::fromStdString(objectName)));
    form->append(textPart("policy", QByteArray::fromStdString(ticket.policy)));
    form->append(textPart("OSSAccessKeyId", QByteArray::fromStdString(ticket.accessId)));
    // Asks the storage to answer a successful upload with 200, the one status the finished handler
    // accepts. Change both together.
    form->append(textPart("success_action_status", "200"));
    form->append(textPart("signature", QByteArray::fromStdString(ticket.signature)));
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArrayLiteral("form-data; name=\"file\"; filename=\"upload.jpg\""));
    file.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    file.setBody(imageBytes);
    // The file goes last, because the storage's form upload ignores fields that follow it.
    form->append(file);

    QNetworkReply* reply = m_network.post(QNetworkRequest(QUrl(host)), form);
    // post() does not take ownership of the form, which must live as long as the reply. As the
    // reply's child it is deleted together with it.
    form->setParent(reply);
    // The service's time-outs and reply size hold here too: a stopped reply
    // ends with an error and fails the upload below.
    limitReply(reply, ReplyLimits::current());
    // The style suffix belongs to the address only, not to the object's name: with the style "?s"
    // the object above is stored as "a1.jpg" and addressed as "a1.jpg?s".
    const QString address = host + QLatin1Char('/') + QString::fromStdString(objectName + ticket.defaultStyle);
    // The controller is the receiver, so losing the context does not stop the upload; it only
    // silences the callbacks.
    connect(reply, &QNetworkReply::finished, this, [reply, address, guard, hasContext, done, fail] {
        // Deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (reply->error() != QNetworkReply::NoError || !status.isValid()) {
            fail(reply->errorString());
            return;
        }
        // Qt reports 4xx and 5xx answers as errors above, so this catches other statuses, such as
        // 204.
        if (status.toInt() != 200) {
            debugLog("File upload failed with status: " + std::to_string(status.toInt()));
            fail(QString());
            return;
        }
        debugLog("File uploaded successfully");
        if (done && (!hasContext || guard))
            done(address);
    });
}

void OssUploadController::changeAvatar(const QByteArray& imageBytes, QObject* context, UrlDone done, Failed failed)
{
    debugLog("---开始上传图片---");
    getOssTicket(requestbodies::ossTicket(), context, [this, imageBytes, context, done, failed](const ApiResponse<OssTicket>& response) {
        // Neither `done` nor `failed` runs in this case.
        if (!response.data)
            return; // a ticket reply without data ends the flow
        uploadAvatar(*response.data, imageBytes, context,
                     [context, done, failed](const QString& address) {
                         debugLog("---图片---:" + address.toStdString());
                         // The session's avatar changes only after the service has accepted the
                         // address; set earlier, it could show a picture the account does not
                         // have. `failed` serves both the upload and this update, so its message
                         // may be the fixed upload text or the update's own.
                         sharedController<LoginController>()->updateAvatar(
                             requestbodies::updateAvatar(address.toStdString()), context,
                             [address, done](bool) {
                                 sharedController<UserSessionController>()->setAvatar(address);
                                 if (done)
                                     done(address);
                             },
                             failed);
                     },
                     failed);
    });
}

} // namespace ovantu
