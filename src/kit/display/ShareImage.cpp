#include "kit/display/ShareImage.h"

#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "base/DebugLog.h"

#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QStandardPaths>

namespace ovantu::kitdisplay {

std::optional<QImage> decodePngImage(const QByteArray& png)
{
    QImage image;
    if (png.isEmpty() || !image.loadFromData(png) || image.isNull())
        return std::nullopt;
    return image;
}

QImage stackImagesVertically(const QImage& top, const QImage& bottom, const QColor& background)
{
    QImage out(top.width(), top.height() + bottom.height(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    out.fill(background);
    QPainter p(&out);
    p.drawImage(0, 0, top);
    p.drawImage(0, top.height(), bottom);
    return out;
}

QString shareTitleText(const QString& title) { return QStringLiteral("Ovantu排盘 ") + title; }

std::optional<QImage> composeShareImage(const QByteArray& png1, const QByteArray& png2, const QColor& background,
                                        const QString& title, bool stacked, bool offset)
{
    std::optional<QImage> chart = decodePngImage(png1);
    if (!chart)
        return std::nullopt;
    if (stacked) {
        const std::optional<QImage> second = decodePngImage(png2);
        if (!second)
            return std::nullopt;
        chart = stackImagesVertically(*chart, *second, background);
    }
    // With the offset the picture grows by the strip, so the chart's right
    // edge stays in it: (W + 106) x (H + 180).
    const int left = offset ? kShareOffset : 0;
    const int w = chart->width() + left;
    const int h = chart->height() + kShareExtraHeight;
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(background);
    QPainter p(&picture);
    p.drawImage(left, kShareTitleBand, *chart);
    QFont font;
    font.setPixelSize(kShareTitlePixelSize);
    p.setFont(font);
    p.setPen(QColor::fromRgba(kShareTitleColour));
    // Centred across the full width with its top at y = 60; a title wider
    // than the picture is cut on both sides, as a centred paragraph would be.
    p.drawText(QRect(0, kShareTitleTop, w, kShareTitleBand - kShareTitleTop), Qt::AlignHCenter | Qt::AlignTop,
               shareTitleText(title));
    p.end();
    return picture;
}

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        bytes.clear();
    return bytes;
}

QString shareFileName(const QString& title, const QDateTime& at)
{
    QString safe;
    for (const QChar c : title) {
        if (c.isLetterOrNumber())
            safe += c;
    }
    if (safe.isEmpty())
        safe = QStringLiteral("chart");
    return safe + at.toString(QStringLiteral("_yyyyMMdd_HHmmss")) + QStringLiteral(".png");
}

void ChartCapture::capture(QQuickItem* item)
{
    auto fail = [this](const QString& why) {
        debugLog(why.toStdString());
        QMetaObject::invokeMethod(this, [this] { emit captured({}); }, Qt::QueuedConnection);
    };
    if (!item || !item->window() || item->width() <= 0 || item->height() <= 0) {
        fail(QStringLiteral("capture: the region is not shown"));
        return;
    }
    QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result) {
        fail(QStringLiteral("capture: the region cannot be rendered"));
        return;
    }
    connect(result.data(), &QQuickItemGrabResult::ready, this, [this, result] {
        const QByteArray png = encodePng(result->image());
        if (png.isEmpty())
            debugLog("capture: the rendered region gave no picture");
        emit captured(png);
    });
}

ShareImageDialogState::ShareImageDialogState(QObject* parent) : QObject(parent)
{
    connect(this, &ShareImageDialogState::inputsChanged, this, &ShareImageDialogState::previewChanged);
}

void ShareImageDialogState::setPng1(const QByteArray& v)
{
    if (v == m_png1)
        return;
    m_png1 = v;
    emit inputsChanged();
}

void ShareImageDialogState::setPng2(const QByteArray& v)
{
    if (v == m_png2)
        return;
    m_png2 = v;
    emit inputsChanged();
}

void ShareImageDialogState::setStacked(bool v)
{
    if (v == m_stacked)
        return;
    m_stacked = v;
    emit inputsChanged();
}

void ShareImageDialogState::setOffset(bool v)
{
    if (v == m_offset)
        return;
    m_offset = v;
    emit inputsChanged();
}

void ShareImageDialogState::setTitle(const QString& v)
{
    if (v == m_title)
        return;
    m_title = v;
    emit inputsChanged();
}

void ShareImageDialogState::setBackground(const QColor& v)
{
    if (v == m_background)
        return;
    m_background = v;
    emit inputsChanged();
}

QByteArray ShareImageDialogState::composePng() const
{
    const auto picture = composeShareImage(m_png1, m_png2, m_background, m_title, m_stacked, m_offset);
    return picture ? encodePng(*picture) : QByteArray();
}

void ShareImageDialogState::setPreviewCornerRadius(double r)
{
    if (qFuzzyCompare(r, m_cornerRadius) || !(r >= 0))
        return;
    m_cornerRadius = r;
    emit previewChanged();
}

QString ShareImageDialogState::previewSource() const
{
    const auto picture = composeShareImage(m_png1, m_png2, m_background, m_title, m_stacked, m_offset);
    if (!picture)
        return {};
    // The preview's corners are clipped round; the saved and shared pictures stay square.
    QImage rounded(picture->size(), QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter p(&rounded);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(picture->size())), m_cornerRadius, m_cornerRadius);
    p.setClipPath(clip);
    p.drawImage(0, 0, *picture);
    p.end();
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(encodePng(rounded).toBase64());
}

QSize ShareImageDialogState::previewSize() const
{
    const auto picture = composeShareImage(m_png1, m_png2, m_background, m_title, m_stacked, m_offset);
    return picture ? picture->size() : QSize();
}

bool ShareImageDialogState::checkPicture() const
{
    if (composeShareImage(m_png1, m_png2, m_background, m_title, m_stacked, m_offset))
        return true;
    sharedController<ToastService>()->show(QStringLiteral("图片生成失败"));
    return false;
}

bool ShareImageDialogState::onShareImage()
{
    debugLog("----CustomButton----");
    const auto picture = composeShareImage(m_png1, m_png2, m_background, m_title, m_stacked, m_offset);
    auto* toast = sharedController<ToastService>();
    if (!picture) {
        toast->show(QStringLiteral("图片生成失败"));
        return false;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(*picture);
    toast->show(QStringLiteral("复制成功"));
    return true;
}

QString ShareImageDialogState::onSaveImage()
{
    debugLog("----CustomButton----");
    auto* toast = sharedController<ToastService>();
    const QByteArray png = composePng();
    if (png.isEmpty()) {
        toast->show(QStringLiteral("图片生成失败"));
        return {};
    }
    QString folder = m_saveFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(shareFileName(m_title, QDateTime::currentDateTime()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
        debugLog(("save picture: " + file.errorString()).toStdString());
        file.remove();
        toast->show(QStringLiteral("保存失败"));
        return {};
    }
    file.close();
    toast->show(QStringLiteral("已保存到 ") + QDir::toNativeSeparators(path));
    return path;
}

} // namespace ovantu::kitdisplay
