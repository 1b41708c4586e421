#pragma once
// Chart pictures: decoding captures, stacking two of them, composing the share
// picture under its title band, capturing a drawn region, and the share
// sheet's state with its two picture buttons (clipboard and Downloads).

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>
#include <vector>

class QQuickItem;
class QQuickItemGrabResult;

namespace ovantu::kitdisplay {

inline constexpr int kShareTitleBand = 120;  // the chart image starts this far down
inline constexpr int kShareExtraHeight = 180; // title band plus 60 below the chart
inline constexpr int kShareOffset = 106;      // left strip when the chart is shown in its tab
inline constexpr int kShareTitleTop = 60;
inline constexpr int kShareTitlePixelSize = 44;
inline constexpr QRgb kShareTitleColour = 0xFFB4B4B4;

// Nothing for bytes that are no decodable image (empty bytes included).
std::optional<QImage> decodePngImage(const QByteArray& png);
// As wide as `top`, as high as both, filled with `background`.
QImage stackImagesVertically(const QImage& top, const QImage& bottom, const QColor& background);
// "Ovantu排盘 " + title
QString shareTitleText(const QString& title);
// The share picture: W × (H + 180) with the chart at (0, 120); with `offset`
// (the chart page shown in its tab) (W + 106) × (H + 180) with the chart at
// (106, 120); the title centred across the full width. Nothing when a capture
// cannot be decoded (png2 is read only when `stacked` is set).
std::optional<QImage> composeShareImage(const QByteArray& png1, const QByteArray& png2, const QColor& background,
                                        const QString& title, bool stacked, bool offset);
// PNG bytes of an image; empty for a null image.
QByteArray encodePng(const QImage& image);
// The file name "<title>_yyyyMMdd_HHmmss.png" (title reduced to letters,
// digits and CJK; "chart" when nothing is left), the stamp being the instant
// `at` in China Standard Time (UTC+8) whatever zone `at` carries.
QString shareFileName(const QString& title, const QDateTime& at);

// Captures one drawn region of a page, or two one after the other, as PNG
// bytes. A capture runs from capture() to its one captured() signal; while it
// runs `busy` is set and further calls are refused, so a second tap on 分享
// neither restarts nor doubles it. A failure (no item, no window, an empty
// render) gives empty bytes in that region's place after a debug-log line.
// The page's own controls inside a region (a header card's ⋯ button) are
// left out of its picture: an item that declares `outOfPicture: true` is
// drawn transparent while its region renders (still there and holding its
// focus, so nothing moves or changes hands) and as before once it has.
class ChartCapture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using QObject::QObject;
    ~ChartCapture() override;
    bool busy() const { return m_busy; }
    // `second` is captured after `first`, when given; captured() then carries
    // both, else `first` and empty bytes. False (and nothing done) while a
    // capture runs.
    Q_INVOKABLE bool capture(QQuickItem* first, QQuickItem* second = nullptr);
signals:
    void captured(const QByteArray& first, const QByteArray& second);
    void busyChanged();

private:
    void grab(QQuickItem* item);
    void grabbed(const QByteArray& png);
    void setBusy(bool busy);
    // Draws the region's own controls transparent, and as they were again.
    void hideControls(QQuickItem* region);
    void showControls();

    bool m_busy = false;
    bool m_wantsSecond = false;
    bool m_onSecond = false;
    QPointer<QQuickItem> m_second;
    QByteArray m_first;
    QSharedPointer<QQuickItemGrabResult> m_grab;
    struct Hidden {
        QPointer<QQuickItem> item;
        qreal opacity = 1;
    };
    std::vector<Hidden> m_hidden;
};

// The share sheet's inputs and actions.
class ShareImageDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray png1 READ png1 WRITE setPng1 NOTIFY inputsChanged)
    Q_PROPERTY(QByteArray png2 READ png2 WRITE setPng2 NOTIFY inputsChanged)
    Q_PROPERTY(bool stacked READ stacked WRITE setStacked NOTIFY inputsChanged)
    Q_PROPERTY(bool offset READ offset WRITE setOffset NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputsChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY inputsChanged)
    // A data URL of the composed picture for the preview, its corners
    // rounded; "" when it cannot be composed.
    Q_PROPERTY(QString previewSource READ previewSource NOTIFY previewChanged)
    Q_PROPERTY(QSize previewSize READ previewSize NOTIFY previewChanged)
    // The box the preview is scaled down into (the sheet's width less its
    // margins × 380): the corners read as radius 10 on screen at that scale.
    Q_PROPERTY(QSizeF previewBounds READ previewBounds WRITE setPreviewBounds NOTIFY previewChanged)
public:
    explicit ShareImageDialogState(QObject* parent = nullptr);

    QByteArray png1() const { return m_png1; }
    QByteArray png2() const { return m_png2; }
    bool stacked() const { return m_stacked; }
    bool offset() const { return m_offset; }
    QString title() const { return m_title; }
    QColor background() const { return m_background; }
    void setPng1(const QByteArray& v);
    void setPng2(const QByteArray& v);
    void setStacked(bool v);
    void setOffset(bool v);
    void setTitle(const QString& v);
    void setBackground(const QColor& v);
    QString previewSource() const { return m_previewSource; }
    QSize previewSize() const { return m_previewSize; }
    QSizeF previewBounds() const { return m_previewBounds; }
    void setPreviewBounds(const QSizeF& bounds);

    // The whole request at once: one change, so the preview is composed once
    // for it rather than once per input.
    Q_INVOKABLE void setRequest(const QByteArray& png1, const QByteArray& png2, bool stacked, bool offset,
                                const QString& title);

    // The picture of the current inputs, composed anew, as PNG bytes; empty
    // when it cannot be composed.
    Q_INVOKABLE QByteArray composePng() const;
    // Before the sheet opens: false, with a toast, when the inputs give no
    // picture (a failed capture), so no empty sheet is shown.
    Q_INVOKABLE bool checkPicture() const;
    // "分享图片": the picture onto the clipboard, toast "复制成功". Returns
    // whether a picture was there to copy.
    Q_INVOKABLE bool onShareImage();
    // "保存图片": the picture as a PNG in the download folder
    // (AppConfig::downloadFolder(), else the home folder), toast with the
    // path. Returns the written path, "" when nothing was written.
    Q_INVOKABLE QString onSaveImage();

    // Tests: the folder pictures are saved in (default: the download folder).
    void setSaveFolderForTesting(const QString& folder) { m_saveFolder = folder; }

signals:
    void inputsChanged();
    void previewChanged();

private:
    QByteArray m_png1;
    QByteArray m_png2;
    bool m_stacked = false;
    bool m_offset = false;
    QString m_title;
    QColor m_background = QColor(0xFFFFFFFF);
    QString m_saveFolder;
    // The preview is composed when the inputs or its bounds change, before
    // the change is told, so everything that reads it on that signal reads
    // the new one. The two buttons compose their own picture at each press.
    void composePreview();
    void inputsSet();
    QString m_previewSource;
    QSize m_previewSize;
    QSizeF m_previewBounds;
    double m_cornerRadius = 10;
};

} // namespace ovantu::kitdisplay
