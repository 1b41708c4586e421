// A press at the right and bottom edge of a scrolling view, over a cell or a
// control, acts on that cell or control, whether the view's bar stands (the
// rows are taller than the view) or not: no bar that is not shown takes a
// press, and one that shows stands beside what it scrolls, never over it.
// The views: the BaZi 流日 strip (the cell is picked), the 金口 form's
// 时间 panel (the dice rolls, the radio is chosen), the note editor (the
// field takes the focus and the typing) and a case's multi-line field (its
// own bar stands beside its lines). Each press falls in the last 6 px of
// what it presses: at the right edge of the view, at the bottom of the
// cell. A picture of each, shown and hidden, is kept; the test runs again at
// 150 %.
#include "ChartModules.h"
#include "Deadline.h"
#include "QmlWarnings.h"
#include "ServedApp.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWheelEvent>

#include <functional>

using namespace ovantu;
using ovantu::testing::findItemByName;
using ovantu::testing::itemsUnder;
using ovantu::testing::sceneRectOf;
using ovantu::testsupport::deadline;

namespace {

// The vertical bar standing on `view` (a ScrollView or a Flickable), or null.
QQuickItem* standingBar(QQuickItem* view, Qt::Orientation orientation = Qt::Vertical)
{
    for (QQuickItem* c : itemsUnder(view)) {
        if (c->inherits("QQuickScrollBar") && c->property("orientation").toInt() == orientation && c->isVisible()
            && c->property("size").toReal() < 1)
            return c;
    }
    return nullptr;
}

// The nearest Flickable at or above `item`.
QQuickItem* flickableOf(QQuickItem* item)
{
    while (item && !item->inherits("QQuickFlickable"))
        item = item->parentItem();
    return item;
}

// Turns the wheel over `view` until `item` lies wholly inside it; false
// when it does not come whole into the view.
bool bringIntoView(QQuickWindow* window, QQuickItem* view, QQuickItem* item)
{
    ulong time = 1000;
    for (int turn = 0; turn < 60; ++turn) {
        const QRectF box = sceneRectOf(item);
        const QRectF shown = sceneRectOf(view).adjusted(-0.5, -0.5, 0.5, 0.5);
        if (shown.contains(box))
            return true;
        // At the view's left edge, clear of a field that scrolls by itself.
        const QPointF at(shown.left() + 4, shown.center().y());
        const int angle = box.top() < shown.top() ? 120 : -120;
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        wheel.setTimestamp(time += 100);
        QGuiApplication::sendEvent(window, &wheel);
        if (!QTest::qWaitFor([&] { return !view->property("moving").toBool(); }, deadline()))
            return false;
    }
    return sceneRectOf(view).adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRectOf(item));
}

void typeText(QQuickWindow* window, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

void press(QQuickWindow* window, const QPointF& at)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
}

} // namespace

class ScrollPressTest : public QObject {
    Q_OBJECT

    ServedApp served;
    std::unique_ptr<AppFixture>& app = served.app;

    // The window as high and wide as given, settled.
    void resize(int width, int height)
    {
        app->window->resize(width, height);
        QTRY_COMPARE_WITH_TIMEOUT(app->window->height(), height, deadline());
        QVERIFY(app->settle());
    }

    // The chart page a cast of the module tab `tab` pushes, settled; null
    // when none came.
    QQuickItem* pushedChart(bool dark, const QString& tab)
    {
        served.start(dark, false);
        const testing::Module& m = testing::moduleNamed(tab);
        QQuickItem* panel = nullptr;
        app->openModuleTab(tab, QString::fromUtf8(m.panelName), panel);
        QQuickItem* page = testing::castChartPage(*app, m, panel, false);
        return page && app->settle() ? page : nullptr;
    }

    void shoot(const QString& what, bool barShown)
    {
        QVERIFY(app->saveScreenshot(QStringLiteral("shots-scroll-press/%1-%2-%3.png")
                                        .arg(what, barShown ? QStringLiteral("bar") : QStringLiteral("nobar"))
                                        .arg(qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? 150 : 100)));
    }

private slots:
    void initTestCase()
    {
        testsupport::failOnQmlWarnings();
        QVERIFY(served.serve());
    }
    void init() { testsupport::failOnQmlWarnings(); }
    void cleanup() { app.reset(); }

