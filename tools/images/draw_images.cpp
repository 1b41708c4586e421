// Draws the application's own pictures with QPainter, from nothing but the
// shapes below (no fonts, no other images), so every run gives the same files:
//   tb-z.png          the coin's 字 face (正), 180 x 180, shown at 60 x 60
//   tb-f.png          the coin's 花 face (反), 180 x 180, shown at 60 x 60
//   suiji.png         the dice of the random pick, 66 x 66, shown at 22 x 22
//   launch_image.png  the application's mark, 512 x 512
//   launch_image_200.png  the same mark drawn at 200 x 200, the size the
//                     account page shows it at, so that a window at scale 1
//                     decodes no more than it draws
// Usage: draw_images <output folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

using Stroke = std::vector<QPointF>;

// A character as strokes on a 100 x 100 grid.
void drawStrokes(QPainter& p, const std::vector<Stroke>& strokes, const QRectF& box, const QColor& ink, double width)
{
    QPen pen(ink, width * box.width() / 100.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const Stroke& stroke : strokes) {
        QPainterPath path;
        for (std::size_t i = 0; i < stroke.size(); ++i) {
            const QPointF pt(box.left() + stroke[i].x() * box.width() / 100.0,
                             box.top() + stroke[i].y() * box.height() / 100.0);
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.drawPath(path);
    }
}

// 字: the roof 宀 over 子.
const std::vector<Stroke> kZi{
    {{50, 6}, {54, 16}},                    // dot
    {{20, 24}, {18, 36}},                   // roof, left
    {{20, 24}, {80, 24}, {78, 34}, {73, 31}}, // roof, top and right hook
    {{30, 44}, {68, 44}, {52, 58}},         // 子, top fold
    {{51, 57}, {51, 90}, {43, 86}},         // 子, vertical hook
    {{18, 68}, {82, 68}},                   // 子, crossbar
};

// 花: grass 艹 over 亻 and 匕.
const std::vector<Stroke> kHua{
    {{12, 20}, {88, 20}},                   // 艹, bar
    {{34, 8}, {34, 32}},                    // 艹, left
    {{66, 8}, {66, 32}},                    // 艹, right
    {{38, 40}, {18, 66}},                   // 亻, sweep
    {{29, 54}, {29, 94}},                   // 亻, vertical
    {{78, 46}, {52, 64}},                   // 匕, rising stroke
    {{54, 40}, {54, 84}, {60, 90}, {86, 90}, {86, 80}}, // 匕, bent hook
};

// A transparent square picture.
QImage blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage coin(const std::vector<Stroke>& character)
{
    const int size = 180;
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    // Bronze disc, lighter towards its upper left.
    QRadialGradient bronze(centre - QPointF(22, 22), 110);
    bronze.setColorAt(0, QColor(0xF2, 0xCF, 0x78));
    bronze.setColorAt(0.6, QColor(0xD4, 0xA2, 0x3E));
    bronze.setColorAt(1, QColor(0x9C, 0x6E, 0x22));
    p.setPen(QPen(QColor(0x6E, 0x4C, 0x14), 6));
    p.setBrush(bronze);
    p.drawEllipse(centre, 84, 84);
    // The raised inner rim.
    p.setPen(QPen(QColor(0x8A, 0x60, 0x1C), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 70, 70);
    // The character, with a light edge below it as if struck into the metal.
    const QRectF box(centre.x() - 46, centre.y() - 46, 92, 92);
    drawStrokes(p, character, box.translated(1.5, 2), QColor(0xFF, 0xE6, 0xA6, 160), 9);
    drawStrokes(p, character, box, QColor(0x5A, 0x3B, 0x0E), 9);
    p.end();
    return image;
}

QImage dice()
{
    const int size = 66;
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x75, 0x75, 0x75), 3));
    p.setBrush(QColor(0xFA, 0xFA, 0xFA));
    p.drawRoundedRect(QRectF(4, 4, 58, 58), 12, 12);
    p.setPen(Qt::NoPen);
    // Five: four dark corner pips and the red one in the middle.
    p.setBrush(QColor(0x42, 0x42, 0x42));
    for (const QPointF pip : {QPointF(19, 19), QPointF(47, 19), QPointF(19, 47), QPointF(47, 47)})
        p.drawEllipse(pip, 5.5, 5.5);
    p.setBrush(QColor(0xD3, 0x2F, 0x2F));
    p.drawEllipse(QPointF(33, 33), 7.5, 7.5);
    p.end();
    return image;
}

// The mark on a 512 x 512 grid, drawn at `pixels` x `pixels`.
QImage launchImage(int pixels)
{
    const int size = 512;
    QImage image = blank(pixels);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / double(size), pixels / double(size));
    const QColor green(0x34, 0xA4, 0x71);
    const QColor white(0xFF, 0xFF, 0xFF);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawRoundedRect(QRectF(0, 0, size, size), 112, 112);
    // The eight trigrams round the disc, in the earlier-heaven order from the
    // top clockwise (乾 巽 坎 艮 坤 震 离 兑); lines bottom first, 1 unbroken.
    static constexpr int trigrams[8][3] = {{1, 1, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 1},
                                           {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}};
    const QPointF centre(256, 256);
    p.setBrush(white);
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(centre);
        p.rotate(45.0 * i);
        for (int line = 0; line < 3; ++line) {
            // The bottom line is nearest the disc.
            const double y = -184 - 22 * line;
            if (trigrams[i][line])
                p.drawRoundedRect(QRectF(-40, y, 80, 13), 4, 4);
            else {
                p.drawRoundedRect(QRectF(-40, y, 33, 13), 4, 4);
                p.drawRoundedRect(QRectF(7, y, 33, 13), 4, 4);
            }
        }
        p.restore();
    }
    // The yin-yang disc: white and a deep green, ringed in white.
    const QColor deep(0x1B, 0x5E, 0x40);
    const double r = 138;
    p.setBrush(white);
    p.drawEllipse(centre, r, r);
    QPainterPath dark;
    dark.moveTo(centre.x(), centre.y() - r);
    dark.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90, -180);
    dark.arcTo(QRectF(centre.x() - r / 2, centre.y(), r, r), 270, -180);
    dark.arcTo(QRectF(centre.x() - r / 2, centre.y() - r, r, r), 270, 180);
    dark.closeSubpath();
    p.setBrush(deep);
    p.drawPath(dark);
    p.setBrush(white);
    p.drawEllipse(QPointF(centre.x(), centre.y() + r / 2), r / 7, r / 7);
    p.setBrush(deep);
    p.drawEllipse(QPointF(centre.x(), centre.y() - r / 2), r / 7, r / 7);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white, 8));
    p.drawEllipse(centre, r + 4, r + 4);
    p.end();
    return image;
}

bool save(const QImage& image, const QDir& dir, const char* name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_images <output folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    const bool ok = save(coin(kZi), dir, "tb-z.png") && save(coin(kHua), dir, "tb-f.png") &&
                    save(dice(), dir, "suiji.png") && save(launchImage(512), dir, "launch_image.png") &&
                    save(launchImage(200), dir, "launch_image_200.png");
    return ok ? 0 : 1;
}
