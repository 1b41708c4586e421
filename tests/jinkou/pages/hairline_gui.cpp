// The thin lines of the Jin Kou pages show in every cell at the scale the
// test runs at (QT_SCALE_FACTOR 1, 1.25 and 1.5 are each one run): the use
// underline of every palace, the palace frames and the centre's underline,
// pushed and in place, and the frames of the 干支 pillars on the input page.
#include "Deadline.h"
#include "Hairlines.h"
#include "JinKouCastRequest.h"
#include "QmlWarnings.h"
#include "QmlWindowTesting.h"
#include "Settle.h"
#include "TestFolder.h"
#include "TestStore.h"
#include "VisualTree.h"

#include "calendar/DateTime.h"
#include "frame/AppTheme.h"
#include "frame/ControllerRegistry.h"
#include "jinkou/pages/JinKouChartPageState.h"
#include "jinkou/pages/JinKouInputPageState.h"
#include "service/UserSessionController.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <functional>

using ovantu::testsupport::deadline;

// Statically linked QML modules are registered only if their plugin is named in the program;
// without these lines the imports of the pages would not resolve.
Q_IMPORT_QML_PLUGIN(Ovantu_JinKouPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)

using namespace ovantu;
using namespace ovantu::jinkoupages;
using ovantu::testsupport::hairlineProblem;
using ovantu::testsupport::sceneBox;

namespace {

// Collects matches depth first through the visual children. A hidden item ends its branch, so the
// counts below cover only what is shown, and a null item gives an empty list.
QList<QQuickItem*> named(QQuickItem* item, const QString& name)
{
    QList<QQuickItem*> out;
    if (!item || !item->isVisible())
        return out;
    if (item->objectName() == name)
        out << item;
    for (QQuickItem* child : item->childItems())
        out << named(child, name);
    return out;
}

} // namespace

class HairlineGui : public QObject {
    Q_OBJECT
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<QQmlEngine> m_engine;

    // The caller owns the window. In each test it is a local variable, so it is gone before
    // cleanup destroys the engine its items run in.
    std::unique_ptr<QQuickWindow> show(const QString& body, int width, int height)
    {
        return testing::showQmlWindow(m_engine.get(), QStringLiteral("Ovantu.JinKou"), body, width, height);
    }

