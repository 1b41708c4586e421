/*
 * Checks the arithmetic that sizes and places the main window: its centred position, the size that
 * fits a screen, and the work area chosen for a pointer. The functions take plain rectangles,
 * margins and numbers, so screens of any layout can be described without having one.
 */
#include "frame/WindowPlacement.h"

#include <QTest>

using namespace ovantu;

class WindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void centres_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("expected");
        // (1920 - 1280) / 2 is 320 and (1040 - 768) / 2 is 136. The area's own origin is added,
        // which gives 32 + 140 = 172 in the row with a panel on top.
        QTest::newRow("full hd") << QSize(1280, 768) << QRect(0, 0, 1920, 1040) << QPoint(320, 136);
        QTest::newRow("second screen offset") << QSize(1280, 768) << QRect(1920, 0, 2560, 1400)
                                              << QPoint(1920 + 640, 316);
        QTest::newRow("panel on top") << QSize(1280, 768) << QRect(0, 32, 1920, 1048) << QPoint(320, 172);
        // Plain centring would give (-128, -84). The position is held at the area's corner so that
        // the title bar stays reachable.
        QTest::newRow("larger than area") << QSize(1280, 768) << QRect(0, 0, 1024, 600) << QPoint(0, 0);
    }
    void centres()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, area);
        QFETCH(QPoint, expected);
        QCOMPARE(centredPosition(size, area), expected);
    }

    // The designed size where the screen holds it with its frame; each side
    // of the work area less the frame where that is smaller.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("full hd") << QRect(0, 0, 1920, 1040) << QMargins(1, 30, 1, 1) << 1.0 << QSize(1280, 768);
        // The frame comes off both sides: 1280 - 1 - 1 = 1278 and 690 - 30 - 1 = 659.
        QTest::newRow("1920 × 1080 at 150 %") << QRect(0, 0, 1280, 690) << QMargins(1, 30, 1, 1) << 1.5
                                            << QSize(1278, 659);
        // 1066.7 × 666.7 logical pixels, which the screen reports rounded up.
        QTest::newRow("1600 × 1000 at 150 %") << QRect(0, 0, 1067, 667) << QMargins() << 1.5 << QSize(1066, 666);
        // 1093 × 1.25 is 1366.25, more than the 1366 pixels there are, so the width drops to 1092.
        // 584 × 1.25 is exactly 730, so the height loses just the frame: 584 - 28 = 556.
        QTest::newRow("1366 × 768 at 125 %") << QRect(0, 0, 1093, 584) << QMargins(0, 28, 0, 0) << 1.25
                                           << QSize(1092, 556);
        QTest::newRow("frame not known yet") << QRect(0, 0, 1280, 768) << QMargins() << 1.0 << QSize(1280, 768);
        // An empty area means that no screen is known, and the designed size is used unchanged.
        QTest::newRow("no screen") << QRect() << QMargins() << 1.0 << QSize(1280, 768);
    }
    void fitsTheScreen()
    {
        QFETCH(QRect, area);
        QFETCH(QMargins, frame);
        QFETCH(double, ratio);
        QFETCH(QSize, expected);
        QCOMPARE(fittedWindowSize(area, frame, ratio), expected);
    }

    void picksScreenUnderPointer()
    {
        // Each entry holds the whole screen and then its work area, here 40 lower. The result is
        // the work area.
        const QList<ScreenArea> screens{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                        {QRect(1920, 0, 2560, 1440), QRect(1920, 0, 2560, 1400)}};
        QCOMPARE(workAreaForPointer(screens, 0, QPoint(2000, 10)), QRect(1920, 0, 2560, 1400));
        QCOMPARE(workAreaForPointer(screens, 0, QPoint(5, 5)), QRect(0, 0, 1920, 1040));
        // Pointer on no screen: the primary one.
        QCOMPARE(workAreaForPointer(screens, 1, QPoint(-50, -50)), QRect(1920, 0, 2560, 1400));
        // Without screens the result is an empty rectangle, which fittedWindowSize answers with
        // the designed size.
        QCOMPARE(workAreaForPointer({}, 0, QPoint(0, 0)), QRect());
    }
};

QTEST_APPLESS_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
