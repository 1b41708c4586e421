/*
 * Pins down the colours of AppTheme in both themes, the mark tones it derives for dark cards, the
 * line ThemeController logs, and the factors that scale the design to a window. screenScaleFor
 * works the factors out from a window size; ScreenAdapter takes the same size, applies the factors
 * to single lengths and signals a change. The colour tests build an AppTheme for each row, so no
 * row inherits the dark setting of the one before.
 */
#include "TestStore.h"

#include "frame/AppTheme.h"
#include "frame/ScreenAdapter.h"

#include <QSignalSpy>
#include <QTest>

using namespace ovantu;

class ThemeAndScreenTest : public QObject {
    Q_OBJECT
private slots:
    void themeColours_data()
    {
        // The role is the name of a property of AppTheme, while the row's tag is free text, as in
        // "surface of the charts" for themeSurface. Colours are ARGB with alpha in the top byte.
        QTest::addColumn<QString>("role");
        QTest::addColumn<uint>("light");
        QTest::addColumn<uint>("dark");
        QTest::newRow("primary") << "primary" << 0xFF34A471u << 0xFFA0A0FFu;
        QTest::newRow("primaryContainer") << "primaryContainer" << 0xFFFFFFFFu << 0xFF2C2C2Cu;
        QTest::newRow("secondaryContainer") << "secondaryContainer" << 0xFFDEDFFFu << 0xFF4A4B61u;
        QTest::newRow("secondary (dark override)") << "secondary" << 0xFF625B71u << 0xFF929096u;
        QTest::newRow("inversePrimary") << "inversePrimary" << 0xFFD0BCFFu << 0xFFACAFFEu;
        QTest::newRow("onInverseSurface") << "onInverseSurface" << 0xFFF1F0F5u << 0xFF313033u;
        // Unlike primary, this role keeps its light value in the dark theme; railBackground and
        // railSelected do so too.
        QTest::newRow("primaryColour") << "primaryColour" << 0xFF34A471u << 0xFF34A471u;
        QTest::newRow("pageBackground") << "pageBackground" << 0xFFF5F5F5u << 0xFF111111u;
        QTest::newRow("appBarBackground") << "appBarBackground" << 0xFFFFFFFFu << 0xFF2C2C2Cu;
        // The dark value is the one translucent colour here: alpha B8 is 184 of 255. The test
        // compares rgba(), so a lost alpha would fail.
        QTest::newRow("raisedButton") << "raisedButton" << 0xFFECEDFCu << 0xB84A4B61u;
        QTest::newRow("greyText") << "greyText" << 0xFF7B7B7Bu << 0xFF959595u;
        QTest::newRow("lineGrey") << "lineGrey" << 0xFFE8E8E8u << 0xFF4F4F4Fu;
        QTest::newRow("surface of the charts") << "themeSurface" << 0xFFFFFFFFu << 0xFF2C3C2Cu;
        QTest::newRow("softSurface") << "softSurface" << 0xFFFAFAFAu << 0xFF2C2C2Cu;
        QTest::newRow("paleSurface") << "paleSurface" << 0xFFF5F5F5u << 0xFF3C3C3Cu;
        QTest::newRow("contrastText") << "contrastText" << 0xFF000000u << 0xFFFFFFFFu;
        QTest::newRow("boardLine") << "boardLine" << 0xFFDCDCDCu << 0xFF6F6F6Fu;
        QTest::newRow("railBackground") << "railBackground" << 0xFFE5E8EDu << 0xFFE5E8EDu;
        QTest::newRow("railSelected") << "railSelected" << 0xFF34A471u << 0xFF34A471u;
    }
    void themeColours()
    {
        QFETCH(QString, role);
        QFETCH(uint, light);
        QFETCH(uint, dark);
        AppTheme theme;
        QSignalSpy spy(&theme, &AppTheme::changed);
        // Read before setDark is called, which also shows that a new theme starts light.
        QCOMPARE(theme.property(role.toLatin1()).value<QColor>().rgba(), light);
        theme.setDark(true);
        QCOMPARE(theme.property(role.toLatin1()).value<QColor>().rgba(), dark);
        // Setting the value it already has must not signal again, so the count stays at 1 after
        // two calls.
        theme.setDark(true);
        QCOMPARE(spy.count(), 1);
    }

    // A fixed mark colour keeps itself in the light theme; in the dark theme it
    // takes the darkest tone of its own hue that every dark card shows at
    // 4.5 : 1 or more.
    void marksOnDarkCards_data()
    {
        QTest::addColumn<QColor>("fixed");
        QTest::newRow("spirit red") << QColor("#A12B10");
        QTest::newRow("transmission red") << QColor("#BD132D");
        QTest::newRow("strike purple") << QColor("#994290");
        QTest::newRow("label grey") << QColor("#9E9E9E");
        QTest::newRow("pale grey, readable as it is") << QColor("#C4C4C4");
    }
    void marksOnDarkCards()
    {
        QFETCH(QColor, fixed);
        AppTheme theme;
        // The second argument says whether the theme is dark; mark takes it from the caller, and
        // this AppTheme stays light throughout.
        QCOMPARE(theme.mark(fixed, false), fixed);
        const QColor tone = theme.mark(fixed, true);
        const ThemePalette& dark = AppThemes::dark();
        for (QRgb card : {dark.surface, dark.primaryContainer, dark.softSurface, dark.paleSurface, dark.themeSurface,
                          dark.pageBackground})
            QVERIFY2(AppTheme::contrast(tone, QColor::fromRgb(card)) >= 4.5, qPrintable(tone.name()));
        // paleSurface, 3C3C3C in the table above, is a light card among the dark ones and so the
        // hard case for a light mark. The limit of 4.6 leaves a little room above the required
        // 4.5. A mark that reaches it comes back unchanged, and the checks below, which expect a
        // lighter tone, do not apply.
        if (AppTheme::contrast(fixed, QColor::fromRgb(dark.paleSurface)) >= 4.6) {
            QCOMPARE(tone, fixed);
            return;
        }
        QVERIFY(tone.lightness() > fixed.lightness());
        // Small differences are allowed because HSL values are rounded on the way to 8-bit
        // channels and back. For a grey hslHue() is -1 on both sides, so the difference is 0.
        QVERIFY(qAbs(tone.hslHue() - fixed.hslHue()) <= 2);
        QVERIFY(qAbs(tone.hslSaturation() - fixed.hslSaturation()) <= 3);
        // No lighter than needed.
        const QColor darker = QColor::fromHsl(tone.hslHue(), tone.hslSaturation(), tone.lightness() - 3);
        // Three steps darker, on a lightness scale of 0 to 255, must already miss 4.6. The tone is
        // thus at most three steps lighter than the limit demands.
        QVERIFY(AppTheme::contrast(darker, QColor::fromRgb(dark.paleSurface)) < 4.6);
    }

