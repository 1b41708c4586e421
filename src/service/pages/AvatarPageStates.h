#pragma once

#include "frame/PageState.h"

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace ovantu {

class BaseController;
class UserSessionController;

// The state of the avatar page: the address the avatar is drawn from, the
// session user's `avatar` followed by "&t=" and the avatar stamp, so a new
// stamp loads the image again. "" while the user has no avatar.
class AvatarPageState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY avatarUrlChanged)
public:
    explicit AvatarPageState(QObject* parent = nullptr);

    QString avatarUrl() const;

    // The local path of a file the picker returned ("" for none); logs the pick.
    Q_INVOKABLE QString pickedPath(const QUrl& file) const;
    Q_INVOKABLE void logPickStart() const;
    // Where the image picker opens: the user's Pictures folder when it
    // exists, else the home folder.
    Q_INVOKABLE QUrl pictureFolder() const;
    // The back arrow and the back request: the page closes with true.
    Q_INVOKABLE void close();

signals:
    void avatarUrlChanged();

private:
    UserSessionController* m_session;
    BaseController* m_base;
};

// The state of the crop page: loads the picked file, keeps a square crop area
// inside the image (80 % of the shorter side at start, centred), and on 完成
// crops, asks for an upload ticket, uploads the square as JPEG, tells the
// service the new address, renews the avatar stamp and closes with true. A
// failed step leaves the page open; 完成 may be pressed again.
class AvatarCropPageState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY imageChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
    Q_PROPERTY(QRectF cropRect READ cropRect WRITE setCropRect NOTIFY cropRectChanged)
public:
    static constexpr double kInitialCropShare = 0.8;
    static constexpr int kOverlayDismissalMs = 10000;
    // The uploaded square is scaled down to at most this side.
    static constexpr int kMaxUploadSide = 1080;
    static constexpr int kMinCropSide = 16;
    // The largest picked file read: far above any photo, and refused before
    // a byte of it is read.
    static constexpr qint64 kMaxPickedFileBytes = 32 * 1024 * 1024;

    explicit AvatarCropPageState(QObject* parent = nullptr);

    QString path() const { return m_path; }
    // Starts loading the file (its bytes arrive after the current frame).
    void setPath(const QString& path);
    bool isLoaded() const { return !m_image.isNull(); }
    QImage image() const { return m_image; }
    QSize imageSize() const { return m_image.size(); }
    QRectF cropRect() const { return m_crop; }
    // Kept square, at least kMinCropSide, and inside the image.
    void setCropRect(const QRectF& rect);
    Q_INVOKABLE void moveCropBy(double dx, double dy);
    // Grows or shrinks the side, the top-left corner kept.
    Q_INVOKABLE void resizeCropBy(double delta);

    // The loaded bytes, for tests and the upload.
    const QByteArray& imageBytes() const { return m_bytes; }
    // The crop area as JPEG bytes.
    QByteArray croppedJpeg() const;

    // 完成.
    Q_INVOKABLE void onDone();
    // The flow after the crop: ticket, upload, avatar update, stamp, close.
    void upload(const QByteArray& croppedBytes);

signals:
    void pathChanged();
    void imageChanged();
    void cropRectChanged();
    // The page closes with `result` (true after a successful upload).
    void finished(bool result);

private:
    void loadImage();

    QString m_path;
    QByteArray m_bytes;
    QImage m_image;
    QRectF m_crop;
};

// Paints an image scaled to fit its box, centred.
class ImageCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
public:
    explicit ImageCanvas(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    void paint(QPainter* painter) override;

signals:
    void imageChanged();

private:
    QImage m_image;
};

} // namespace ovantu
