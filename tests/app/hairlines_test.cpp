// The thin lines of the pages show wherever they stand, at the scale the
// test runs at (QT_SCALE_FACTOR 1, 1.25 and 1.5 are each one run): read
// between the glyphs, the device pixels of each line differ from the
// background beside it. The almanac's rule on the calendar, the note
// editor's frames, the BaZi divider after the hour pillar and the lines
// between the decade columns, the date header's menu button, the 重新/排盘
// button of a chart in place and the chips of the growth-stage sheet.
#include "Deadline.h"
#include "ChartModules.h"
#include "ServedApp.h"
#include "Hairlines.h"
#include "QmlWarnings.h"


#include <QStandardPaths>
#include <QWheelEvent>

#include <functional>

using namespace ovantu;
using ovantu::testing::findItemByName;
using ovantu::testsupport::borderEdges;
using ovantu::testsupport::hairlineProblem;
using ovantu::testsupport::sceneBox;
using ovantu::testsupport::deadline;

namespace {

// Every shown item at or below `item` that `match` accepts.
QList<QQuickItem*> shownWhere(QQuickItem* item, const std::function<bool(QQuickItem*)>& match)
{
    QList<QQuickItem*> out;
    if (!item || !item->isVisible())
        return out;
    if (match(item))
        out << item;
    for (QQuickItem* child : item->childItems())
        out << shownWhere(child, match);
    return out;
}

QList<QQuickItem*> shownNamed(QQuickItem* item, const QString& name)
{
    return shownWhere(item, [&](QQuickItem* i) { return i->objectName() == name; });
}

qreal borderWidthOf(QQuickItem* rectangle)
{
    return rectangle->property("border").value<QObject*>()->property("width").toReal();
}

} // namespace

class HairlinesTest : public QObject {
    Q_OBJECT

    ServedApp served;
    std::unique_ptr<AppFixture>& app = served.app;
    QStringList problems;

    // Pushed pages light, pages in place dark; the BaZi chart shows its
    // decades and years.
    void startApp(bool inPlace)
    {
        served.start(inPlace, inPlace, [] {
            PreferenceStore::instance().setBool(QStringLiteral("isZhuanHuanDaYunLiuNian"), true);
        });
    }

    QImage grab(const QString& name)
    {
        if (!app->settle())
            return {};
        const QImage image = testsupport::grabDevicePixels(app->window);
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
        image.save(testsupport::shotFile(QStringLiteral("shots-hairlines/%1-%2.png").arg(name, scale)));
        return image;
    }

    // Each line, `what` naming it; `from` and `to` the part of its length
    // read (rounded ends left aside).
    void check(const QImage& image, const QList<QRectF>& lines, const QString& what, qreal from = 0.1, qreal to = 0.9)
    {
        for (const QRectF& line : lines) {
            const QString problem = hairlineProblem(image, line, from, to);
            if (!problem.isEmpty())
                problems << what + QStringLiteral(": ") + problem;
        }
    }

    // The top and bottom edges of a rounded border.
    static QList<QRectF> topAndBottom(QQuickItem* rectangle)
    {
        return borderEdges(sceneBox(rectangle), borderWidthOf(rectangle)).mid(0, 2);
    }

    // The chart page of `tab` cast from its panel.
    QQuickItem* chart(const char* tab, bool inPlace)
    {
        const testing::Module& m = testing::moduleNamed(QString::fromUtf8(tab));
        QQuickItem* holder = nullptr;
        app->openModuleTab(QString::fromUtf8(m.tab), QString::fromUtf8(m.panelName), holder);
        QQuickItem* page = testing::castChartPage(*app, m, holder, inPlace);
        return page && app->settle() ? page : nullptr;
    }

private slots:
    void initTestCase()
    {
        testsupport::failOnQmlWarnings();
        QVERIFY(served.serve());
    }
    void init()
    {
        testsupport::failOnQmlWarnings();
        problems.clear();
    }
    void cleanup() { app.reset(); }

