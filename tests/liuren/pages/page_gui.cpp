// The Liu Ren chart page on screen: the open parameter band with its
// placeholder, then the cast chart; screenshots under the temp folder.
#include "Deadline.h"
#include "TestStore.h"
#include "Settle.h"
#include "QmlWarnings.h"
#include "TestFolder.h"
#include "calendar/DateTime.h"
#include "frame/AppTheme.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/ScreenAdapter.h"
#include "frame/SettingsController.h"
#include "liuren/pages/LiuRenChartPageState.h"
#include "liuren/pages/LiuRenInputPageState.h"
#include "service/UserSessionController.h"

#include "ReadabilityTesting.h"

#include <QDateTime>
#include <QDir>
#include <QTimeZone>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

using ovantu::testsupport::deadline;

// Statically linked QML modules register through their plugin classes. Without these lines the
// linker may drop them, and the imports in the sources below would fail to resolve.
Q_IMPORT_QML_PLUGIN(Ovantu_LiuRenPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)

using namespace ovantu;
using namespace ovantu::liurenpages;

namespace {

// Empty route arguments and no handed result: the page opens embedded, with its parameter band and
// no chart yet.
const char* const kWindow = R"(
import QtQuick
import Ovantu.LiuRen
Window {
    width: 400; height: 900; visible: true; color: "#f4f4f4"
    LiuRenChartPage { objectName: "page"; anchors.fill: parent; routeArguments: ({}) }
}
)";

// The tab page holds the input page and, in comparison mode, shows the chart in its place; tests
// reach its parts through the objectName "tab".
const char* const kTabWindow = R"(
import QtQuick
import Ovantu.LiuRen
Window {
    width: 400; height: 900; visible: true; color: "#f4f4f4"
    LiuRenTabPage { objectName: "tab"; anchors.fill: parent }
}
)";

// A pushed page and a page in place at the size the home shell gives a page.
const char* const kSizedWindow = R"(
import QtQuick
import Ovantu.LiuRen
Window {
    id: w
    property var args: ({})
    property var handed: ({})
    width: 1060; height: 768; visible: true; color: "#f4f4f4"
    LiuRenChartPage { objectName: "page"; anchors.fill: parent; routeArguments: w.args; result: w.handed }
}
)";

// The input page alone, without a tab host around it, so a cast here is not followed by a chart.
const char* const kInputWindow = R"(
import QtQuick
import Ovantu.LiuRen
Window {
    width: 1060; height: 768; visible: true; color: "#f4f4f4"
    LiuRenInputPage { objectName: "input"; anchors.fill: parent }
}
)";

// A named item of the item tree (delegates of a Repeater included).
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    // Depth first, the item itself before its children, and the first match wins. Hidden items are
    // found too, so visibility has to be checked apart.
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// A named item of the window; a missing one fails the test with its name.
QQuickItem* need(QQuickWindow* window, const QString& name)
{
    // findChild follows QObject parents, while delegates of a Repeater hang in the tree of visual
    // items; hence the second search from the content item.
    auto* item = window->findChild<QQuickItem*>(name);
    if (!item)
        item = findItem(window->contentItem(), name);
    // qFatal ends the whole test program, so callers may use the returned item without a null
    // check.
    if (!item)
        qFatal("no item %s", qPrintable(name));
    return item;
}

// A cast map in the shape the input page's cast signal hands over, for 5 May 2001, 10:00. The
// first person is given (庚午, indices 6 and 6) and the second is empty, which chartPageOnScreen
// relies on when it checks which 年命 line is visible.
QVariantMap handedMap()
{
    // The date carries its own offset of eight hours, so it reads 10:00 whatever time zone the
    // machine is set to.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(
        calendar::epochMillisecondsOfChinaDateTime({2001, 5, 5, 10, 0, 0, 0}), QTimeZone(8 * 3600));
    const QVariantMap canShu{{"sc", 0},          {"dry", QVariantList{}},   {"dateStr", moment},
                             {"monthWillIdx", 8}, {"helpmanMode", 3},        {"helpmanType", 1},
                             {"shehai", 1},      {"guazhu1", QVariantList{1, 6, 6}}, {"guazhu2", QVariantList{}}};
    return QVariantMap{{"dateTime", moment}, {"canShu", canShu}, {"flag", 1}, {"type", 1}};
}

} // namespace

