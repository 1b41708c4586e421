/*
 * Shows the session's avatar, lets a picture be cropped to a square, and uploads the result. A new
 * path is loaded on a later turn of the event loop, which sets the image and a first crop; move
 * and resize requests then all pass through setCropRect. onDone encodes the crop and starts a
 * chain in which the ticket must arrive before the picture is sent, and the picture before the
 * account is updated.
 */
#include "service/pages/AvatarPageStates.h"

#include "frame/BaseController.h"
#include "frame/FileReading.h"
#include "frame/Navigator.h"
#include "base/DebugLog.h"
#include "service/ApiRepository.h"
#include "service/LoginController.h"
#include "service/OssUploadController.h"
#include "service/ServiceFeedback.h"
#include "service/UserSessionController.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace ovantu {

AvatarPageState::AvatarPageState(QObject* parent)
    : PageState(parent)
    , m_session(shared<UserSessionController>())
    , m_base(shared<BaseController>())
{
    // avatarUrl is computed at each read from the session's address and the base controller's
    // stamp, so a change of either must announce it.
    connect(m_session, &UserSessionController::userChanged, this, &AvatarPageState::avatarUrlChanged);
    connect(m_base, &BaseController::avatarStampChanged, this, &AvatarPageState::avatarUrlChanged);
}

QString AvatarPageState::avatarUrl() const
{
    const QString avatar = m_session->avatar();
    debugLog("----userController--信息信息--userController:" + avatar.toStdString());
    if (avatar.isEmpty())
        return {};
    // A stamp of 1700000000 adds "&t=1700000000". A new stamp makes a new URL, so a picture cached
    // under the old one is not shown again.
    return avatar + QStringLiteral("&t=") + m_base->avatarStamp();
}

QString AvatarPageState::pickedPath(const QUrl& file) const
{
    // A URL that is not a local file gives "", and then nothing is logged.
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    if (!path.isEmpty())
        debugLog("======pickedFile.path===" + path.toStdString());
    return path;
}

QUrl AvatarPageState::pictureFolder() const
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // writableLocation can name a folder that does not exist, so it is tested before use; the home
    // folder is the fallback.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QUrl::fromLocalFile(pictures);
    return QUrl::fromLocalFile(QDir::homePath());
}

void AvatarPageState::logPickStart() const
{
    debugLog("======_getImage======");
}

void AvatarPageState::close()
{
    debugLog("----avatar page back----");
    shared<Navigator>()->pop(true);
}

AvatarCropPageState::AvatarCropPageState(QObject* parent)
    : PageState(parent)
{
    // Registered with the page, as every page state does with its controllers.
    shared<OssUploadController>();
    shared<LoginController>();
    shared<UserSessionController>();
    shared<BaseController>();
}

void AvatarCropPageState::setPath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    emit pathChanged();
    // The zero timer lets the setter return before the file is read, and it goes with the page.
    // loadImage reads m_path only when it runs, so of two paths set in one turn the last is the
    // one loaded.
    QTimer::singleShot(0, this, &AvatarCropPageState::loadImage);
}

void AvatarCropPageState::loadImage()
{
    // The members are assigned only after decoding succeeds, so a failed load leaves the previous
    // image and crop in place.
    const FileBytes file = readFileBytes(m_path, kMaxPickedFileBytes);
    if (!file.bytes) {
        if (file.problem == FileBytes::Problem::Missing)
            std::fputs("File does not exist\n", stderr);
        std::fprintf(stderr, "Error loading image: %s\n", file.error.toLocal8Bit().constData());
        // A folder, FIFO or device picked in the file dialog, or a file far
        // larger than a photo: the page says why it shows no picture.
        if (file.problem == FileBytes::Problem::NotRegular)
            serviceFeedback().showToast(QStringLiteral("无法读取该图片"));
        else if (file.problem == FileBytes::Problem::TooLarge)
            serviceFeedback().showToast(QStringLiteral("图片不能超过32MB"));
        return;
    }
    QImage image;
    if (!image.loadFromData(*file.bytes)) {
        // Not an image the crop control can show: the page keeps its progress
        // indicator, as for an unreadable file, and says why.
        std::fputs("Error loading image: not an image\n", stderr);
        serviceFeedback().showToast(QStringLiteral("无法读取该图片"));
        return;
    }
    m_bytes = *file.bytes;
    // RGB32 carries no alpha channel, and neither does the JPEG made from it later.
    m_image = image.convertToFormat(QImage::Format_RGB32);
    // The side is a share of the shorter edge, and the square is centred. Were the share 0.5, a
    // 400 by 300 image would get a side of 150 at (125, 75).
    const double side = std::min(m_image.width(), m_image.height()) * kInitialCropShare;
    m_crop = QRectF((m_image.width() - side) / 2.0, (m_image.height() - side) / 2.0, side, side);
    emit imageChanged();
    emit cropRectChanged();
}

