#pragma once

#include "frame/ControllerRegistry.h"
#include "service/ApiRepository.h"
#include "service/records/ServiceRecords.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>

#include <functional>

namespace ovantu {

// The avatar upload to object storage: asks the service for a ticket, posts
// the image as a multipart form to the ticket's host with a plain HTTP client
// (no service headers, certificate checks kept), and tells the service the new
// address. Only an https host, or a loopback host (the local service), is
// accepted from a ticket.
class OssUploadController : public SharedController {
    Q_OBJECT
public:
    using TicketDone = std::function<void(const ApiResponse<OssTicket>&)>;
    using UrlDone = std::function<void(const QString& address)>;
    using Failed = std::function<void(const QString& message)>;

    OssUploadController();
    ~OssUploadController() override;

    // "/config/getOssTicker" with {"dir": "user/avatar/", "size": 1, "type": 1}
    // through the settings controller's repository; no overlay. (The settings
    // controller lives in the app frame, which cannot link this module, so the
    // ticket call is made here.)
    void getOssTicket(const nlohmann::ordered_json& body, QObject* context, TicketDone done);

    // Completes with host + "/" + dir + keys[0] + ".jpg" + defaultStyle, or
    // fails with "upload error".
    void uploadAvatar(const OssTicket& ticket, const QByteArray& imageBytes, QObject* context, UrlDone done,
                      Failed failed);

    // The whole flow: ticket, upload, the awaited avatar update, then the
    // session's avatar address. `done` gets the new address; `failed` runs for
    // a failed upload or update (the client has already toasted transport and
    // service failures). A refused ticket or update call ends without either.
    void changeAvatar(const QByteArray& imageBytes, QObject* context, UrlDone done, Failed failed);

    // Whether `host` may receive an upload.
    static bool isAllowedUploadHost(const QString& host);

private:
    QNetworkAccessManager m_network;
};

} // namespace ovantu