    void barRows_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("barShown");
        QTest::newRow("light, bar hidden") << false << false;
        QTest::newRow("light, bar shown") << false << true;
        QTest::newRow("dark, bar hidden") << true << false;
        QTest::newRow("dark, bar shown") << true << true;
    }

    // The 流日 strip: a press in the last 6 px of a cell's bottom picks that
    // cell, and so does one at the strip's right edge.
    void flowDayCellsTakeTheirEdges_data() { barRows_data(); }
    void flowDayCellsTakeTheirEdges()
    {
        QFETCH(bool, dark);
        QFETCH(bool, barShown);
        QQuickItem* page = pushedChart(dark, QStringLiteral("八字"));
        QVERIFY(page);
        // The days show once a month is picked.
        QQuickItem* month = findItemByName(page, QStringLiteral("flow_liuyue_2"));
        QQuickItem* view = findItemByName(page, QStringLiteral("scroller"));
        QVERIFY(month && view);
        QVERIFY(bringIntoView(app->window, view, month));
        click(month);
        QQuickItem* row = findItemByName(page, QStringLiteral("liuRiRow"));
        QVERIFY(row);
        QTRY_VERIFY_WITH_TIMEOUT(row->isVisible() && findItemByName(row, QStringLiteral("flow_liuri_27")), deadline());
        QQuickItem* strip = findItemByName(row, QStringLiteral("strip_liuri"));
        QVERIFY(strip);
        QVERIFY(app->settle());
        // Hidden: a window wide enough for every day of the month.
        const qreal over = strip->property("contentWidth").toReal() - strip->width();
        if (!barShown && over > 0)
            resize(app->window->width() + int(over) + 40, app->window->height());
        QTRY_COMPARE_WITH_TIMEOUT(standingBar(strip, Qt::Horizontal) != nullptr, barShown, deadline());
        QVERIFY(bringIntoView(app->window, view, strip));
        QVERIFY(app->settle());
        const auto cellAt = [&](qreal x) -> QQuickItem* {
            for (int i = 0; i < 40; ++i) {
                QQuickItem* cell = findItemByName(strip, QStringLiteral("flow_liuri_%1").arg(i));
                if (cell && sceneRectOf(cell).left() <= x && x < sceneRectOf(cell).right())
                    return cell;
            }
            return nullptr;
        };
        // Three cells by their bottoms, then the cell at the right edge:
        // each point as the strip stands when it is pressed.
        // The cells in sight: where all fit, the strip has room beyond them.
        const auto span = [&] {
            return sceneRectOf(strip).intersected(sceneRectOf(findItemByName(strip, QStringLiteral("flow_liuri_0"))->parentItem()));
        };
        const std::function<QPointF()> points[] = {
            [&] { return QPointF(span().left() + 45, 0); },
            [&] { return QPointF(span().center().x(), 0); },
            [&] { return QPointF(span().right() - 45, 0); },
            [&] { return QPointF(span().right() - 3, span().top() + 35); },
        };
        for (const auto& point : points) {
            QPointF at = point();
            QQuickItem* cell = cellAt(at.x());
            QVERIFY(cell);
            if (at.y() == 0)
                at = QPointF(sceneRectOf(cell).center().x(), sceneRectOf(cell).bottom() - 3);
            QVERIFY(sceneRectOf(cell).contains(at));
            const QString name = cell->objectName();
            const qreal contentX = strip->property("contentX").toReal();
            press(app->window, at);
            QTRY_VERIFY2_WITH_TIMEOUT(findItemByName(strip, name)->property("picked").toBool(),
                                      qPrintable(name + QStringLiteral(" not picked by a press at its edge")),
                                      deadline());
            // No page of the strip was turned by a bar.
            QVERIFY(std::abs(strip->property("contentX").toReal() - contentX) < sceneRectOf(cell).width());
            QVERIFY(app->settle());
        }
        // The bar, when it stands, lies below the cells.
        if (QQuickItem* bar = standingBar(strip, Qt::Horizontal))
            QVERIFY(sceneRectOf(bar).top() >= sceneRectOf(cellAt(sceneRectOf(strip).center().x())).bottom() - 0.5);
        shoot(QStringLiteral("liuri-") + (dark ? "dark" : "light"), barShown);
    }

    // The 金口 form's 时间 panel: the dice of 地分 rolls and the 真时 and 时间
    // radios are chosen by a press at their right and bottom edges.
    void jinKouControlsTakeTheirEdges_data() { barRows_data(); }
    void jinKouControlsTakeTheirEdges()
    {
        QFETCH(bool, dark);
        QFETCH(bool, barShown);
        served.start(dark, false);
        QQuickItem* tab = nullptr;
        app->openModuleTab(QStringLiteral("金口"), QStringLiteral("inputPage"), tab);
        QVERIFY(tab);
        QQuickItem* dice = findItemByName(tab, QStringLiteral("randomDiFen"));
        QQuickItem* trueSolar = findItemByName(tab, QStringLiteral("trueSolarRadio"));
        QQuickItem* clock = findItemByName(tab, QStringLiteral("timeRadio"));
        QVERIFY(dice && trueSolar && clock);
        QQuickItem* view = flickableOf(dice);
        QVERIFY(view);
        resize(1280, barShown ? 420 : 1500);
        QTRY_COMPARE_WITH_TIMEOUT(standingBar(view->parentItem()) != nullptr, barShown, deadline());
        for (QQuickItem* control : {dice, trueSolar, clock, dice}) {
            QVERIFY(bringIntoView(app->window, view, control));
            QVERIFY(app->settle());
            const QRectF box = sceneRectOf(control);
            for (const QPointF& at : {QPointF(box.right() - 3, box.center().y()), QPointF(box.center().x(), box.bottom() - 3)}) {
                if (control == dice) {
                    QSignalSpy rolled(dice, SIGNAL(tapped()));
                    press(app->window, at);
                    QTRY_COMPARE_WITH_TIMEOUT(rolled.count(), 1, deadline());
                } else {
                    QQuickItem* other = control == clock ? trueSolar : clock;
                    if (!other->property("checked").toBool()) {
                        click(other);
                        QTRY_VERIFY_WITH_TIMEOUT(other->property("checked").toBool(), deadline());
                        QVERIFY(app->settle());
                    }
                    press(app->window, at);
                    QTRY_VERIFY2_WITH_TIMEOUT(control->property("checked").toBool(),
                                              qPrintable(control->objectName() + QStringLiteral(" not chosen")),
                                              deadline());
                }
                QVERIFY(app->settle());
            }
            // What the bar scrolls stands beside it.
            if (QQuickItem* bar = standingBar(view->parentItem()))
                QVERIFY(box.right() <= sceneRectOf(bar).left() + 0.5);
        }
        shoot(QStringLiteral("jinkou-") + (dark ? "dark" : "light"), barShown);
    }

    // The note editor: a press at the right and bottom edge of 标题 and 内容
    // gives the field the focus, and what is typed next lands in it.
    void noteFieldsTakeTheirEdges_data() { barRows_data(); }
    void noteFieldsTakeTheirEdges()
    {
        QFETCH(bool, dark);
        QFETCH(bool, barShown);
        served.start(dark, false);
        app->navigator()->pushNamed(QStringLiteral("/biji_detail/biji_detail"));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 2, deadline());
        QQuickItem* page = app->topPage();
        QQuickItem* view = findItemByName(page, QStringLiteral("noteScroll"));
        QVERIFY(view);
        resize(1280, barShown ? 220 : 768);
        QTRY_COMPARE_WITH_TIMEOUT(standingBar(view) != nullptr, barShown, deadline());
        QQuickItem* flickable = flickableOf(findItemByName(view, QStringLiteral("titleField")));
        QVERIFY(flickable);
        int typed = 0;
        for (const char* name : {"titleField", "contentField", "titleField", "contentField"}) {
            QQuickItem* field = findItemByName(view, QString::fromLatin1(name));
            QQuickItem* input = textInputIn(field);
            QVERIFY(input);
            QVERIFY(bringIntoView(app->window, flickable, input) || sceneRectOf(input).height() > sceneRectOf(flickable).height());
            QVERIFY(app->settle());
            const QRectF box = sceneRectOf(input).intersected(sceneRectOf(flickable));
            const QPointF at = typed % 2 == 0 ? QPointF(box.right() - 3, box.center().y())
                                              : QPointF(box.center().x(), box.bottom() - 3);
            press(app->window, at);
            QTRY_VERIFY2_WITH_TIMEOUT(input->hasActiveFocus(),
                                      qPrintable(QStringLiteral("%1 took no focus from a press at %2,%3")
                                                     .arg(QString::fromLatin1(name)).arg(at.x()).arg(at.y())),
                                      deadline());
            const QString before = input->property("text").toString();
            QTest::keyClick(app->window, Qt::Key_X);
            QTRY_COMPARE_WITH_TIMEOUT(input->property("text").toString().length(), before.length() + 1, deadline());
            ++typed;
            if (QQuickItem* bar = standingBar(view))
                QVERIFY(sceneRectOf(input).right() <= sceneRectOf(bar).left() + 0.5);
        }
        shoot(QStringLiteral("note-") + (dark ? "dark" : "light"), barShown);
    }

    // A case's multi-line field: with few lines its own bar is not there
    // and a press at the editor's right edge gives it the focus; with more
    // lines than it shows, the bar stands and the lines end before it.
    void caseFieldBarStandsBesideItsLines_data() { barRows_data(); }
    void caseFieldBarStandsBesideItsLines()
    {
        QFETCH(bool, dark);
        QFETCH(bool, barShown);
        QQuickItem* page = pushedChart(dark, QStringLiteral("金口"));
        QVERIFY(page);
        QQuickItem* field = findItemByName(page, QStringLiteral("questionField"));
        QQuickItem* other = findItemByName(page, QStringLiteral("judgementField"));
        QVERIFY(field && other);
        QQuickItem* editor = textInputIn(field);
        QVERIFY(editor);
        QQuickItem* view = flickableOf(field->parentItem());
        QVERIFY(view && bringIntoView(app->window, view, field));
        QVERIFY(app->settle());
        const QRectF box = sceneRectOf(editor);
        press(app->window, QPointF(box.right() - 3, box.center().y()));
        QTRY_VERIFY_WITH_TIMEOUT(editor->hasActiveFocus(), deadline());
        QQuickItem* inner = flickableOf(editor);
        QVERIFY(inner && inner != view);
        if (barShown) {
            // More lines than the field shows: its bar stands.
            for (int line = 0; line < 40 && !standingBar(inner); ++line) {
                QTest::keyClick(app->window, Qt::Key_A);
                QTest::keyClick(app->window, Qt::Key_Return);
            }
            typeText(app->window, QStringLiteral("the last line of a question that runs across the field"));
        } else {
            typeText(app->window, QStringLiteral("short"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(standingBar(inner) != nullptr, barShown, deadline());
        QVERIFY(app->settle());
        if (QQuickItem* bar = standingBar(inner)) {
            // The lines end before the bar.
            const qreal textRight = editor->mapToScene(QPointF(editor->property("leftPadding").toReal()
                                                                   + editor->property("contentWidth").toReal(), 0)).x();
            QVERIFY2(textRight <= sceneRectOf(bar).left() + 0.5,
                     qPrintable(QStringLiteral("lines end at %1, the bar starts at %2").arg(textRight).arg(sceneRectOf(bar).left())));
            QVERIFY(editor->property("width").toReal() - editor->property("rightPadding").toReal()
                    <= bar->mapToItem(editor, QPointF(0, 0)).x() + 0.5);
        }
        // Away and back by a press in the right 6 px of what the lines use.
        QVERIFY(bringIntoView(app->window, view, other));
        click(textInputIn(other));
        QTRY_VERIFY_WITH_TIMEOUT(!editor->hasActiveFocus(), deadline());
        QVERIFY(bringIntoView(app->window, view, field) || sceneRectOf(field).height() > sceneRectOf(view).height());
        QVERIFY(app->settle());
        const QRectF shown = sceneRectOf(editor).intersected(sceneRectOf(inner));
        const qreal right = standingBar(inner) ? sceneRectOf(standingBar(inner)).left() : shown.right();
        press(app->window, QPointF(right - 3, shown.center().y()));
        QTRY_VERIFY_WITH_TIMEOUT(editor->hasActiveFocus(), deadline());
        shoot(QStringLiteral("case-field-") + (dark ? "dark" : "light"), barShown);
    }
};

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    ScrollPressTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scroll_press_test.moc"