void AvatarCropPageState::setCropRect(const QRectF& rect)
{
    if (m_image.isNull())
        return;
    const double limit = std::min(m_image.width(), m_image.height());
    // The smaller of the two requested lengths becomes the side, so the crop stays square. The
    // lower bound is itself capped at the shorter edge, because std::clamp is undefined when its
    // low bound exceeds the high one, as it would for an image smaller than kMinCropSide.
    const double side = std::clamp(std::min(rect.width(), rect.height()), std::min<double>(kMinCropSide, limit), limit);
    // The position comes after the side because the room depends on it: in a 400 by 300 image a
    // side of 100 allows x up to 300 and y up to 200. A drag past the edge stops there without
    // shrinking the square.
    const double x = std::clamp(rect.x(), 0.0, m_image.width() - side);
    const double y = std::clamp(rect.y(), 0.0, m_image.height() - side);
    const QRectF clamped(x, y, side, side);
    if (clamped == m_crop)
        return;
    m_crop = clamped;
    emit cropRectChanged();
}

void AvatarCropPageState::moveCropBy(double dx, double dy)
{
    setCropRect(m_crop.translated(dx, dy));
}

void AvatarCropPageState::resizeCropBy(double delta)
{
    if (m_image.isNull())
        return;
    // The top-left corner is meant to stay put, so growth ends at the right or bottom edge;
    // without this limit setCropRect would shift the square left or up to fit it. With the corner
    // at (250, 100) in a 400 by 300 image, the room is 150.
    const double room = std::min(m_image.width() - m_crop.x(), m_image.height() - m_crop.y());
    const double side = std::min(m_crop.width() + delta, room);
    setCropRect(QRectF(m_crop.topLeft(), QSizeF(side, side)));
}

QByteArray AvatarCropPageState::croppedJpeg() const
{
    if (m_image.isNull())
        return {};
    // toAlignedRect rounds outwards to whole pixels. The intersection keeps the result inside the
    // image, since copy fills anything beyond it with blank pixels.
    QImage square = m_image.copy(m_crop.toAlignedRect().intersected(m_image.rect()));
    // A smaller crop is never enlarged. Keeping the aspect ratio avoids distortion when the
    // rounding made the sides differ by a pixel.
    if (square.width() > kMaxUploadSide)
        square = square.scaled(kMaxUploadSide, kMaxUploadSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "JPG", 90);
    return bytes;
}

void AvatarCropPageState::onDone()
{
    if (m_image.isNull())
        return;
    // The timed dismissal covers the paths on which upload does not take the overlay down itself,
    // such as a ticket reply without data.
    serviceFeedback().showLoadingWithSafetyDismissal(std::chrono::milliseconds(kOverlayDismissalMs));
    upload(croppedJpeg());
}

// The bytes are captured by value, because onDone passes a temporary that would be gone when a
// later reply arrives. The callback of the final account update captures the address and not the
// page, so it does not depend on the page still being open.
void AvatarCropPageState::upload(const QByteArray& croppedBytes)
{
    debugLog("---开始上传图片---");
    auto* uploader = shared<OssUploadController>();
    uploader->getOssTicket(requestbodies::ossTicket(), this, [this, uploader, croppedBytes](const ApiResponse<OssTicket>& reply) {
        if (!reply.data)
            return; // a ticket reply without data ends the flow
        uploader->uploadAvatar(
            *reply.data, croppedBytes, this,
            [this](const QString& address) {
                debugLog("---图片---:" + address.toStdString());
                // Not awaited. The object name is new on every upload, so the
                // session keeps the new address once the service has it.
                sharedController<LoginController>()->updateAvatar(
                    requestbodies::updateAvatar(address.toStdString()), sharedController<UserSessionController>(),
                    [address](bool) { sharedController<UserSessionController>()->setAvatar(address); });
                // Whole seconds. Setting the stamp does not wait for the account update, so the
                // avatar's address can be announced here and again when setAvatar stores the new
                // one.
                shared<BaseController>()->setAvatarStamp(QDateTime::currentMSecsSinceEpoch() / 1000);
                emit finished(true);
                serviceFeedback().dismissLoading();
            },
            [](const QString&) {});
    });
}

ImageCanvas::ImageCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
}

void ImageCanvas::setImage(const QImage& image)
{
    m_image = image;
    emit imageChanged();
    update();
}

void ImageCanvas::paint(QPainter* painter)
{
    if (m_image.isNull())
        return;
    // The image is fitted whole and centred: 400 by 300 in an item of 200 by 200 is drawn as 200
    // by 150 at (0, 25), with empty bands above and below.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0, fitted.width(),
                        fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}

} // namespace ovantu