    // The calendar's rule under the solar terms and the note editor's frames.
    void calendarAndNoteLines()
    {
        startApp(false);
        if (QTest::currentTestFailed())
            return;
        QQuickItem* calendar = app->railPage(5);
        QVERIFY(calendar);
        QImage image = grab(QStringLiteral("calendar"));
        const QList<QQuickItem*> rules = shownNamed(calendar, QStringLiteral("almanacRule"));
        QCOMPARE(rules.size(), 1);
        check(image, {sceneBox(rules.first())}, QStringLiteral("almanac rule"));

        app->navigator()->pushNamed(QStringLiteral("/biji_detail/biji_detail"));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 2, deadline());
        QQuickItem* note = app->topPage();
        QVERIFY(note);
        image = grab(QStringLiteral("note"));
        const QList<QQuickItem*> frames = shownNamed(note, QStringLiteral("noteFrame"));
        QVERIFY(!frames.isEmpty());
        for (QQuickItem* frame : frames)
            check(image, borderEdges(sceneBox(frame), borderWidthOf(frame)), QStringLiteral("note frame"), 0.25, 0.75);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The BaZi chart's divider and decade lines, the date header's button and
    // the recast button (in place), the growth-stage chips of Mei Hua.
    void chartLines_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("pushed") << false;
        QTest::newRow("in place") << true;
    }
    void chartLines()
    {
        QFETCH(bool, inPlace);
        startApp(inPlace);
        if (QTest::currentTestFailed())
            return;
        QQuickItem* baZi = chart("八字", inPlace);
        QVERIFY(baZi);
        QImage image = grab(QStringLiteral("bazi-%1").arg(inPlace ? "in-place" : "pushed"));
        const QList<QQuickItem*> dividers = shownNamed(baZi, QStringLiteral("natalDivider"));
        QVERIFY(!dividers.isEmpty());
        for (QQuickItem* divider : dividers)
            check(image, {sceneBox(divider)}, QStringLiteral("natal divider"));
        QQuickItem* grid = findItemByName(baZi, QStringLiteral("decadeYearGrid"));
        QVERIFY(grid && grid->isVisible());
        const QRectF window(QPointF(0, 0), QSizeF(app->window->size()));
        // The wheel over the rows brings the decades into view.
        QQuickItem* rows = nullptr;
        for (QQuickItem* up = grid->parentItem(); up && !rows; up = up->parentItem())
            rows = up->inherits("QQuickFlickable") ? up : nullptr;
        QVERIFY(rows);
        const QPointF at = sceneBox(rows).center();
        for (int turn = 0; turn < 30 && sceneBox(grid).bottom() > window.bottom(); ++turn) {
            QWheelEvent wheel(at, app->window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Notches 100 ms apart, as a hand turns them.
            wheel.setTimestamp(ulong(1000 + 100 * turn));
            QGuiApplication::sendEvent(app->window, &wheel);
            QTRY_VERIFY_WITH_TIMEOUT(!rows->property("moving").toBool(), deadline());
        }
        image = grab(QStringLiteral("bazi-decades-%1").arg(inPlace ? "in-place" : "pushed"));
        int columns = 0;
        for (QQuickItem* rule : shownNamed(grid, QStringLiteral("columnRule"))) {
            // The columns the page shows without scrolling.
            if (!window.contains(sceneBox(rule)))
                continue;
            ++columns;
            check(image, {sceneBox(rule)}, QStringLiteral("decade column line"));
        }
        QVERIFY(columns > 0);
        if (inPlace) {
            QQuickItem* header = findItemByName(baZi, QStringLiteral("headerButton"));
            QVERIFY(header && header->isVisible());
            check(image, topAndBottom(header), QStringLiteral("date header button"), 0.45, 0.55);
            QQuickItem* recast = nullptr;
            for (QQuickItem* disc : shownNamed(app->window->contentItem(), QStringLiteral("recastDisc")))
                recast = disc;
            QVERIFY(recast);
            check(image, topAndBottom(recast), QStringLiteral("recast button"), 0.45, 0.55);
        }

        if (!inPlace) {
            QQuickItem* back = findItemByName(baZi, QStringLiteral("chartBackButton"));
            QVERIFY(back);
            click(back);
            QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 1, deadline());
        }
        QQuickItem* meiHua = chart("梅花", inPlace);
        QVERIFY(meiHua);
        QQuickItem* growth = findItemByName(meiHua, QStringLiteral("chipGrowth"));
        QVERIFY(growth && growth->isVisible());
        click(growth);
        QList<QQuickItem*> chips;
        QTRY_VERIFY_WITH_TIMEOUT(!(chips = shownWhere(app->window->contentItem(), [](QQuickItem* i) {
                          return QString::fromLatin1(i->metaObject()->className()).startsWith(u"GrowthStageChip");
                      })).isEmpty(), deadline());
        image = grab(QStringLiteral("growth-%1").arg(inPlace ? "in-place" : "pushed"));
        for (QQuickItem* chip : chips)
            check(image, topAndBottom(chip), QStringLiteral("growth chip"), 0.45, 0.55);
        QTest::keyClick(app->window, Qt::Key_Escape);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    HairlinesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hairlines_test.moc"