    void themeControllerLogsTheStoredValue()
    {
        TestStore fixture;
        PreferenceStore::instance().setInt("theme", 0);
        QStringList log;
        // The capture has to start before the next call, because creating the controller is what
        // writes the line. The final 0 is the stored theme, and comparing the whole list rules out
        // further lines.
        LogCapture capture(log);
        sharedController<ThemeController>();
        QCOMPARE(log, QStringList{"---_+_+_+_+_+_+_+-----0"});
    }

    // A screen that cannot hold the designed main window: start-up fits the
    // window to it, and the design scales down evenly into that window.
    void screenScaleOfAFittedWindow_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QSizeF>("minimum");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // The design is 620 × 375 units. With 640 as the minimum the height factor is 640 / 375,
        // about 1.71; the usual floor of 700 would give 1.87 and make the design taller than the
        // window.
        QTest::newRow("150 % on 1600 × 1000") << QSizeF(1066, 640) << QSizeF(1066, 640) << 1066.0 / 620
                                            << 640.0 / 375;
        QTest::newRow("150 % on 1920 × 1080") << QSizeF(1280, 690) << QSizeF(1280, 690) << 1280.0 / 620
                                            << 690.0 / 375;
        // Above the minimum the real window counts: 768 / 375, not 640 / 375.
        QTest::newRow("enlarged from there") << QSizeF(1280, 768) << QSizeF(1066, 640) << 1280.0 / 620
                                           << 768.0 / 375;
    }
    void screenScaleOfAFittedWindow()
    {
        QFETCH(QSizeF, window);
        QFETCH(QSizeF, minimum);
        QFETCH(double, width);
        QFETCH(double, height);
        const ScreenScale s = screenScaleFor(window, minimum);
        QCOMPARE(s.width, width);
        QCOMPARE(s.height, height);
        QCOMPARE(s.text, std::min(width, height));
        // Every height of the design's 375 units lies inside the window.
        QVERIFY(375 * s.height <= window.height());
        ScreenAdapter adapter;
        // The minimum is set before the size, and the adapter must then arrive at the same height
        // factor as the plain function.
        adapter.setMinimumWindow(minimum);
        adapter.setScreenSize(window);
        QCOMPARE(adapter.heightFactor(), height);
    }

    void screenScale_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("text");
        // A window lower than 700 is scaled as if it were 700 high, so 375 gives 700 / 375, about
        // 1.87. Text takes the smaller of the two factors, here the width's 1.0.
        QTest::newRow("design size: heights as if 700 high") << QSizeF(620, 375) << 1.0 << 700.0 / 375 << 1.0;
        QTest::newRow("main window") << QSizeF(1280, 768) << 1280.0 / 620 << 768.0 / 375 << 768.0 / 375;
        QTest::newRow("wide") << QSizeF(1920, 768) << 1920.0 / 620 << 768.0 / 375 << 768.0 / 375;
        // Here the width limits the text: 1280 / 620 is about 2.06, against 1400 / 375 or about
        // 3.73 for the height.
        QTest::newRow("tall") << QSizeF(1280, 1400) << 1280.0 / 620 << 1400.0 / 375 << 1280.0 / 620;
        // A window without a size yet gives neutral factors of 1, not 0 or the floor of 700.
        QTest::newRow("empty") << QSizeF(0, 0) << 1.0 << 1.0 << 1.0;
    }
    void screenScale()
    {
        QFETCH(QSizeF, window);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, text);
        const ScreenScale s = screenScaleFor(window);
        QCOMPARE(s.width, width);
        QCOMPARE(s.height, height);
        QCOMPARE(s.text, text);
    }

    void adapterFollowsTheWindow()
    {
        ScreenAdapter adapter;
        QSignalSpy spy(&adapter, &ScreenAdapter::changed);
        // 1240 / 620 and 750 / 375 are both exactly 2, so every length below doubles. The repeated
        // call brings no second signal.
        adapter.setScreenSize(QSizeF(1240, 750));
        adapter.setScreenSize(QSizeF(1240, 750));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(adapter.w(10), 20.0);
        QCOMPARE(adapter.h(375), 750.0);
        QCOMPARE(adapter.sp(16), 32.0);
    }
};

QTEST_GUILESS_MAIN(ThemeAndScreenTest)
#include "theme_and_screen_test.moc"