    // The scale as a whole percentage for the file names: 1.25 becomes "125", and an unset
    // variable gives "100". Runs at different scales so keep separate pictures.
    QString scaleName() const
    {
        return QString::number(qRound(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble() * 100));
    }

private slots:
    void initTestCase() { testsupport::failOnQmlWarnings(); }
    void init()
    {
        testsupport::failOnQmlWarnings();
        m_store = std::make_unique<TestStore>();
        // A fixed present keeps a page that shows the current moment before its cast arrives from
        // differing between runs.
        JinKouChartPageState::setClockForTesting([] { return msOf(2024, 7, 10, 20, 53); });
        sharedController<UserSessionController>()->saveToken("t");
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void cleanup()
    {
        // The theme controller is shared, so a dark run is set back to light for the next test.
        // The engine then goes before the store, the reverse of the order in init.
        sharedController<AppTheme>()->setDark(false);
        m_engine.reset();
        m_store.reset();
    }

    // Every palace holding the use underlines its 贵神 or its 将神 group:
    // the pixel row of that line, read between the glyphs, is not the
    // cell's background; each palace's frame shows along its top and left
    // edges, and the centre's underline of the use shows too.
    void boardLinesShowInEveryPalace_data()
    {
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("type");
        // Two ways of opening, two themes and two casting types give eight rows, each with its own
        // picture.
        for (bool pushed : {true, false})
            for (bool dark : {false, true})
                for (int type : {1, 3})
                    QTest::addRow("%s %s %s", pushed ? "pushed" : "in place", dark ? "dark" : "light",
                                  type == 1 ? "by the moment" : "by a number")
                        << pushed << dark << type;
    }
    void boardLinesShowInEveryPalace()
    {
        QFETCH(bool, pushed);
        QFETCH(bool, dark);
        QFETCH(int, type);
        // Set before the window is made, so the page is built in the theme under test.
        sharedController<AppTheme>()->setDark(dark);
        const QVariantMap request = castRequest(msOf(2024, 7, 10, 20, 53), type, {}, type == 3 ? 7 : 0);
        // The pushed page gets a wider window than the one in place, so the board is also laid out
        // at two different widths.
        auto window = show(QStringLiteral("JinKouChartPage { objectName: 'page'; anchors.fill: parent }"),
                           pushed ? 1280 : 1060, 1200);
        QVERIFY(window);
        QQuickItem* page = testing::findItemByName(window->contentItem(), QStringLiteral("page"));
        auto* state = qvariant_cast<JinKouChartPageState*>(page->property("chartState"));
        QVERIFY(state);
        // Pushed, the cast arrives inside the navigation arguments, under "result"; in place, the
        // arguments are empty and the cast is handed over as the second parameter.
        if (pushed)
            state->initState({{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", request}});
        else
            state->initState({}, request);
        QQuickItem* board = nullptr;
        // The assignment is part of the condition, so the search is repeated until the board
        // exists and is visible, and the pointer is set once the check passes.
        QTRY_VERIFY_WITH_TIMEOUT((board = testing::findItemByName(window->contentItem(), QStringLiteral("board"))) && board->isVisible(),
                                 deadline());
        QVERIFY(testsupport::waitSettled(window.get()));
        const QImage image = testsupport::grabDevicePixels(window.get());
        image.save(testsupport::shotFile(QStringLiteral("jinkou-hairlines-%1-%2-%3-%4.png")
                                             .arg(pushed ? "pushed" : "in-place", dark ? "dark" : "light")
                                             .arg(type)
                                             .arg(scaleName())));
        // Faults are gathered and reported together at the end, so one run names every line that
        // is missing and not just the first.
        QStringList problems;
        int underlined = 0;
        // The frames' stroke: half a unit made whole device pixels.
        const qreal ratio = image.devicePixelRatio();
        // At ratio 1, half a unit rounds up to one pixel, a width of 1. At 1.25 it is 0.625, again
        // one pixel, 0.8 units wide; at 2 it is exactly one pixel, 0.5 units. The lower bound
        // keeps the stroke from rounding to nothing at ratios below 1.
        const qreal lineWidth = std::max(1.0, std::round(0.5 * ratio)) / ratio;
        for (int i = 0; i < 16; ++i) {
            QQuickItem* cell = testing::findItemByName(board, QStringLiteral("cell%1").arg(i));
            QVERIFY(cell);
            // The frames' strokes run along the cells' edges, half on each
            // side: the boundaries to the right and below, between two
            // palaces (the centre box covers those of the middle cells).
            const QRectF box = sceneBox(cell);
            const qreal stroke = lineWidth;
            // In the grid of four by four these four are the middle cells, under the centre box;
            // the other twelve form the ring of palaces.
            const auto palace = [](int c) { return c != 5 && c != 6 && c != 9 && c != 10; };
            // The last column has no neighbour to the right, and without the i % 4 test cell 3
            // would be paired with cell 4 in the next row. Cell 4 is skipped because its
            // neighbour, 5, lies under the centre box.
            if (palace(i) && i % 4 < 3 && palace(i + 1)) {
                const QString problem = hairlineProblem(
                    image, QRectF(box.right() - stroke / 2, box.top(), stroke, box.height()), 0.2, 0.8);
                if (!problem.isEmpty())
                    problems << QStringLiteral("frame right of cell %1: %2").arg(i).arg(problem);
            }
            // The cell below is i + 4, so the last row, from 12 on, has none. Together the two
            // checks cover the twelve boundaries around the ring, each once.
            if (palace(i) && i < 12 && palace(i + 4)) {
                const QString problem = hairlineProblem(
                    image, QRectF(box.left(), box.bottom() - stroke / 2, box.width(), stroke), 0.2, 0.8);
                if (!problem.isEmpty())
                    problems << QStringLiteral("frame below cell %1: %2").arg(i).arg(problem);
            }
            // Only visible lines are found, so a palace counts for the group it really underlines.
            // The total below keeps this loop from passing when no line is found at all.
            for (QQuickItem* line : named(cell, QStringLiteral("useLine"))) {
                ++underlined;
                const QString problem = hairlineProblem(image, sceneBox(line), 0.0, 1.0);
                if (!problem.isEmpty())
                    problems << QStringLiteral("use underline of cell %1: %2").arg(i).arg(problem);
            }
        }
        // Each of the twelve palaces underlines its use.
        QCOMPARE(underlined, 12);
        const QColor use = sharedController<AppTheme>()->primary();
        int centreLines = 0;
        for (QQuickItem* line : named(testing::findItemByName(board, QStringLiteral("centreLines")),
                                      QStringLiteral("spiritUnderline"))) {
            // The centre has underlines in other colours too; the one for the use is known by the
            // theme's primary colour, and exactly one must be there. If the centre's item is not
            // found, the count stays 0 and the test fails.
            if (line->property("color").value<QColor>() != use)
                continue;
            ++centreLines;
            const QString problem = hairlineProblem(image, sceneBox(line), 0.0, 1.0);
            if (!problem.isEmpty())
                problems << QStringLiteral("centre underline: %1").arg(problem);
        }
        QCOMPARE(centreLines, 1);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The four pillar cells of the 干支 mode are framed on all four sides.
    void pillarFramesShow()
    {
        for (bool dark : {false, true}) {
            sharedController<AppTheme>()->setDark(dark);
            // Each theme gets its own window, destroyed at the end of the round, so the second
            // round starts again in the page's opening mode.
            auto window = show(QStringLiteral("JinKouInputPage { objectName: 'page'; anchors.fill: parent }"), 900, 700);
            QVERIFY(window);
            QQuickItem* page = testing::findItemByName(window->contentItem(), QStringLiteral("page"));
            auto* state = qvariant_cast<JinKouInputPageState*>(page->property("inputState"));
            QVERIFY(state);
            QQuickItem* segment = nullptr;
            // A std::function, because the lambda has to call itself. QML adds a generated suffix
            // to the class names of its types, so only the beginning is compared; the text then
            // picks the right button.
            std::function<void(QQuickItem*)> seek = [&](QQuickItem* item) {
                if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"SegmentButton")
                    && item->property("text").toString() == QStringLiteral("干支"))
                    segment = item;
                for (QQuickItem* child : item->childItems())
                    seek(child);
            };
            seek(page);
            QVERIFY(segment);
            // The layout has to be at rest before the button's position is read, or the click
            // could land beside it.
            QVERIFY(testsupport::waitSettled(window.get()));
            QTest::mouseClick(window.get(), Qt::LeftButton, {},
                              segment->mapToScene(QPointF(segment->width() / 2, segment->height() / 2)).toPoint());
            // The click takes effect through the event loop, so the mode is waited for, and the
            // page must settle once more before the picture shows the frames.
            QTRY_COMPARE_WITH_TIMEOUT(state->inputMode(), 1, deadline());
            QVERIFY(testsupport::waitSettled(window.get()));
            const QImage image = testsupport::grabDevicePixels(window.get());
            image.save(testsupport::shotFile(
                QStringLiteral("jinkou-pillar-frames-%1-%2.png").arg(dark ? "dark" : "light", scaleName())));
            const QList<QQuickItem*> frames = named(page, QStringLiteral("pillarFrame"));
            // Frames that are hidden are not collected, so this also proves that all four are on
            // show before their edges are read.
            QCOMPARE(frames.size(), 4);
            QStringList problems;
            for (QQuickItem* frame : frames) {
                // The border is a grouped property, an object of its own, so its width is read
                // through that object and not from the frame.
                const qreal width = frame->property("border").value<QObject*>()->property("width").toReal();
                for (const QRectF& edge : testsupport::borderEdges(sceneBox(frame), width)) {
                    const QString problem = hairlineProblem(image, edge, 0.25, 0.75);
                    if (!problem.isEmpty())
                        problems << problem;
                }
            }
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        }
    }
};

QTEST_MAIN(HairlineGui)
#include "hairline_gui.moc"