// Tests open their own windows, which the unique_ptr holding the root destroys at the end. The
// engine and the shared controllers outlive them, so theme, service mode and token carry over
// unless a test puts them back.
class PageGuiTest : public QObject {
    Q_OBJECT
    StoreFolder m_dir;
    // Owned by the test object through its QObject parent. It is made in initTestCase, when the
    // application object already exists.
    QQmlEngine* m_engine = nullptr;

private slots:
    // Qt Test calls init() before each test function but not before initTestCase, which therefore
    // makes the same call itself.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
        // The moment a fresh chart page starts from. It differs from the one in handedMap(), so a
        // chart that fell back to the clock would show another date.
        LiuRenChartPageState::setClockForTesting(
            [] { return calendar::epochMillisecondsOfChinaDateTime({2024, 7, 10, 20, 53, 0, 0}); });
        // The window of the application: the design scaled as the app scales it.
        sharedController<ScreenAdapter>()->setScreenSize(QSizeF(1280, 768));
        // One engine serves all the tests; the import path is where the QML modules lie in the
        // program's resources.
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    // Follows the page from the empty band through a cast to the lesson sheet, with a screenshot
    // at each stage, then closes the sheet by a drag.
    void chartPageOpenThenCast()
    {
        auto root = openSource(kWindow);
        QVERIFY(root);
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        // A window has to be exposed before it can be grabbed or take mouse events in a dependable
        // way.
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        auto* page = window->findChild<QQuickItem*>("page");
        QVERIFY(page);
        auto* state = qvariant_cast<LiuRenChartPageState*>(page->property("chartState"));
        QVERIFY(state);
        QVERIFY(!state->resultShown());
        QVERIFY(window->grabWindow().save(ovantu::testsupport::shotFile("liurenpages-open.png")));
        // Cast straight on the state object, not by a click; the page follows through its
        // bindings, which waitSettled gives time to finish.
        state->onCastNow();
        QVERIFY(ovantu::testsupport::waitSettled(window));
        QVERIFY(state->resultShown());
        QVERIFY(window->grabWindow().save(ovantu::testsupport::shotFile("liurenpages-cast.png")));
        auto* sheet = window->findChild<QObject*>("lessonSheet");
        QVERIFY(sheet);
        // openOn is a function of the QML sheet, so it is called by name with its argument wrapped
        // in a QVariant. It takes the four lessons of the chart just cast.
        QMetaObject::invokeMethod(sheet, "openOn", Q_ARG(QVariant, QVariant(state->siKe())));
        QVERIFY(ovantu::testsupport::waitSettled(window));
        QVERIFY(sheet->property("visible").toBool());
        QVERIFY(window->grabWindow().save(ovantu::testsupport::shotFile("liurenpages-lesson.png")));
        // A downward drag of the title bar closes it.
        auto* bar = need(window, "titleBar");
        // A point a third of the way along the bar and at half its height, in scene coordinates,
        // which are also the window's coordinates for the mouse events.
        const QPoint start = bar->mapToScene(QPointF(bar->width() / 3, bar->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // Fifteen moves of 10 pixels with 5 ms between them. A drag is recognised from a series of
        // moves past a threshold, which a press and a release alone do not give.
        for (int dy = 10; dy <= 150; dy += 10)
            QTest::mouseMove(window, start + QPoint(0, dy), 5);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, 150));
        // The sheet may still be moving out after the release, so the check polls until it is
        // hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), deadline());
    }

    // The root object of a QML source (null, with the errors logged, when it cannot be built).
    std::unique_ptr<QObject> openSource(const char* source)
    {
        // The component may go at the end of this function: the created root has no parent, and
        // the caller owns it through the returned pointer. Both window sources set visible to
        // true, so the window shows as soon as it is created.
        QQmlComponent component(m_engine);
        component.setData(source, QUrl());
        std::unique_ptr<QObject> root(component.create());
        if (!root)
            qWarning() << component.errorString();
        return root;
    }

