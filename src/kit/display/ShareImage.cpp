/*
 * Turns drawn page regions into a titled share picture. ChartCapture renders one item, or two in
 * turn, each through grab() and then grabbed(), and hands the PNG bytes out in a single captured()
 * signal. ShareImageDialogState holds such bytes with the title, the flags and the background, and
 * composes its preview before it announces changed inputs. Preview, clipboard picture and saved
 * file all come from composeShareImage(), so they differ only in the preview's rounded corners.
 */
#include "kit/display/ShareImage.h"

#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/controls/DoubleClickGuard.h"
#include "base/DebugLog.h"

#include <algorithm>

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
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimeZone>

namespace ovantu::kitdisplay {

std::optional<QImage> decodePngImage(const QByteArray& png)
{
    // No format is passed to loadFromData(), so Qt probes the bytes: despite the name, any other
    // image format it can read decodes as well.
    QImage image;
    if (png.isEmpty() || !image.loadFromData(png) || image.isNull())
        return std::nullopt;
    return image;
}

QImage stackImagesVertically(const QImage& top, const QImage& bottom, const QColor& background)
{
    // The width is that of `top` alone: a wider `bottom` is cut at the right, a narrower one
    // leaves background beside it. 800 × 600 over 700 × 400 gives 800 × 1000.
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
    // Of the extra 180, 120 lie above the chart and 60 below: a chart 800 high gives a picture 980
    // high, with the chart from y = 120 to 920.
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
    // The painter has to let go of the picture before the return hands it over, which happens
    // ahead of the painter's own destructor.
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
    // A failed save may leave part of a stream behind; callers test only for emptiness, so the
    // bytes are dropped.
    if (!image.save(&buffer, "PNG"))
        bytes.clear();
    return bytes;
}

QString shareFileName(const QString& title, const QDateTime& at)
{
    QString safe;
    // Keeps separators and dots out, so a title cannot add a folder or an extension: "A/B 1"
    // becomes "AB1". The test runs per UTF-16 unit, so characters stored as surrogate pairs are
    // dropped too.
    for (const QChar c : title) {
        if (c.isLetterOrNumber())
            safe += c;
    }
    if (safe.isEmpty())
        safe = QStringLiteral("chart");
    // The stamp is China Standard Time, as the charts and the export names
    // are, whatever the machine's zone.
    return safe + at.toTimeZone(QTimeZone(8 * 3600)).toString(QStringLiteral("_yyyyMMdd_HHmmss"))
        + QStringLiteral(".png");
}

bool ChartCapture::capture(QQuickItem* first, QQuickItem* second)
{
    if (m_busy)
        return false;
    m_wantsSecond = second != nullptr;
    m_onSecond = false;
    m_second = second;
    m_first.clear();
    // The fields above are set first, because handlers connected directly to busyChanged run
    // inside this call.
    setBusy(true);
    // Keys typed while the picture is taken go to the sheet it opens, not
    // to the page beneath.
    qml::ChangeHold::begin(this, first ? first->window() : nullptr);
    grab(first);
    return true;
}

ChartCapture::~ChartCapture()
{
    // When the object goes during a render, the `ready` handler goes with it, so the hidden items
    // get their opacity back here.
    showControls();
    qml::ChangeHold::end(this);
}

void ChartCapture::hideControls(QQuickItem* region)
{
    // Walks the item tree with an explicit stack instead of recursion; the order of the visits
    // does not matter.
    std::vector<QQuickItem*> pending{region};
    while (!pending.empty()) {
        QQuickItem* item = pending.back();
        pending.pop_back();
        // An item that is not visible draws none of its children either, so its whole subtree is
        // skipped.
        if (!item->isVisible())
            continue;
        // An item that does not declare the property yields an invalid QVariant, which reads as
        // false.
        if (item->property("outOfPicture").toBool()) {
            // The present opacity is kept rather than assumed to be 1, so a half-transparent
            // control comes back as it was. Its children need no visit, since a parent's opacity
            // applies to them too.
            m_hidden.push_back({item, item->opacity()});
            item->setOpacity(0);
            continue;
        }
        const QList<QQuickItem*> children = item->childItems();
        pending.insert(pending.end(), children.begin(), children.end());
    }
}

void ChartCapture::showControls()
{
    for (const Hidden& hidden : m_hidden) {
        // The item may have been destroyed during the render; its QPointer is null then.
        if (hidden.item)
            hidden.item->setOpacity(hidden.opacity);
    }
    m_hidden.clear();
}

void ChartCapture::grab(QQuickItem* item)
{
    auto fail = [this](const char* why) {
        debugLog(why);
        // Later, as a render would answer: the caller's handler never runs
        // inside its own capture() call.
        QMetaObject::invokeMethod(this, [this] { grabbed({}); }, Qt::QueuedConnection);
    };
    // Each way out of this method leads to one grabbed() call, here through the queued failure, so
    // a capture cannot remain busy because a region is missing or has no size.
    if (!item || !item->window() || item->width() <= 0 || item->height() <= 0) {
        fail("capture: the region is not shown");
        return;
    }
    // Transparent until the render that takes the picture is over.
    hideControls(item);
    m_grab = item->grabToImage();
    if (!m_grab) {
        showControls();
        fail("capture: the region cannot be rendered");
        return;
    }
    connect(m_grab.data(), &QQuickItemGrabResult::ready, this, [this] {
        // Has to come before grabbed(), which may start on the second region and fill m_hidden
        // anew.
        showControls();
        const QByteArray png = encodePng(m_grab->image());
        if (png.isEmpty())
            debugLog("capture: the rendered region gave no picture");
        // The result goes once its signal has returned.
        QMetaObject::invokeMethod(this, [done = std::move(m_grab)] {}, Qt::QueuedConnection);
        // m_grab is already empty here, moved into the queued call above, so a second region's
        // grab can store its own result in it.
        grabbed(png);
    });
}

void ChartCapture::grabbed(const QByteArray& png)
{
    // The first of two regions has answered: its bytes, empty on failure, are put aside and the
    // second is grabbed all the same.
    if (m_wantsSecond && !m_onSecond) {
        m_first = png;
        m_onSecond = true;
        // A region that went away meanwhile fails as an unmounted one.
        grab(m_second.data());
        return;
    }
    // Local copies, because the members are cleared below and a handler of the signals may start
    // another capture that overwrites them.
    const QByteArray first = m_onSecond ? m_first : png;
    const QByteArray second = m_onSecond ? png : QByteArray();
    m_first.clear();
    m_second = nullptr;
    // Busy ends before captured() is emitted, so a handler of that signal can call capture() again
    // without being refused.
    setBusy(false);
    // The sheet that `captured` opens holds the keys from here on.
    qml::ChangeHold::end(this);
    emit captured(first, second);
}

void ChartCapture::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

ShareImageDialogState::ShareImageDialogState(QObject* parent) : QObject(parent) {}

void ShareImageDialogState::inputsSet()
{
    composePreview();
    emit inputsChanged();
    emit previewChanged();
}

void ShareImageDialogState::composePreview()
{
    const std::optional<QImage> picture = composeShareImage(m_png1, m_png2, m_background, m_title, m_stacked, m_offset);
    // Cleared before the check, so a failed composition leaves an empty source and an empty size
    // instead of the previous picture; checkPicture() relies on that size.
    m_previewSource.clear();
    m_previewSize = picture ? picture->size() : QSize();
    if (!picture)
        return;
    // One picture pixel to one unit, scaled down into the bounds: the radius
    // in picture pixels that reads as 10 units on screen.
    double fit = 1;
    // Without usable bounds the scale stays 1, and a picture smaller than the box is never
    // enlarged.
    if (m_previewBounds.width() > 0 && m_previewBounds.height() > 0)
        fit = std::min({1.0, m_previewBounds.width() / picture->width(), m_previewBounds.height() / picture->height()});
    // A 1000 × 950 picture in a 400 × 380 box has fit 0.4, so it is clipped with radius 25, which
    // shows as 10 once scaled.
    m_cornerRadius = fit > 0 ? 10 / fit : 10;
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
    m_previewSource = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(encodePng(rounded).toBase64());
}

void ShareImageDialogState::setRequest(const QByteArray& png1, const QByteArray& png2, bool stacked, bool offset,
                                       const QString& title)
{
    // The background is not part of a request and stays as set. Repeating the same request
    // composes nothing and emits nothing.
    if (png1 == m_png1 && png2 == m_png2 && stacked == m_stacked && offset == m_offset && title == m_title)
        return;
    m_png1 = png1;
    m_png2 = png2;
    m_stacked = stacked;
    m_offset = offset;
    m_title = title;
    inputsSet();
}

void ShareImageDialogState::setPng1(const QByteArray& v)
{
    // As in the other setters, an equal value stops here, since inputsSet() decodes, paints and
    // encodes whole pictures.
    if (v == m_png1)
        return;
    m_png1 = v;
    inputsSet();
}

void ShareImageDialogState::setPng2(const QByteArray& v)
{
    if (v == m_png2)
        return;
    m_png2 = v;
    inputsSet();
}

void ShareImageDialogState::setStacked(bool v)
{
    if (v == m_stacked)
        return;
    m_stacked = v;
    inputsSet();
}

void ShareImageDialogState::setOffset(bool v)
{
    if (v == m_offset)
        return;
    m_offset = v;
    inputsSet();
}

void ShareImageDialogState::setTitle(const QString& v)
{
    if (v == m_title)
        return;
    m_title = v;
    inputsSet();
}

void ShareImageDialogState::setBackground(const QColor& v)
{
    if (v == m_background)
        return;
    m_background = v;
    inputsSet();
}

void ShareImageDialogState::setPreviewBounds(const QSizeF& bounds)
{
    if (bounds == m_previewBounds)
        return;
    m_previewBounds = bounds;
    const double radius = m_cornerRadius;
    const QSize size = m_previewSize;
    // Only a new scale rounds the corners anew.
    if (m_previewSize.isEmpty())
        return;
    // The same scale as in composePreview(). Widening the box of a 1000 × 950 picture from 400 ×
    // 380 to 600 × 380 leaves it at 0.4, bound by the height, so the preview on hand is kept.
    const double fit = std::min({1.0, bounds.width() / size.width(), bounds.height() / size.height()});
    // A zero width or height gives fit 0; the first test avoids dividing by it, and
    // composePreview() then falls back to scale 1.
    if (fit > 0 && qFuzzyCompare(10 / fit, radius))
        return;
    composePreview();
    emit previewChanged();
}

QByteArray ShareImageDialogState::composePng() const
{
    const std::optional<QImage> composed = composeShareImage(m_png1, m_png2, m_background, m_title, m_stacked, m_offset);
    return composed ? encodePng(*composed) : QByteArray();
}

bool ShareImageDialogState::checkPicture() const
{
    // Reads the outcome of the last composePreview() instead of composing again.
    if (!m_previewSize.isEmpty())
        return true;
    sharedController<ToastService>()->show(QStringLiteral("图片生成失败"));
    return false;
}

bool ShareImageDialogState::onShareImage()
{
    debugLog("----CustomButton----");
    const std::optional<QImage> composed = composeShareImage(m_png1, m_png2, m_background, m_title, m_stacked, m_offset);
    auto* toast = sharedController<ToastService>();
    if (!composed) {
        toast->show(QStringLiteral("图片生成失败"));
        return false;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(*composed);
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
    // A folder set through setSaveFolderForTesting() wins over the configured one; the home folder
    // serves only when both are empty.
    QString folder = m_saveFolder.isEmpty() ? AppConfig::instance().downloadFolder() : m_saveFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(shareFileName(m_title, QDateTime::currentDateTimeUtc()));
    QFile file(path);
    // A short write counts as a failure like a file that does not open. The error text is logged
    // before remove(), which resets it.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
        debugLog(("save picture: " + file.errorString()).toStdString());
        file.remove();
        toast->show(QStringLiteral("保存失败"));
        return {};
    }
    // Closing passes the buffered bytes on before the toast and the caller learn the path.
    file.close();
    toast->show(QStringLiteral("已保存到 ") + QDir::toNativeSeparators(path));
    return path;
}

} // namespace ovantu::kitdisplay