    // As openSource, but for kSizedWindow with its two properties filled in. They are set during
    // creation, so the page completes with its route arguments and result in place and does not
    // start empty and change later.
    std::unique_ptr<QObject> openSized(const QVariantMap& args, const QVariantMap& handed)
    {
        QQmlComponent component(m_engine);
        component.setData(kSizedWindow, QUrl());
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{"args", args}, {"handed", handed}}));
        if (!root)
            qWarning() << component.errorString();
        return root;
    }

    // The pushed page: the app bar with its back control and title, the
    // pillars line, the spirit-star panel and the plate styles; pushed and in
    // place, in both themes.
    void chartPageOnScreen_data()
    {
        // The two columns are independent, and the four rows cover each pairing of opening and
        // theme.
        QTest::addColumn<bool>("navigated");
        QTest::addColumn<bool>("dark");
        QTest::newRow("pushed light") << true << false;
        QTest::newRow("pushed dark") << true << true;
        QTest::newRow("in place light") << false << false;
        QTest::newRow("in place dark") << false << true;
    }
    void chartPageOnScreen()
    {
        QFETCH(bool, navigated);
        QFETCH(bool, dark);
        // The theme is set before the window is made, so the page is built in it and no change of
        // colours is still running when they are read.
        sharedController<AppTheme>()->setDark(dark);
        // A pushed page takes the cast map from its route arguments under "result", a page in
        // place takes it through its own result property. Exactly one of the two is filled in each
        // row.
        const QVariantMap args = navigated ? QVariantMap{{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", handedMap()}}
                                           : QVariantMap{};
        auto root = openSized(args, navigated ? QVariantMap{} : handedMap());
        QVERIFY(root);
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        auto* page = window->findChild<QQuickItem*>("page");
        auto* state = qvariant_cast<LiuRenChartPageState*>(page->property("chartState"));
        // Nobody has cast here: the chart must come from the handed map alone.
        QVERIFY(state && state->resultShown());
        QVERIFY(ovantu::testsupport::waitSettled(window));

        auto* appBar = window->findChild<QQuickItem*>("appBar");
        QVERIFY(appBar);
        // The bar with the back control belongs to the pushed page; in place it exists but is
        // hidden.
        QCOMPARE(appBar->isVisible(), navigated);
        if (navigated) {
            auto* back = window->findChild<QQuickItem*>("chartBackButton");
            QVERIFY(back && back->isVisible());
            QCOMPARE(need(window, "chartAppBarTitle")->property("text").toString(), QStringLiteral("六壬排盘"));
        }

        // Pillars line: 辛巳年 壬辰月 戊辰日 丁巳时, then the moment.
        QStringList pillars;
        // The pillar items are numbered 0 to 3 from year to hour. They come through need(), which
        // also looks among the delegates.
        for (int i = 0; i < 4; ++i)
            pillars << need(window, QStringLiteral("pillar%1").arg(i))->property("text").toString();
        // 立夏 falls in the evening of this day, so at 10:00 the month is still 壬辰. The hour 10:00
        // lies in 巳, and a 戊 day starts with 壬子, so five steps on it is 丁巳.
        QCOMPARE(pillars, (QStringList{"辛巳", "壬辰", "戊辰", "丁巳"}));
        QCOMPARE(need(window, "castDateText")->property("text").toString(),
                 QStringLiteral("2001年5月5日 10:00"));
        auto* panel = window->findChild<QQuickItem*>("shenShaPanel");
        QVERIFY(panel && panel->height() > 60); // three bands of eight stars
        // handedMap() fills guazhu1 and leaves guazhu2 empty, so one 年命 line is shown and the
        // other hidden.
        QVERIFY(need(window, "nianMing1")->isVisible());
        QVERIFY(!need(window, "nianMing2")->isVisible());

        // Plate roles: outer ring (子 at row 8, column 5) spirit, middle grey,
        // inner bold in the theme's text colour; transmissions' spirits and tags.
        const auto cellAt = [&](const char* block, int index) {
            // Cells are named by block and a running index that goes row by row from 0, so an
            // index is row x columns + column.
            return need(window, QStringLiteral("%1_%2").arg(block).arg(index));
        };
        // The reds on the theme's card: the dark theme's lighter tones.
        const auto* theme = sharedController<AppTheme>();
        // The plate has eight columns. Row 8, column 5 counted from 1 is 7 x 8 + 4 = 60 counted
        // from 0; the two rows above, 52 and 44, hold the middle and inner ring of the same place.
        QCOMPARE(cellAt("palaces", 7 * 8 + 4)->property("color").value<QColor>(), theme->mark(QColor("#A12B10"), dark));
        QCOMPARE(cellAt("palaces", 6 * 8 + 4)->property("color").value<QColor>(), QColor("#9E9E9E"));
        QCOMPARE(cellAt("palaces", 5 * 8 + 4)->property("font").value<QFont>().bold(), true);
        QCOMPARE(cellAt("palaces", 5 * 8 + 4)->property("font").value<QFont>().pixelSize(), 22);
        QCOMPARE(cellAt("palaces", 5 * 8 + 4)->property("color").value<QColor>(), QColor(dark ? "#FFFFFF" : "#000000"));
        // Five columns here: 2 x 5 + 3 = 13 is the fourth cell of the third row, and 14 the fifth.
        // The first takes the theme's tone of its red, while the second is the same grey in both
        // themes.
        QCOMPARE(cellAt("transmissions", 2 * 5 + 3)->property("color").value<QColor>(), theme->mark(QColor("#BD132D"), dark));
        QCOMPARE(cellAt("transmissions", 2 * 5 + 4)->property("color").value<QColor>(), QColor("#B3B3B3"));
        // The lessons have four columns, so this is index 19, the last cell of the fifth row, grey
        // in both themes.
        QCOMPARE(cellAt("lessons", 4 * 4 + 3)->property("color").value<QColor>(), QColor("#9E9E9E"));

        // The question and notes fields refuse a 251st and a 501st character.
        for (const auto& [name, limit] : {std::pair{"questionField", 250}, std::pair{"notesField", 500}}) {
            // The named item is a frame around the real text editor, which it offers as its
            // "editor" property; insert, clear and length belong to that editor.
            auto* field = window->findChild<QQuickItem*>(name)->property("editor").value<QQuickItem*>();
            QVERIFY(field);
            // The field is filled to its limit in one go, which must be accepted whole: 250 or 500
            // characters. One more at the end must then leave the length unchanged.
            QMetaObject::invokeMethod(field, "insert", Q_ARG(int, 0), Q_ARG(QString, QString(limit, QChar(u'问'))));
            QCOMPARE(field->property("length").toInt(), limit);
            QMetaObject::invokeMethod(field, "insert", Q_ARG(int, limit), Q_ARG(QString, QStringLiteral("多")));
            QCOMPARE(field->property("length").toInt(), limit);
            // Emptied again so that the long text is not in the screenshot below.
            QMetaObject::invokeMethod(field, "clear");
        }

        QVERIFY(window->grabWindow().save(ovantu::testsupport::shotFile(
            QStringLiteral("liurenpages-%1-%2.png").arg(navigated ? "pushed" : "inplace", dark ? "dark" : "light"))));
        // The theme is shared by the whole run, so the next test gets the light one back.
        sharedController<AppTheme>()->setDark(false);
    }

    void embeddedPageBandInBothThemes()
    {
        // A new window for each theme, opened after the switch; with no arguments and no result
        // the page must show its placeholder where the chart would be.
        for (const bool dark : {false, true}) {
            sharedController<AppTheme>()->setDark(dark);
            auto root = openSized({}, {});
            QVERIFY(root);
            auto* window = qobject_cast<QQuickWindow*>(root.get());
            QVERIFY(window && QTest::qWaitForWindowExposed(window));
            QVERIFY(ovantu::testsupport::waitSettled(window));
            QVERIFY(need(window, "placeholder")->isVisible());
            QVERIFY(window->grabWindow().save(
                ovantu::testsupport::shotFile(QStringLiteral("liurenpages-band-%1.png").arg(dark ? "dark" : "light"))));
        }
        sharedController<AppTheme>()->setDark(false);
    }

    // Every text of the chart page (the parameter band before a cast, the
    // chart pushed and in place) and of the input page stands out from its
    // surface in both themes, the window behind in the theme's page colour.
    // Left out: the marks whose colours the design fixes (spirits, the plate's
    // grey middle ring, the transmissions' tags).
    void readableInBothThemes()
    {
        // The light theme's primary (the design's green) as text, and white on it.
        ovantu::testsupport::Readability fixed{{QColor("#A12B10"), QColor("#9E9E9E"), QColor("#BD132D"), QColor("#B3B3B3"),
                                                QColor("#C4C4C4"), QColor("#34A471")},
                                               {{QColor("#FFFFFF"), QColor("#34A471")}}};
        auto* theme = sharedController<AppTheme>();
        // Findings are collected over all pages and both themes and checked once at the end, so a
        // single run reports them together.
        QStringList problems;
        for (const bool dark : {false, true}) {
            theme->setDark(dark);
            const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
            // The three ways the chart page can open: with nothing (the band), with a result in
            // place, and pushed with the result in its route arguments.
            const struct {
                const char* name;
                QVariantMap args;
                QVariantMap handed;
            } pages[] = {{"band", {}, {}},
                         {"inplace", {}, handedMap()},
                         {"pushed", {{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", handedMap()}}, {}}};
            for (const auto& p : pages) {
                auto root = openSized(p.args, p.handed);
                QVERIFY(root);
                auto* window = qobject_cast<QQuickWindow*>(root.get());
                QVERIFY(window && QTest::qWaitForWindowExposed(window));
                // The window sources set a fixed light colour. Left so, dark theme texts that lie
                // directly on the window would be measured against the wrong surface.
                window->setColor(theme->pageBackground());
                // Typed text can have another colour than the field's hint, so both the filled and
                // the empty kind of field get measured; where the question field is hidden,
                // nothing is typed.
                if (auto* field = window->findChild<QQuickItem*>("questionField"); field && field->isVisible())
                    field->setProperty("text", QStringLiteral("问工作")); // typed text too
                problems << testsupport::unreadableTexts(window, fixed, 15,
                                                         QStringLiteral("liurenpages-readable-%1-%2").arg(p.name, suffix));
            }
            // The input page needs no arguments, so it is opened from its own source, once for
            // each theme.
            auto root = openSource(kInputWindow);
            auto* window = qobject_cast<QQuickWindow*>(root.get());
            QVERIFY(window && QTest::qWaitForWindowExposed(window));
            window->setColor(theme->pageBackground());
            problems << testsupport::unreadableTexts(window, fixed, 10,
                                                     QStringLiteral("liurenpages-readable-input-%1").arg(suffix));
        }
        theme->setDark(false);
        // Empty strings stand for no finding; once they are removed, an empty list means that
        // every text could be read.
        problems.removeAll(QString());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // The number dialog, by clicks and keys: the title, the field with the
    // keys at once on the number as typed; a tap outside keeps it open; an
    // empty 确认 toasts and stays open; 确认 sets the hour; 取消 keeps the
    // digits typed and the hour as it was.
    void numberDialog()
    {
        QQmlComponent component(m_engine);
        component.setData(kInputWindow, QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        auto* input = window->findChild<QQuickItem*>("input");
        auto* state = qvariant_cast<LiuRenInputPageState*>(input->property("inputState"));
        QVERIFY(state);
        // The input page in both themes.
        for (const bool dark : {false, true}) {
            sharedController<AppTheme>()->setDark(dark);
            // The same window is switched from theme to theme here, so any change of colours has
            // to end before the grab.
            QVERIFY(ovantu::testsupport::waitSettled(window));
            QVERIFY(window->grabWindow().save(
                ovantu::testsupport::shotFile(QStringLiteral("liurenpages-input-%1.png").arg(dark ? "dark" : "light"))));
        }
        sharedController<AppTheme>()->setDark(false);
        // Clicks the middle of an item, worked out afresh at each call, because rows move when the
        // mode changes.
        const auto click = [&](QQuickItem* item) {
            QVERIFY(item);
            QTest::mouseClick(window, Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        // A std::function, because the lambda calls itself. The type is checked along with the
        // text, since a label inside the button may carry the same text and 报数 can stand elsewhere
        // on the page.
        std::function<QQuickItem*(QQuickItem*)> numberSegment = [&](QQuickItem* item) -> QQuickItem* {
            if (item->inherits("QQuickTabButton") && item->property("text").toString() == QStringLiteral("报数"))
                return item;
            for (QQuickItem* child : item->childItems()) {
                if (QQuickItem* found = numberSegment(child))
                    return found;
            }
            return nullptr;
        };
        QQuickItem* segment = numberSegment(input);
        click(segment);
        // The segments count from 0, so 报数, the third, is mode 2. The number row exists for the
        // user only in this mode, hence the wait before going on.
        QTRY_COMPARE_WITH_TIMEOUT(state->inputMode(), 2, deadline());
        // The rows laid out again for the mode: the 报数 row under the segments.
        QTRY_VERIFY_WITH_TIMEOUT(need(window, "numberHint")->mapToScene(QPointF()).y()
                    > segment->mapToScene(QPointF(0, segment->height())).y(), deadline());
        auto* dialog = window->findChild<QObject*>("numberDialog");
        QVERIFY(dialog);
        // A popup shows its content in the window's overlay and not under the page, so its parts
        // are searched from its own content item. findItem may return null, which the check below
        // catches.
        auto* content = dialog->property("contentItem").value<QQuickItem*>();
        QVERIFY(content);
        auto* field = findItem(content, "numberDialogField");
        auto* title = findItem(content, "numberDialogTitle");
        auto* confirm = findItem(content, "numberConfirm");
        auto* cancel = findItem(content, "numberCancel");
        QVERIFY(field && title && confirm && cancel);
        // Waits for both the opened state and the field's focus: keys sent earlier would go to
        // whatever item had the focus before.
        const auto open = [&] {
            click(need(window, "numberHint"));
            QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
            QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), deadline());
        };
        // Sends one key click per character to the window, so the text goes to the focused item as
        // it would from a keyboard.
        const auto type = [&](const char* keys) {
            for (const char* k = keys; *k; ++k)
                QTest::keyClick(window, *k);
        };

        open();
        QCOMPARE(title->property("text").toString(), QStringLiteral("输入数字"));
        // No number has been typed in this state yet, so the field must start empty.
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(window->grabWindow().save(ovantu::testsupport::shotFile("liurenpages-number-dialog.png")));
        // 取消 at the left of 确认, side by side.
        const QRectF a = cancel->mapRectToScene(QRectF(0, 0, cancel->width(), cancel->height()));
        // Both rectangles are in scene coordinates, so they can be compared although the buttons
        // may have different parents.
        const QRectF b = confirm->mapRectToScene(QRectF(0, 0, confirm->width(), confirm->height()));
        QVERIFY(!a.intersects(b));
        QVERIFY(a.right() <= b.left());

        // A tap outside keeps it open.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
        // Waiting first gives a dialog that was about to close the time to do so; checked at once,
        // it would still count as opened.
        QVERIFY(ovantu::testsupport::waitSettled(window));
        QVERIFY(dialog->property("opened").toBool());

        // An empty 确认: the toast, the dialog stays.
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        click(confirm);
        QVERIFY(ovantu::testsupport::waitSettled(window));
        // The first argument of the first toast since the spy was made is its text.
        QCOMPARE(toasts.value(0).value(0).toString(), QStringLiteral("请输入数字"));
        QVERIFY(dialog->property("opened").toBool());

        // 确认 with a number.
        click(field);
        // The click on the field comes first because the press on 确认 may have taken the focus. 7
        // gives hour index 6, 午.
        type("7");
        click(confirm);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        QCOMPARE(state->sc(), 6);
        QCOMPARE(state->numberLine(), QStringLiteral("7 (午时)"));

        // 取消 keeps the digits typed; the hour stays the confirmed one's.
        open();
        QCOMPARE(field->property("text").toString(), QStringLiteral("7"));
        // One key removes the single digit 7, so the field holds exactly 12 afterwards.
        QTest::keyClick(window, Qt::Key_Backspace);
        type("12");
        click(cancel);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        // The text follows the typing, but the hour index changes on 确认 alone: 12 would be 11, 亥,
        // while sc stays at 6 from the confirmed 7.
        QCOMPARE(state->numberText(), QStringLiteral("12"));
        QCOMPARE(state->sc(), 6);

        // Opened again on what was typed; 确认 takes it.
        open();
        QCOMPARE(field->property("text").toString(), QStringLiteral("12"));
        // Two digits are in the field now, so it takes two keys to empty it.
        QTest::keyClick(window, Qt::Key_Backspace);
        QTest::keyClick(window, Qt::Key_Backspace);
        type("13");
        click(confirm);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        // 13 wraps round past twelve: (13 - 1) mod 12 is 0, the 子 hour.
        QCOMPARE(state->numberLine(), QStringLiteral("13 (子时)"));
    }

    // A 报数 chart handed over in place: the 活时 field holds the number of
    // the handed hour (1 子 … 12 亥) and 立即起课 casts the same chart again.
    void handedNumberChartCastsAgainInPlace_data()
    {
        // sc counts the hours from 0 and the field shows them from 1, so each number is sc + 1.
        // The rows take both ends of the range and one hour between.
        QTest::addColumn<int>("sc");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("castType");
        QTest::newRow("子") << 0 << "1" << "活时起课 子时";
        QTest::newRow("巳") << 5 << "6" << "活时起课 巳时";
        QTest::newRow("亥") << 11 << "12" << "活时起课 亥时";
    }
    void handedNumberChartCastsAgainInPlace()
    {
        QFETCH(int, sc);
        QFETCH(QString, number);
        QFETCH(QString, castType);
        // Starts from the 时间 map and turns it into a 报数 one: type 3 and the hour index in sc.
        QVariantMap handed = handedMap();
        handed["type"] = 3;
        // value() and toMap() give a copy, so the inner map is taken out, changed and stored back;
        // a change to the copy alone would not reach the page.
        QVariantMap canShu = handed.value("canShu").toMap();
        canShu["sc"] = sc;
        handed["canShu"] = canShu;
        auto root = openSized({}, handed);
        QVERIFY(root);
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        auto* state = qvariant_cast<LiuRenChartPageState*>(need(window, "page")->property("chartState"));
        QVERIFY(state && state->resultShown());
        QCOMPARE(need(window, "numberField")->property("text").toString(), number);
        QCOMPARE(state->castTypeText(), castType);
        // Kept from the handed chart before the click, to be compared with the chart cast again.
        const QStringList plate = state->plateLines();
        const QStringList lessons = state->siKe();

        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        auto* cast = need(window, "castButton");
        QTest::mouseClick(window, Qt::LeftButton, {},
                          cast->mapToScene(QPointF(cast->width() / 2, cast->height() / 2)).toPoint());
        QVERIFY(ovantu::testsupport::waitSettled(window));
        // A refused cast would show a toast and leave the old chart standing, and the comparisons
        // below would then pass. This check rules that out and prints the toast's text if one
        // came.
        QVERIFY2(toasts.isEmpty(), qPrintable(toasts.value(0).value(0).toString()));
        QCOMPARE(state->castTypeText(), castType);
        QCOMPARE(state->plateLines(), plate);
        QCOMPARE(state->siKe(), lessons);
        // The new cast must use the handed moment and not the clock, which stands on 10 July 2024
        // in this test program.
        QCOMPARE(state->castDateText(), QStringLiteral("2001年5月5日 10:00"));
        QCOMPARE(need(window, "numberField")->property("text").toString(), number);
    }

    void tabHostShowsTheInputPage()
    {
        QQmlComponent component(m_engine);
        component.setData(kTabWindow, QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        QVERIFY(ovantu::testsupport::waitSettled(window)); // past the 300 ms fade-in
        // "inputPage" is the name the tab page gives its input page; the "input" of kInputWindow
        // is another item.
        auto* input = window->findChild<QQuickItem*>("inputPage");
        QVERIFY(input && input->isVisible());
        QVERIFY(window->grabWindow().save(ovantu::testsupport::shotFile("liurenpages-input.png")));
    }

    void comparisonModeShowsTheChartInPlace()
    {
        // Mode 1 makes a cast show its chart inside the tab. It is set before the window is made,
        // so the tab is built with it.
        sharedController<SettingsController>()->setServiceModeVal(1);
        // onCastLiuRen checks the login first; without a token it would open the login dialog and
        // emit no cast.
        sharedController<UserSessionController>()->saveToken("t");
        QQmlComponent component(m_engine);
        component.setData(kTabWindow, QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        auto* tab = window->findChild<QQuickItem*>("tab");
        auto* input = window->findChild<QQuickItem*>("inputPage");
        QVERIFY(tab && input);
        auto* inputState = qvariant_cast<LiuRenInputPageState*>(input->property("inputState"));
        QVERIFY(inputState);
        inputState->onCastLiuRen();
        // Taken as a plain QObject and read by property name, so the test needs no header of the
        // host's type.
        auto* host = tab->property("hostState").value<QObject*>();
        QVERIFY(host);
        // The flag is awaited first and the input page's hiding after it, since the page stays
        // visible until its fade-out ends.
        QTRY_VERIFY_WITH_TIMEOUT(host->property("showingChart").toBool(), deadline());
        QTRY_VERIFY_WITH_TIMEOUT(!input->isVisible(), deadline()); // past the fade-out
        QVERIFY(window->grabWindow().save(ovantu::testsupport::shotFile("liurenpages-tab-chart.png")));
        // The service mode lives in the shared settings, so it is put back to 0, the value for
        // other tests.
        sharedController<SettingsController>()->setServiceModeVal(0);
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so its moc output has to be included
// here, after the class.
QTEST_MAIN(PageGuiTest)
#include "page_gui.moc"
