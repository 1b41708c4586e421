// Every row opens what it names: on every page of the application — the six
// chart modules' input pages, their chart pages pushed (regular mode) and in
// place (comparison mode, and the rail's own chart pages before and after a
// cast), the calendar, the settings and account pages (logged in), the case
// library, the note editor and the export page — each row, link and button
// that opens a sheet, a dialog or a page is pressed by a click through the
// window. It must open that sheet, dialog or page (the date sheet at the
// row's moment and mode, the region sheet at the row's region, a wheel sheet
// of the row's kind at its values, the page of its route), close again with
// 取消, a tap beside it, Escape or the back arrow, and leave every page state,
// the route and the stack as they were. In a date, region or wheel sheet, a
// click on a wheel (the date sheet's days) gives that wheel the keys: Down
// then turns it by one. A row under the veil of a cast in
// place opens nothing.

#include "AppFixture.h"
#include "CasePageKinds.h"
#include "Deadline.h"
#include "FakeService.h"
#include "OpenerTables.h"
#include "QmlWarnings.h"
#include "ServedByFake.h"
#include "Situations.h"
#include "RowOpening.h"

#include "frame/AppConfig.h"
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "frame/SettingsController.h"
#include "service/UserSessionController.h"

#include <QMetaMethod>
#include <QQuickItem>

using namespace ovantu;
using namespace ovantu::testsupport;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using Json = nlohmann::ordered_json;
using ovantu::testsupport::deadline;

namespace {

// The kinds of the wheel sheets (WheelPickerController::Kind).
enum WheelKind { StemBranch, FourPillar, GuaZhu, NatalYear, BenMing, QiMenJu, Branch };

// The first visible object of the class `type` at or below the visible item
// named `within`.
QObject* stateIn(QQuickWindow* window, const QString& within, const char* type)
{
    // Everything below works inside this one item, so two pages that are alive together, say one
    // in a rail entry and one in a module tab, cannot have their states mixed up.
    QQuickItem* scope = locate(window, {.name = within});
    QObjectList all;
    settledetail::collect(scope, all);
    // The first match in collection order wins, so a scope holding two objects of the class yields
    // the earlier one. Callers pass a scope narrow enough to hold the state they mean.
    for (QObject* object : all) {
        // Compares the C++ class name with or without its namespaces: for "CalendarPageState" both
        // "CalendarPageState" and "ovantu::CalendarPageState" match. The "::" in the suffix test
        // keeps a longer name that merely ends in the same letters, such as
        // "OtherCalendarPageState", from matching.
        const QString name = QString::fromLatin1(object->metaObject()->className());
        if (name == QLatin1String(type) || name.endsWith(QStringLiteral("::") + QLatin1String(type)))
            return object;
    }
    // Null is an ordinary result here, for instance while the page is not shown. readOf() takes it
    // and answers with an invalid QVariant, so a row's check can go on and compare instead of
    // crashing.
    return nullptr;
}

// `name` of `object`: its property, else what its invokable of that name
// returns.
QVariant readOf(QObject* object, const char* name)
{
    // The state lambdas pass the result of stateIn() straight in, and that can be null.
    if (!object)
        return {};
    // QObject::property() returns an invalid QVariant for a name the object doesn't have, which is
    // what sends the search on to the methods. A property that exists but holds an invalid value
    // falls through in the same way.
    const QVariant value = object->property(name);
    if (value.isValid())
        return value;
    // The meta-object's method list starts with the inherited methods and includes signals and
    // slots as well as invokables, so the filter in the loop has to narrow it down.
    const QMetaObject* mo = object->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod method = mo->method(i);
        // Methods with parameters are passed over because there is nothing to call them with, and
        // void ones, ordinary signals among them, because they have no value to read. The
        // remaining name match is by content, as method.name() is a QByteArray.
        if (method.name() != name || method.parameterCount() != 0 || method.returnMetaType().id() == QMetaType::Void)
            continue;
        // Constructing the QVariant from the return type gives default-constructed storage of just
        // that type. The call below writes its result into out.data(), so the storage has to
        // exist, with the right type, before the invocation.
        QVariant out(method.returnMetaType());
        // A direct connection runs the method at once in this thread; a queued call could not hand
        // back a return value. If the invocation is refused, the loop goes on to the next method
        // of that name.
        if (method.invoke(object, Qt::DirectConnection, QGenericReturnArgument(method.typeName(), out.data())))
            return out;
    }
    // Neither a property nor a suitable method was found. The invalid QVariant converts to an
    // empty list, an empty string or 0, so a misspelt name shows up as a wrong value in a
    // comparison rather than as an error of its own.
    return {};
}

// A row of one page: what it opens and how that is checked, built once the
// page stands (the checks read the page's state).
using RowsOf = std::function<QList<RowOpening>(QQuickWindow*)>;

// Builds a row that opens the date sheet. `moment` and `mode` name the members of the page's state
// that hold the moment and the picker mode the sheet is to show; they are looked up through
// readOf(), so either a property or an invokable will do.
RowOpening dateRow(const QString& label, ControlPlace place, std::function<QObject*()> state, const char* moment,
                   const char* mode)
{
    // The two lambdas read the state when the check runs, not when the row is built, so the sheet
    // is compared with the page as it stands then. They keep the bare `const char*` pointers, so
    // callers must pass string literals or other text that outlives the row.
    RowOpening row{label, place, Opens::Sheet, QStringLiteral("DateTimePickerSheet"),
                   dateSheetAt([state, moment] { return readOf(state(), moment); },
                               [state, mode] { return readOf(state(), mode); }),
                   Closing::Outside};
    // A click on a day gives the day wheel the keys.
    row.inside = wheelTakesClick(QStringLiteral("dayWheel"));
    return row;
}

// `region` is a function and not a value, because pages differ in where their region comes from:
// the input pages use appRegion(), while the 六壬 and 奇门 chart pages of the rail read it from their
// own state.
RowOpening regionRow(const QString& label, ControlPlace place, std::function<QStringList()> region)
{
    RowOpening row{label, place, Opens::Sheet, QStringLiteral("RegionPickerSheet"), regionSheetAt(region),
                   Closing::Cancel};
    // The province wheel stands for the whole sheet here; the other wheels of the region sheet are
    // not clicked by this row.
    row.inside = wheelTakesClick(QStringLiteral("provinceWheel"));
    return row;
}

// The region the input pages start their sheet on: the application's.
QStringList appRegion()
{
    // Asks the shared controller on each call, so a row built earlier still compares with the
    // region in force when its sheet opens.
    return sharedController<BaseController>()->region();
}

// `kind` is one of the WheelKind values and tells apart sheets that share the one type
// WheelPickerSheet. Rows that leave `values` out, such as 干支 on the input pages, hand an empty
// function to the check and so name no positions of their own to compare.
RowOpening wheelRow(const QString& label, ControlPlace place, int kind, std::function<QVariantList()> values = {})
{
    RowOpening row{label, place, Opens::Sheet, QStringLiteral("WheelPickerSheet"), wheelSheetOf(kind, values),
                   Closing::Cancel};
    // "wheel0" is clicked because it exists whatever the kind: a Branch sheet is given one
    // position to check, a NatalYear sheet two.
    row.inside = wheelTakesClick(QStringLiteral("wheel0"));
    return row;
}

// The general form for a sheet, dialog or menu: `type` is the type that must open and `closing`
// the way it is dismissed. Without a `check`, the type is the sole demand this row itself makes on
// what opened.
RowOpening sheetRow(const QString& label, ControlPlace place, const QString& type, Closing closing,
                    OpenedCheck check = {})
{
    return {label, place, Opens::Sheet, type, check, closing};
}

// For a page the field that otherwise holds a sheet's type holds the route. There is no outside to
// tap and no 取消 on a pushed page, so these rows close with the back arrow.
RowOpening pageRow(const QString& label, ControlPlace place, const QString& route)
{
    return {label, place, Opens::Page, route, {}, Closing::Back};
}

// Used for rows lying under the veil of a cast. The type and the check stay empty since nothing is
// expected to open; the closing way is there because the field needs a value.
RowOpening nothingRow(const QString& label, ControlPlace place)
{
    return {label, place, Opens::Nothing, {}, {}, Closing::Escape};
}

// Names the state members a press may alter while the row still counts as leaving the page as it
// was. The list is replaced, not extended: wrapping a row twice keeps the names of the outer call
// alone. The row is taken by value, so the caller's own copy is untouched.
RowOpening withChanges(RowOpening row, const QStringList& mayChange)
{
    row.mayChange = mayChange;
    return row;
}

// For rows whose press itself changes what the sheet starts from, for example a tap that first
// chooses a mode or takes over the chosen pillars. Their expected values have to be read after the
// press; read before it, they would be the old ones. It sets a different field from withChanges(),
// so the two can be nested in either order.
RowOpening afterPress(RowOpening row)
{
    row.expectedAfterPress = true;
    return row;
}

// Values of `state` read as a list, for a wheel sheet's positions.
std::function<QVariantList()> valuesOf(std::function<QObject*()> state, QList<const char*> names)
{
    // Both the state function and the names are captured by value, because the returned function
    // runs long after this call has ended. The names remain pointers, so they must be literals.
    return [state, names] {
        // The order of `names` is the order of the wheels: {"nm1GenderIdx", "nm1YearIdx"} gives
        // the gender's position first and the year's second. A member that can't be read adds an
        // invalid entry instead of being dropped, which keeps the later positions in place.
        QVariantList out;
        for (const char* name : names)
            out << readOf(state(), name);
        return out;
    };
}

} // namespace

// A table-driven test: the add functions fill `situations` once, each public pair of a _data
// function and a test function covers one range of them, and everyRowOpensWhatItNames() runs one.
// A run starts a fresh application, walks to the page as a user would, builds the page's rows and
// presses them. To cover a new page, add a situation to the group it belongs to; to cover a new
// row, add it to that page's list.
class RowOpenTest : public QObject {
    Q_OBJECT

    FakeService service;
    // Made by startApp() and dropped by cleanup(), so it lives for one situation. It is declared
    // after the service, which means it is also destroyed before it.
    std::unique_ptr<AppFixture> app;

    // Reads through `app`, so it may be called only between startApp() and cleanup().
    RowContext context() const { return openerContext(*app); }

    // Brings up a fresh application in the given mode, 0 for regular and 1 for comparison. The
    // preference and the token are written after the fixture is constructed and before start(), so
    // that the application finds them when it starts.
    void startApp(int serviceMode, bool loggedIn)
    {
        app = std::make_unique<AppFixture>();
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), serviceMode);
        // Without a stored token the application opens on the login page, which is what the last
        // situation of the shell group needs.
        if (loggedIn)
            sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
        // The stored token as it is, without the application's cipher.
        setTokenDecipher([](const QString& text) { return std::optional<QString>(text); });
        // Failing here ends this helper alone, as QVERIFY is a plain return; the failure is
        // recorded and later seen through QTest::currentTestFailed().
        QVERIFY(app->start());
        QVERIFY(app->settle());
    }

    // The rail's entry `index`, as a user opens it.
    void openRailEntry(int index)
    {
        // Declared outside the macro because the macro evaluates its expression repeatedly: each
        // try assigns the item anew, and the last assignment is the one clicked below.
        QQuickItem* entry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((entry = findItemByName(app->window->contentItem(), QStringLiteral("railEntry%1").arg(index))),
                                 deadline());
        // The item can exist before the layout has come to rest. Settling first means the click
        // lands where the entry finally is.
        QVERIFY(app->settle());
        click(entry);
        // Waits for the page to be shown and not merely for the click to be delivered. The page
        // item is looked up again on each try, and `index` links the two names: railEntry4 shows
        // entryPage4.
        QTRY_VERIFY_WITH_TIMEOUT(findItemByName(app->window->contentItem(), QStringLiteral("entryPage%1").arg(index))->isVisible(),
                                 deadline());
        QVERIFY(app->settle());
    }

    // The visible button of `place`, clicked; then the window at rest.
    void press(const ControlPlace& place)
    {
        // Assigned inside the retry below, as in openRailEntry(), so that a button which appears
        // late is still found.
        QQuickItem* item = nullptr;
        // A place usually gives either a name or a text, so joining the two in the message prints
        // whichever is set. The three-argument form of arg() fills the markers in one pass, so a
        // percent sign in a text is not taken for a marker.
        QTRY_VERIFY2_WITH_TIMEOUT((item = locate(app->window, place)),
                     qPrintable(QStringLiteral("no %1%2 in %3").arg(place.name, place.text, place.within)), deadline());
        // A click goes to a point of the window, so an item scrolled out of its view has to be
        // brought in first; otherwise the press would land on whatever lies at that point.
        QVERIFY(scrollIntoView(item));
        click(item);
        QVERIFY(app->settle());
    }

    // Presses every row and reports every fault, so that one row's fault
    // does not hide the next's.
    void pressEvery(const QList<RowOpening>& rows)
    {
        // An empty list would pass without pressing anything, so it counts as a failure. For this
        // reason a page without rows, such as the pushed 六爻 chart, must not be added as a
        // situation.
        QVERIFY(!rows.isEmpty());
        QStringList faults;
        for (const RowOpening& row : rows) {
            // pressRow() reports by its return value and not by a QTest macro: an empty string
            // means the row did what it names, other text describes the fault. That is what lets
            // the loop go on to the next row.
            const QString fault = pressRow(context(), row);
            if (!fault.isEmpty())
                faults << fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Reaches the page of a situation by the user's way, then presses its
    // rows.
    struct Situation {
        // Serves both as the data row's tag and as the key by which the test finds its situation
        // again, so the names have to be distinct across the groups.
        QString name;
        // 0 is the regular mode, in which a cast pushes its chart page; 1 is the comparison mode,
        // in which the chart appears in the tab.
        int serviceMode = 0;
        // Runs on a started and settled application. It may use the QTest macros, and the caller
        // looks afterwards whether one of them failed.
        std::function<void(RowOpenTest&)> reach;
        // Called after `reach`, on the standing page, so it may read the page's state while it
        // builds the list; the 奇门 input page does so for the text of one of its buttons.
        RowsOf rows;
        // What the service holds before the application starts.
        std::function<void(FakeService&)> serve = {};
        // The last member, so that a situation which needs to be logged out spells out `serve` as
        // {} and then false.
        bool loggedIn = true;
    };
    // Filled in initTestCase() and not changed afterwards; the tests hold references into it.
    Situations<Situation> situations;
    // Where each group of situations ends in `situations`: the input pages,
    // the rail's chart pages, the module tabs' charts, the shell's pages.
    // Each group is a test function of its own, run as a part of its own.
    qsizetype inputEnd = 0;
    // The four ends cut `situations` into adjoining half-open ranges: [0, inputEnd), [inputEnd,
    // railEnd), [railEnd, moduleEnd) and [moduleEnd, size). The input pages add 16 situations and
    // 6 copies for the comparison mode, so inputEnd is 22 and the rail's first situation has index
    // 22.
    qsizetype railEnd = 0;
    qsizetype moduleEnd = 0;

    // The four functions append to `situations` and don't open anything themselves. A situation
    // lands in the group whose function added it, so moving one between them changes the test
    // function that runs it.
    void addInputPages();
    void addRailChartPages();
    void addModuleChartPages();
    void addShellPages();

    // The row's situation reached, and every row of its page pressed.
    void everyRowOpensWhatItNames()
    {
        // The data row carries just the name; the functions of the situation stay in the table and
        // are looked up by it.
        QFETCH(QString, situation);
        const Situation& s = situations.named(situation);
        // What the service holds must be in place before the application starts, or the first
        // request could be answered with the default from the run before.
        if (s.serve)
            s.serve(service);
        startApp(s.serviceMode, s.loggedIn);
        s.reach(*this);
        // A failed QVERIFY inside `reach` returns from that lambda only. Without this test the
        // rows would be pressed on the wrong page, and their faults would hide the real cause.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app->settle());
        // The list is built here, once the page is at rest, because some rows take their text from
        // the page's state.
        pressEvery(s.rows(app->window));
    }

private slots:
    void initTestCase()
    {
        // initTestCase() runs before the first init(), so warnings raised during the setup need
        // their own call.
        failOnQmlWarnings();
        QVERIFY(servedBy(service));
        // No application exists yet at this point. That is why the tables hold functions which
        // look items up later, and no items or states. The order of these calls fixes the ranges:
        // each end is taken directly after its group has been added.
        addInputPages();
        inputEnd = situations.size();
        addRailChartPages();
        railEnd = situations.size();
        addModuleChartPages();
        moduleEnd = situations.size();
        addShellPages();
    }
    void init() { failOnQmlWarnings(); }
    // QTest runs this after each data row, a failed one included, so whatever a situation changed
    // is undone here and not at the end of the test.
    void cleanup()
    {
        // The application goes first, while the service and the decipher function it was started
        // with are still in place.
        app.reset();
        setTokenDecipher({});
        // Back to an empty case list. Otherwise the seven cases served for "case library cases"
        // would still be there for the situations that follow.
        service.setDefaultReply(kCaseList, caseListReply(Json::array()));
    }

    // QTest pairs a function with the _data function of the same name and runs it once per data
    // row. The four pairs share one body and differ in their range alone, so a single group can be
    // run by naming its function.
    void inputPageRowsOpenWhatTheyName_data() { situations.addRows(0, inputEnd); }
    void inputPageRowsOpenWhatTheyName() { everyRowOpensWhatItNames(); }
    void railChartRowsOpenWhatTheyName_data() { situations.addRows(inputEnd, railEnd); }
    void railChartRowsOpenWhatTheyName() { everyRowOpensWhatItNames(); }
    void moduleChartRowsOpenWhatTheyName_data() { situations.addRows(railEnd, moduleEnd); }
    void moduleChartRowsOpenWhatTheyName() { everyRowOpensWhatItNames(); }
    // The shell's pages are the last group, so the end of the range is the size of the table and
    // needs no member of its own.
    void shellPageRowsOpenWhatTheyName_data() { situations.addRows(moduleEnd, situations.size()); }
    void shellPageRowsOpenWhatTheyName() { everyRowOpensWhatItNames(); }
};

// The six input pages, each reached by the rail's module entry and its tab,
// in each of their input modes that holds rows of its own.
void RowOpenTest::addInputPages()
{
    // Remembered for the loop at the end, which copies situations of this group alone. It happens
    // to be 0 while this function is called first.
    const qsizetype first = situations.size();
    // Returns the walk to a tab's page as a function to be run later. Everything is captured by
    // value, as the arguments are long gone by then. `then` lists buttons to press once the page
    // is open, mostly the one that chooses an input mode.
    const auto reachTab = [](const QString& tab, const QString& panel, QList<ControlPlace> then = {}) {
        return [tab, panel, then](RowOpenTest& t) {
            QQuickItem* page = nullptr;
            // openModuleTab() hands the page back through its last argument, which stays null if
            // the tab could not be opened; the check below turns that into a failure.
            t.app->openModuleTab(tab, panel, page);
            QVERIFY(page);
            for (const ControlPlace& place : then)
                t.press(place);
        };
    };
    // The object name of the tab's item, used as the scope of the searches: the same row names
    // occur on several pages.
    const auto within = [](const QString& tab) { return QStringLiteral("moduleTab_") + tab; };

    // 梅花
    {
        const QString in = within(QStringLiteral("梅花"));
        // Captures `this` and not the window, since a new application and so a new window exists
        // for each situation. The window is fetched when the function is called.
        const auto state = [this, in] { return stateIn(app->window, in, "MeihuaInputPageState"); };
        situations << Situation{QStringLiteral("梅花 input 时间"), 0, reachTab(QStringLiteral("梅花"), QStringLiteral("inputPage")),
                                [=](QQuickWindow*) {
                                    return QList<RowOpening>{
                                        dateRow(QStringLiteral("时间"), {.within = in, .name = QStringLiteral("timeRow")}, state,
                                                "clockMilliseconds", "pickerMode"),
                                        regionRow(QStringLiteral("真时"), {.within = in, .name = QStringLiteral("trueRow")}, appRegion),
                                    };
                                }};
        // The mode the page opens in is covered above without a press; these four are reached by
        // pressing segment1 to segment4. They show the moment under another name, momentRowText,
        // and their lists have no region row.
        for (int mode : {1, 2, 3, 4}) {
            situations << Situation{QStringLiteral("梅花 input mode %1").arg(mode), 0,
                                    reachTab(QStringLiteral("梅花"), QStringLiteral("inputPage"),
                                             {{.within = in, .name = QStringLiteral("segment%1").arg(mode)}}),
                                    [=](QQuickWindow*) {
                                        return QList<RowOpening>{
                                            dateRow(QStringLiteral("时间"), {.within = in, .name = QStringLiteral("momentRowText")},
                                                    state, "clockMilliseconds", "pickerMode"),
                                        };
                                    }};
        }
    }
    // 六壬
    {
        const QString in = within(QStringLiteral("六壬"));
        const auto state = [this, in] { return stateIn(app->window, in, "LiuRenInputPageState"); };
        // The rows that the three input modes of this page share, built anew on each call and
        // appended to the mode's own. The two 年命 rows carry the same text, so the second is picked
        // with .nth = 1 and checked against the nm2 members.
        const auto common = [=] {
            return QList<RowOpening>{
                wheelRow(QStringLiteral("月将"), {.within = in, .text = QStringLiteral("月将")}, Branch,
                         valuesOf(state, {"monthWillPickerIdx"})),
                wheelRow(QStringLiteral("年命一"), {.within = in, .text = QStringLiteral("年命")}, NatalYear,
                         valuesOf(state, {"nm1GenderIdx", "nm1YearIdx"})),
                wheelRow(QStringLiteral("年命二"), {.within = in, .text = QStringLiteral("年命"), .nth = 1}, NatalYear,
                         valuesOf(state, {"nm2GenderIdx", "nm2YearIdx"})),
            };
        };
        // The row is the second item in the tab that reads 时间, hence .nth = 1; without it the
        // press would go to the first, which is not this row.
        situations << Situation{QStringLiteral("六壬 input 时间"), 0, reachTab(QStringLiteral("六壬"), QStringLiteral("inputPage")),
                                [=](QQuickWindow*) {
                                    return QList<RowOpening>{
                                               dateRow(QStringLiteral("时间"), {.within = in, .text = QStringLiteral("时间"), .nth = 1},
                                                       state, "clockDate", "pickerMode"),
                                               regionRow(QStringLiteral("真时"), {.within = in, .text = QStringLiteral("真时")}, appRegion),
                                           }
                                        + common();
                                }};
        situations << Situation{QStringLiteral("六壬 input 干支"), 0,
                                reachTab(QStringLiteral("六壬"), QStringLiteral("inputPage"), {{.within = in, .text = QStringLiteral("干支")}}),
                                [=](QQuickWindow*) {
                                    // The first pillar cell is pressed for the sheet's kind alone:
                                    // no values are given, so no positions are named to compare.
                                    return QList<RowOpening>{
                                               wheelRow(QStringLiteral("干支"), {.within = in, .name = QStringLiteral("pillarCell0")},
                                                        StemBranch),
                                           }
                                        + common();
                                }};
        situations << Situation{QStringLiteral("六壬 input 报数"), 0,
                                reachTab(QStringLiteral("六壬"), QStringLiteral("inputPage"), {{.within = in, .text = QStringLiteral("报数")}}),
                                [=](QQuickWindow*) {
                                    // 报数 opens a dialog of its own and not a wheel sheet, so the
                                    // row goes through sheetRow() and has no wheel to click.
                                    return QList<RowOpening>{
                                               sheetRow(QStringLiteral("报数"), {.within = in, .name = QStringLiteral("numberHint")},
                                                        QStringLiteral("NumberDialog"), Closing::Cancel),
                                           }
                                        + common();
                                }};
    }
    // 奇门
    {
        const QString in = within(QStringLiteral("奇门"));
        const auto state = [this, in] { return stateIn(app->window, in, "QiMenInputPageState"); };
        // This page adds a single situation, and its name ends in " input". The loop at the end of
        // this function relies on that ending to find it.
        situations << Situation{QStringLiteral("奇门 input"), 0, reachTab(QStringLiteral("奇门"), QStringLiteral("inputPage")),
                                [=](QQuickWindow*) {
                                    // The last button shows the label of the selected 局, so its
                                    // text is read from the state as the list is built. Pressing
                                    // it both chooses this way and opens the wheel, hence the two
                                    // members it may change and the expected position being read
                                    // after the press.
                                    return QList<RowOpening>{
                                        dateRow(QStringLiteral("时间"), {.within = in, .text = QStringLiteral("时间")}, state,
                                                "chosenMilliseconds", "pickerMode"),
                                        regionRow(QStringLiteral("真时"), {.within = in, .text = QStringLiteral("真时")}, appRegion),
                                        wheelRow(QStringLiteral("年命一"), {.within = in, .text = QStringLiteral("年命")}, NatalYear,
                                                 valuesOf(state, {"natal1GenderIndex", "natal1YearIndex"})),
                                        wheelRow(QStringLiteral("年命二"), {.within = in, .text = QStringLiteral("年命"), .nth = 1},
                                                 NatalYear, valuesOf(state, {"natal2GenderIndex", "natal2YearIndex"})),
                                        // 定局 自选 is chosen as it opens the 局 wheel.
                                        afterPress(withChanges(wheelRow(QStringLiteral("定局 自选"),
                                                                        {.within = in,
                                                                         .text = readOf(state(), "selectedJuLabel").toString()},
                                                                        QiMenJu,
                                                                        valuesOf(state, {"juPickerIndex"})),
                                                               {QStringLiteral("wayChoice"), QStringLiteral("wayType")})),
                                    };
                                }};
    }
    // 六爻
    {
        const QString in = within(QStringLiteral("六爻"));
        const auto state = [this, in] { return stateIn(app->window, in, "LiuYaoInputPageState"); };
        situations << Situation{QStringLiteral("六爻 input 时间"), 0, reachTab(QStringLiteral("六爻"), QStringLiteral("inputPage")),
                                [=](QQuickWindow*) {
                                    return QList<RowOpening>{
                                        dateRow(QStringLiteral("时间"), {.within = in, .name = QStringLiteral("timeRow")}, state,
                                                "clockMilliseconds", "pickerMode"),
                                        regionRow(QStringLiteral("真时"), {.within = in, .name = QStringLiteral("trueRow")}, appRegion),
                                    };
                                }};
        // As on the 梅花 page, the modes other than 时间 show the moment as momentRowText. They are
        // chosen here by the text on the button, which also ends the situation's name.
        for (const QString& mode : {QStringLiteral("自选"), QStringLiteral("摇币")}) {
            situations << Situation{QStringLiteral("六爻 input ") + mode, 0,
                                    reachTab(QStringLiteral("六爻"), QStringLiteral("inputPage"), {{.within = in, .text = mode}}),
                                    [=](QQuickWindow*) {
                                        return QList<RowOpening>{
                                            dateRow(QStringLiteral("时间"), {.within = in, .name = QStringLiteral("momentRowText")},
                                                    state, "clockMilliseconds", "pickerMode"),
                                        };
                                    }};
        }
    }
    // 八字
    {
        const QString in = within(QStringLiteral("八字"));
        const auto state = [this, in] { return stateIn(app->window, in, "BaZiInputFormState"); };
        // This page's panel is named inputForm where the others have inputPage; openModuleTab() is
        // given the name, so the difference matters. Its lines are timeLine and trueSolarLine.
        situations << Situation{QStringLiteral("八字 input"), 0, reachTab(QStringLiteral("八字"), QStringLiteral("inputForm")),
                                [=](QQuickWindow*) {
                                    return QList<RowOpening>{
                                        dateRow(QStringLiteral("时间"), {.within = in, .name = QStringLiteral("timeLine")}, state,
                                                "clockMoment", "pickerMode"),
                                        regionRow(QStringLiteral("真时"), {.within = in, .name = QStringLiteral("trueSolarLine")},
                                                  appRegion),
                                    };
                                }};
    }
    // 金口
    {
        const QString in = within(QStringLiteral("金口"));
        const auto state = [this, in] { return stateIn(app->window, in, "JinKouInputPageState"); };
        // The same idea as for 六壬, with the 地分 wheel in addition. 月将 and 地分 are both Branch
        // sheets, so their kind does not tell them apart; the position each is checked against
        // comes from its own member.
        const auto common = [=] {
            return QList<RowOpening>{
                wheelRow(QStringLiteral("月将"), {.within = in, .text = QStringLiteral("月将")}, Branch,
                         valuesOf(state, {"monthWillWheelIndex"})),
                wheelRow(QStringLiteral("地分"), {.within = in, .text = QStringLiteral("地分")}, Branch,
                         valuesOf(state, {"diFenWheelIndex"})),
                wheelRow(QStringLiteral("年命一"), {.within = in, .text = QStringLiteral("年命")}, NatalYear,
                         valuesOf(state, {"natalGender1", "natalYear1"})),
                wheelRow(QStringLiteral("年命二"), {.within = in, .text = QStringLiteral("年命"), .nth = 1}, NatalYear,
                         valuesOf(state, {"natalGender2", "natalYear2"})),
            };
        };
        // The members here are selectDateTimeValue and datePickerMode. The names differ from page
        // to page, which is why dateRow() takes them as arguments.
        situations << Situation{QStringLiteral("金口 input 时间"), 0, reachTab(QStringLiteral("金口"), QStringLiteral("inputPage")),
                                [=](QQuickWindow*) {
                                    return QList<RowOpening>{
                                               dateRow(QStringLiteral("时间"), {.within = in, .name = QStringLiteral("timeRow")}, state,
                                                       "selectDateTimeValue", "datePickerMode"),
                                               regionRow(QStringLiteral("真时"), {.within = in, .name = QStringLiteral("trueSolarRow")},
                                                         appRegion),
                                           }
                                        + common();
                                }};
        // The modes are chosen by the segments' object names here: segment1 leads to 干支 and
        // segment2 to 报数. The first mode needs no press.
        situations << Situation{QStringLiteral("金口 input 干支"), 0,
                                reachTab(QStringLiteral("金口"), QStringLiteral("inputPage"), {{.within = in, .name = QStringLiteral("segment1")}}),
                                [=](QQuickWindow*) {
                                    return QList<RowOpening>{
                                               wheelRow(QStringLiteral("干支"), {.within = in, .name = QStringLiteral("pillar0")}, StemBranch),
                                           }
                                        + common();
                                }};
        situations << Situation{QStringLiteral("金口 input 报数"), 0,
                                reachTab(QStringLiteral("金口"), QStringLiteral("inputPage"), {{.within = in, .name = QStringLiteral("segment2")}}),
                                [=](QQuickWindow*) {
                                    return QList<RowOpening>{
                                               sheetRow(QStringLiteral("报数"), {.within = in, .name = QStringLiteral("numberRow")},
                                                        QStringLiteral("NumberDialog"), Closing::Cancel),
                                           }
                                        + common();
                                }};
    }
    // The first mode of each input page in the comparison mode too, where
    // a cast stays in the tab.
    const qsizetype added = situations.size();
    // The end was fixed before the loop because the loop itself appends; testing against size()
    // would visit the copies too.
    for (qsizetype i = first; i < added; ++i) {
        const Situation& s = situations.at(i);
        // Two endings are accepted because pages with several modes name the first one " input 时间"
        // and pages with one mode just " input". That picks six situations, one per page; "六壬
        // input 干支" or "梅花 input mode 1" match neither.
        if (s.name.endsWith(QStringLiteral(" input")) || s.name.endsWith(QStringLiteral(" input 时间"))) {
            // A full copy is made before anything is appended. Appending may move the table's
            // storage and leave `s` dangling, so `s` must not be used after the append below.
            Situation compared = s;
            compared.name += QStringLiteral(" comparison mode");
            compared.serviceMode = 1;
            situations << compared;
        }
    }
}

// The rail's own chart pages (六爻, 六壬, 奇门), in place: their parameter
// rows before a cast; after one, those rows lie under the veil and open
// nothing, and the chart's own links open theirs.
void RowOpenTest::addRailChartPages()
{
    // Without the cast the walk ends on the page as the rail opens it. With it, castButton is
    // pressed inside the same entry, and press() waits for the window to come to rest before the
    // rows are built.
    const auto reachRail = [](int entry, bool cast) {
        return [entry, cast](RowOpenTest& t) {
            t.openRailEntry(entry);
            if (cast)
                t.press({.within = QStringLiteral("entryPage%1").arg(entry), .name = QStringLiteral("castButton")});
        };
    };
    // Each row's place and what it opens before a cast.
    struct Rail {
        // The number that links the rail's button and its page: entry 2 is railEntry2 and
        // entryPage2.
        int entry;
        const char* module;
        const char* stateType;
        // Gets the scope and the state function as arguments, so the table below can be written
        // without capturing anything from the test.
        std::function<QList<RowOpening>(QString in, std::function<QObject*()> state)> rows;
        // Rows the chart itself offers once it is cast. It may be left empty, and the caller tests
        // for that, since calling an empty std::function throws.
        std::function<QList<RowOpening>(QString in, std::function<QObject*()> state)> afterCast;
        // The rows still shown under the veil after a cast (all when empty).
        QStringList veiled = {};
    };
    const QList<Rail> rails = {
        {1, "六爻", "LiuYaoChartPageState",
         [](QString in, std::function<QObject*()> state) {
             // The 时间 and 干支 rows are presses with a side effect, which withChanges() allows for.
             // The 卦主 rows take their positions from a member that already holds a list, so they
             // convert it instead of using valuesOf(), which would wrap that list in another.
             return QList<RowOpening>{
                 regionRow(QStringLiteral("地区"), {.within = in, .name = QStringLiteral("regionRow")}, appRegion),
                 // A tap on 时间 or 干支 chooses how the chart is cast.
                 withChanges(dateRow(QStringLiteral("时间"), {.within = in, .name = QStringLiteral("dateRow")}, state,
                                     "clockMilliseconds", "pickerMode"),
                             {QStringLiteral("dateMode")}),
                 withChanges(wheelRow(QStringLiteral("干支"), {.within = in, .name = QStringLiteral("pillarsRow")}, FourPillar,
                                      [state] { return readOf(state(), "pickerPillars").toList(); }),
                             {QStringLiteral("dateMode"), QStringLiteral("chosenPillars"), QStringLiteral("chosenPillarsText")}),
                 wheelRow(QStringLiteral("卦主一"), {.within = in, .text = QStringLiteral("卦主一：")}, BenMing,
                          [state] { return readOf(state(), "guazhu1Picker").toList(); }),
                 wheelRow(QStringLiteral("卦主二"), {.within = in, .text = QStringLiteral("卦主二：")}, BenMing,
                          [state] { return readOf(state(), "guazhu2Picker").toList(); }),
             };
         },
         {}},
        {2, "六壬", "LiuRenChartPageState",
         [](QString in, std::function<QObject*()> state) {
             // The region is read from this page's currentRegion and not from the application. For
             // 干支 the expected pillars are read after the press, because opening the sheet first
             // copies the chosen ones into `dry`.
             return QList<RowOpening>{
                 regionRow(QStringLiteral("地区"), {.within = in, .name = QStringLiteral("regionRow")},
                           [state] { return readOf(state(), "currentRegion").toStringList(); }),
                 // A tap on 时间 or 干支 chooses how the chart is cast; the 干支
                 // row takes the chosen stems and branches as it opens.
                 withChanges(dateRow(QStringLiteral("时间"), {.within = in, .name = QStringLiteral("dateRow")}, state,
                                     "clockDate", "datePickerMode"),
                             {QStringLiteral("castType")}),
                 afterPress(withChanges(wheelRow(QStringLiteral("干支"), {.within = in, .name = QStringLiteral("pillarsRow")},
                                                 FourPillar, [state] { return readOf(state(), "dry").toList(); }),
                                        {QStringLiteral("castType"), QStringLiteral("dry")})),
                 wheelRow(QStringLiteral("月将"), {.within = in, .name = QStringLiteral("monthWillRow")}, Branch,
                          valuesOf(state, {"monthWillPickerIdx"})),
                 wheelRow(QStringLiteral("卦主一"), {.within = in, .name = QStringLiteral("guaZhu1Row")}, BenMing,
                          valuesOf(state, {"guaZhu1Gender", "guaZhu1Choice"})),
                 wheelRow(QStringLiteral("卦主二"), {.within = in, .name = QStringLiteral("guaZhu2Row")}, BenMing,
                          valuesOf(state, {"guaZhu2Gender", "guaZhu2Choice"})),
             };
         },
         [](QString in, std::function<QObject*()>) {
             // The state is not needed here: the sheet's type is enough to tell that the link
             // opened the right thing.
             return QList<RowOpening>{
                 sheetRow(QStringLiteral("课体"), {.within = in, .name = QStringLiteral("lessonLink")},
                          QStringLiteral("LiuRenLessonSheet"), Closing::Outside),
             };
         }},
        {3, "奇门", "QiMenChartPageState",
         [](QString in, std::function<QObject*()> state) {
             // The rows are found by their visible text. The two 卦主 rows open GuaZhu wheels, where
             // the other two charts of the rail open BenMing ones, and they name no positions.
             return QList<RowOpening>{
                 regionRow(QStringLiteral("地区"), {.within = in, .text = QStringLiteral("地区")},
                           [state] { return readOf(state(), "region").toStringList(); }),
                 dateRow(QStringLiteral("时间"), {.within = in, .text = QStringLiteral("时间")}, state, "clockMilliseconds",
                         "pickerMode"),
                 wheelRow(QStringLiteral("卦主一"), {.within = in, .text = QStringLiteral("卦主一")}, GuaZhu),
                 wheelRow(QStringLiteral("卦主二"), {.within = in, .text = QStringLiteral("卦主二")}, GuaZhu),
                 wheelRow(QStringLiteral("自选"), {.within = in, .text = QStringLiteral("自选")}, QiMenJu,
                          valuesOf(state, {"juPickerIndex"})),
             };
         },
         {}},
    };
    for (const Rail& rail : rails) {
        const QString in = QStringLiteral("entryPage%1").arg(rail.entry);
        const QByteArray type = rail.stateType;
        // Captures copies of the scope and the class name, because the function outlives both this
        // loop and the `rails` table.
        const auto state = [this, in, type] { return stateIn(app->window, in, type.constData()); };
        const QString name = QString::fromUtf8(rail.module);
        // The [=] copies the whole Rail that `rail` refers to, with its functions, into the
        // situation. A capture by reference would point into `rails`, which is gone when the tests
        // run.
        situations << Situation{QStringLiteral("rail %1 before a cast").arg(name), 0, reachRail(rail.entry, false),
                                [=](QQuickWindow*) { return rail.rows(in, state); }};
        situations << Situation{QStringLiteral("rail %1 after a cast").arg(name), 0, reachRail(rail.entry, true),
                                [=](QQuickWindow*) {
                                    // Under the veil each row opens nothing.
                                    QList<RowOpening> rows;
                                    // The list from before the cast is used again for its labels
                                    // and places; what the rows would open and their checks are
                                    // dropped. A row added to `rows` is thus tested under the veil
                                    // as well.
                                    for (const RowOpening& row : rail.rows(in, state)) {
                                        // None of the three rails fills `veiled`, so at present
                                        // every parameter row is expected to be there and to open
                                        // nothing.
                                        if (rail.veiled.isEmpty() || rail.veiled.contains(row.label))
                                            rows << nothingRow(row.label, row.control);
                                    }
                                    // For 六壬 this makes seven rows, the six veiled ones and the 课体
                                    // link. For the other two `afterCast` is empty and just the
                                    // veiled rows are pressed.
                                    return rows + (rail.afterCast ? rail.afterCast(in, state) : QList<RowOpening>{});
                                }};
    }
}
// The chart pages of the module tabs, cast from their input pages: pushed on
// the stack in the regular mode, in place in the tab in the comparison mode
// (where the parameter rows of a chart lie under the veil of the cast), and
// the sheets their menus open.
void RowOpenTest::addModuleChartPages()
{
    // Opens the tab, casts, waits for the chart and then presses the places in `then` one after
    // another, so a list of a menu button and one of its entries leads to a sheet opened from that
    // menu.
    const auto reachChart = [](const QString& tab, const QString& panel, bool pushed, QList<ControlPlace> then = {}) {
        return [tab, panel, pushed, then](RowOpenTest& t) {
            QQuickItem* page = nullptr;
            t.app->openModuleTab(tab, panel, page);
            QVERIFY(page);
            t.press({.within = QStringLiteral("moduleTab_") + tab, .name = QStringLiteral("castButton")});
            // Pushed, the chart is the second page on the stack, so a depth of 2 shows that it has
            // arrived. In place the stack does not change, and the sign is a chartPage item within
            // the tab.
            if (pushed)
                QTRY_VERIFY_WITH_TIMEOUT(t.app->navigator()->depth() == 2 && t.app->settle(), deadline());
            else
                QTRY_VERIFY_WITH_TIMEOUT(locate(t.app->window, {.within = QStringLiteral("moduleTab_") + tab,
                                                                .name = QStringLiteral("chartPage")}), deadline());
            QVERIFY(t.app->settle());
            for (const ControlPlace& place : then)
                t.press(place);
        };
    };
    // One chart per module, described by what differs between them. Pointers and functions may be
    // null or empty, and the loop below tests each before it uses it.
    struct Module {
        const char* tab;
        const char* panel;
        // Where its menu opens, pushed and in place, and the menu's type.
        const char* pushedMenu;
        // Also tells whether the chart has a menu: null means that no menu row is added.
        const char* menuType;
        // The rows of the chart itself, and those under the veil in place.
        std::function<QList<RowOpening>(QString in)> chartRows;
        // Rows that are shown under the veil when the chart is cast in place. They don't apply to
        // a pushed chart.
        std::function<QList<RowOpening>(QString in)> veiled;
        // The rows of its menu that open a sheet over it.
        std::function<QList<RowOpening>(QString in)> menuRows;
    };
    // The calendar row has to stay first: the loop below takes the first row as the way to the
    // calendar sheet. The rows ignore the scope they are given and search the whole window,
    // because a menu does not lie within the chart page.
    const auto menuRows = [](const char* calendar, const char* share) {
        return [calendar, share](QString) {
            return QList<RowOpening>{
                sheetRow(QStringLiteral("日历"), {.name = QString::fromLatin1(calendar)}, QStringLiteral("CalendarSheet"),
                         Closing::Outside, showsText(QStringLiteral("日历"))),
                sheetRow(QStringLiteral("分享"), {.name = QString::fromLatin1(share)}, QStringLiteral("ShareImageDialog"),
                         Closing::Cancel),
            };
        };
    };
    // Tells names from texts by their ending: "regionRow" is searched for as an object name, "地区"
    // as visible text. A veiled control whose object name does not end in "Row" would be searched
    // for as text and not be found.
    const auto nothingUnder = [](QStringList names) {
        return [names](QString in) {
            QList<RowOpening> rows;
            for (const QString& name : names)
                rows << nothingRow(name, name.endsWith(u"Row") ? ControlPlace{.within = in, .name = name}
                                                               : ControlPlace{.within = in, .text = name});
            return rows;
        };
    };
    const QList<Module> modules = {
        {"梅花", "inputPage", "appBarMore", "MieHuaMoreSheet",
         [this](QString in) {
             QList<RowOpening> rows{sheetRow(QStringLiteral("长生"), {.within = in, .name = QStringLiteral("chipGrowth")},
                                             QStringLiteral("BottomSheet"), Closing::Outside,
                                             isNamed(QStringLiteral("growthSheet")))};
             // Each hexagram tile opens the texts of its hexagram (shown in
             // a sheet unless the settings show them on the page).
             for (const char* role : {"main", "mutual", "changed"}) {
                 // The tile's own name serves as the scope when its title is read, so the title of
                 // another tile cannot be picked up.
                 const QString tile = QStringLiteral("tile_") + QLatin1String(role);
                 OpenedCheck check = isNamed(QStringLiteral("textSheet"));
                 // Runs before the press, and its result is handed to `after` as the second
                 // argument. It has to be read then, because the sheet that opens is to be
                 // compared with the tile that was pressed. If no title item is found it yields an
                 // invalid value, which `after` reports.
                 check.before = [this, in, tile] {
                     QQuickItem* name = locate(app->window, {.within = tile, .name = QStringLiteral("tileName")});
                     return name ? name->property("text") : QVariant();
                 };
                 // The existing check is copied out before it is replaced. A lambda that called
                 // check.after itself would end up calling its own replacement.
                 const auto named = check.after;
                 check.after = [named](QObject* sheet, const QVariant& hexagram) {
                     // Two demands in turn: the sheet must be the text sheet, and it must show the
                     // hexagram of this tile. The first fault found is the one reported.
                     const QString wrong = named(sheet, hexagram);
                     if (!wrong.isEmpty())
                         return wrong;
                     // With an empty name the search for it in the sheet would say nothing about
                     // which hexagram is shown, so an empty title is a fault in its own right.
                     if (hexagram.toString().isEmpty())
                         return QStringLiteral("the tile shows no hexagram name");
                     return showsText(hexagram.toString()).after(sheet, {});
                 };
                 rows << sheetRow(QStringLiteral("卦 ") + QLatin1String(role), {.within = in, .name = tile},
                                  QStringLiteral("BottomSheet"), Closing::Outside, check);
             }
             return rows;
         },
         {}, menuRows("menuCalendar", "menuShare")},
        {"八字", "inputForm", "appBarMore", "BaZiMoreSheet", {}, {}, menuRows("calendarEntry", "shareEntry")},
        {"金口", "inputPage", "appBarMenu", "JinKouMenuSheet", {}, {}, menuRows("menuCalendar", "menuShare")},
        {"六壬", "inputPage", nullptr, nullptr,
         [](QString in) {
             // The link has the same name here as on the rail's chart page; the scope is empty for
             // the pushed chart and chartPage for the one in place.
             return QList<RowOpening>{sheetRow(QStringLiteral("课体"), {.within = in, .name = QStringLiteral("lessonLink")},
                                               QStringLiteral("LiuRenLessonSheet"), Closing::Outside)};
         },
         nothingUnder({QStringLiteral("regionRow"), QStringLiteral("dateRow"), QStringLiteral("pillarsRow"),
                       QStringLiteral("monthWillRow"), QStringLiteral("guaZhu1Row"), QStringLiteral("guaZhu2Row")}),
         {}},
        {"奇门", "inputPage", nullptr, nullptr,
         [](QString in) {
             // The palace at the top left (巽, 4), which opens its sheet in
             // both plates.
             return QList<RowOpening>{sheetRow(QStringLiteral("宫位"),
                                               {.within = in.isEmpty() ? QStringLiteral("palaceGrid") : in,
                                                .name = in.isEmpty() ? QString() : QStringLiteral("palaceGrid"),
                                                .at = QPointF(1.0 / 6, 1.0 / 6)},
                                               QStringLiteral("QiMenPalaceSheetDrawer"), Closing::Outside)};
         },
         nothingUnder({QStringLiteral("地区"), QStringLiteral("时间"), QStringLiteral("卦主一"), QStringLiteral("卦主二"),
                       QStringLiteral("自选")}),
         {}},
        {"六爻", "inputPage", nullptr, nullptr, {},
         nothingUnder({QStringLiteral("regionRow"), QStringLiteral("dateRow"), QStringLiteral("pillarsRow")}), {}},
    };
    for (const Module& m : modules) {
        const QString tab = QString::fromUtf8(m.tab);
        const QString panel = QString::fromLatin1(m.panel);
        // Each module is cast in both ways. Six modules with two ways, less the pushed 六爻 chart
        // skipped below, make eleven charts.
        for (const bool pushed : {true, false}) {
            // The 六爻 chart pushed shows no row, link or button that opens
            // a sheet, a dialog or a page: only its back arrow.
            if (pushed && !m.menuType && !m.chartRows)
                continue;
            // Pushed, the chart is the page on top; in place, the tab's.
            const QString in = pushed ? QString() : QStringLiteral("chartPage");
            // Pushed, the menu button belongs to the app bar and its name comes from the table; in
            // place it is the chart's headerButton. Modules without a menu get an empty name,
            // which is harmless because the row is added only where `menuType` is set.
            const ControlPlace menu = pushed ? ControlPlace{.name = QString::fromLatin1(m.pushedMenu ? m.pushedMenu : "")}
                                             : ControlPlace{.within = in, .name = QStringLiteral("headerButton")};
            const QString shown = tab + (pushed ? QStringLiteral(" pushed") : QStringLiteral(" in place"));
            // The mode follows from the way of casting: 0 pushes the chart, 1 keeps it in the tab.
            // [=] copies the module's entry, for the same reason as with the rails.
            situations << Situation{shown, pushed ? 0 : 1, reachChart(tab, panel, pushed), [=](QQuickWindow*) {
                                        QList<RowOpening> rows;
                                        if (m.menuType)
                                            rows << sheetRow(QStringLiteral("菜单"), menu, QString::fromLatin1(m.menuType),
                                                             Closing::Outside);
                                        // A pushed chart passes an empty scope. The 奇门 row allows
                                        // for that by making palaceGrid itself the scope;
                                        // otherwise it looks for the grid within the chart. Its
                                        // point, one sixth across and down, is the middle of the
                                        // top left cell of a grid of three by three.
                                        if (m.chartRows)
                                            rows << m.chartRows(in);
                                        // The veiled rows are pressed last, when the chart's own
                                        // rows have already shown that the chart is there and
                                        // answers.
                                        if (!pushed && m.veiled)
                                            rows << m.veiled(in);
                                        return rows;
                                    }};
            if (m.menuRows) {
                // The menu is opened as the last step of the walk, so its rows are pressed with
                // the menu standing. Closing their sheet has to leave that menu as it was.
                situations << Situation{shown + QStringLiteral(" menu"), pushed ? 0 : 1, reachChart(tab, panel, pushed, {menu}),
                                        [=](QQuickWindow*) { return m.menuRows(in); }};
                // The menu's calendar sheet: its month title opens the date
                // sheet over it, on the shown day.
                const QString calendar = QStringLiteral("calendarLoader");
                // Takes the place of the first row, which is the calendar in menuRows(). The rows
                // are built here just for this place, before any application runs, so they must
                // not read a page's state.
                const ControlPlace calendarEntry = m.menuRows(in).constFirst().control;
                // One level deeper: the menu, then its calendar entry, then the month title. The
                // date sheet is thus tested over a sheet that was itself opened from a menu.
                situations << Situation{shown + QStringLiteral(" calendar sheet"), pushed ? 0 : 1,
                                        reachChart(tab, panel, pushed, {menu, calendarEntry}), [this, calendar](QQuickWindow*) {
                                            // The calendar's state is searched for below its
                                            // loader, because another calendar, the rail's or the
                                            // module's own, has a state of the same class.
                                            const auto state = [this, calendar] {
                                                return stateIn(app->window, calendar, "CalendarPageState");
                                            };
                                            return QList<RowOpening>{dateRow(QStringLiteral("月份"),
                                                                             {.within = calendar,
                                                                              .name = QStringLiteral("monthTitleButton")},
                                                                             state, "pickerInitialMoment", "pickerMode")};
                                        }};
            }
        }
    }
}
// The calendar, the account page and the settings and account pages it
// opens (logged in), the case library and the pages it opens.
void RowOpenTest::addShellPages()
{
    // The calendar: its month title opens the date sheet on the shown day.
    const auto calendarRows = [this](QString in) {
        // Shared by the two places where the calendar is a page of its own. It returns the
        // function a situation needs, with `in` as the part that differs.
        return [this, in](QQuickWindow*) {
            const auto state = [this, in] { return stateIn(app->window, in, "CalendarPageState"); };
            return QList<RowOpening>{dateRow(QStringLiteral("月份"), {.within = in, .name = QStringLiteral("monthTitleButton")},
                                             state, "pickerInitialMoment", "pickerMode")};
        };
    };
    situations << Situation{QStringLiteral("rail 日历"), 0, [](RowOpenTest& t) { t.openRailEntry(5); },
                            calendarRows(QStringLiteral("entryPage5"))};
    // The same calendar reached through the module tabs. Its panel is the day grid, so the walk
    // waits for that and not for an inputPage.
    situations << Situation{QStringLiteral("module 日历"), 0,
                            [](RowOpenTest& t) {
                                QQuickItem* page = nullptr;
                                t.app->openModuleTab(QStringLiteral("日历"), QStringLiteral("dayGrid"), page);
                                QVERIFY(page);
                            },
                            calendarRows(QStringLiteral("moduleTab_日历"))};

    // The account page, then each page it opens and what that page opens.
    const QString account = QStringLiteral("entryPage0");
    // Opens the account page and presses its way on from there; an empty list stays on the account
    // page. The places are pressed in order, and press() settles after each, so the second can lie
    // on the page that the first one opened.
    const auto onAccount = [](QList<ControlPlace> then) {
        return [then](RowOpenTest& t) {
            t.openRailEntry(0);
            for (const ControlPlace& place : then)
                t.press(place);
        };
    };
    // For buttons that ask a question first. The row closes with 取消, so the action asked about is
    // not carried out: nobody is logged out and no colours are reset.
    const auto dialog = [](const QString& label, const QString& name) {
        return sheetRow(label, {.name = name}, QStringLiteral("ConfirmDialog"), Closing::Cancel);
    };
    // Needs a logged-in user, which is the default of a situation. The six page rows each push a
    // route and go back; the logout button comes last and is cancelled.
    situations << Situation{QStringLiteral("account"), 0, onAccount({}), [account, dialog](QQuickWindow*) {
                                return QList<RowOpening>{
                                    pageRow(QStringLiteral("重置密码"), {.within = account, .name = QStringLiteral("resetRow")},
                                            QStringLiteral("/resetpwd/resetpwd")),
                                    pageRow(QStringLiteral("账号注销"), {.within = account, .name = QStringLiteral("deleteRow")},
                                            QStringLiteral("/destroy/destroy")),
                                    pageRow(QStringLiteral("头像设置"), {.within = account, .name = QStringLiteral("avatarRow")},
                                            QStringLiteral("/avatar/avatar")),
                                    pageRow(QStringLiteral("功能设置"),
                                            {.within = account, .name = QStringLiteral("functionSettingsRow")},
                                            QStringLiteral("/settings/function")),
                                    pageRow(QStringLiteral("模块设置"),
                                            {.within = account, .name = QStringLiteral("moduleSettingsRow")},
                                            QStringLiteral("/settings/navigate")),
                                    pageRow(QStringLiteral("关于"), {.within = account, .name = QStringLiteral("aboutRow")},
                                            QStringLiteral("/about/about")),
                                    dialog(QStringLiteral("退出登录"), QStringLiteral("logoutButton")),
                                };
                            }};
    situations << Situation{QStringLiteral("function settings"), 0,
                            onAccount({{.within = account, .name = QStringLiteral("functionSettingsRow")}}),
                            [](QQuickWindow*) {
                                // The page is on top of the stack now, so its own name is the
                                // scope and not that of the account entry.
                                const QString in = QStringLiteral("functionSettingsPage");
                                // The drop-down menus are Qt Quick's own QQuickMenu. They have no
                                // 取消, so Escape closes them. The last two rows push pages, which
                                // the two situations after this one go on to.
                                return QList<RowOpening>{
                                    sheetRow(QStringLiteral("六爻常用神煞"),
                                             {.within = in, .name = QStringLiteral("menu_liuYaoSimpleShenShaValue")},
                                             QStringLiteral("QQuickMenu"), Closing::Escape),
                                    sheetRow(QStringLiteral("六壬常用神煞"),
                                             {.within = in, .name = QStringLiteral("menu_liuRenSimpleShenShaValue")},
                                             QStringLiteral("QQuickMenu"), Closing::Escape),
                                    sheetRow(QStringLiteral("六壬换将"), {.within = in, .name = QStringLiteral("menu_isLiuRenhjValue")},
                                             QStringLiteral("QQuickMenu"), Closing::Escape),
                                    sheetRow(QStringLiteral("默认天后"), {.within = in, .name = QStringLiteral("menu_isJkjthValue")},
                                             QStringLiteral("QQuickMenu"), Closing::Escape),
                                    sheetRow(QStringLiteral("金口换将"), {.within = in, .name = QStringLiteral("menu_isJkjhjValue")},
                                             QStringLiteral("QQuickMenu"), Closing::Escape),
                                    pageRow(QStringLiteral("服务模式"), {.within = in, .name = QStringLiteral("row_serviceMode")},
                                            QStringLiteral("/settings/servicemode")),
                                    pageRow(QStringLiteral("卦色"), {.within = in, .name = QStringLiteral("row_trigramColours")},
                                            QStringLiteral("/settings/meihuacolor")),
                                };
                            }};
    // Two steps from the account page: the function settings, then the row for the service mode.
    situations << Situation{QStringLiteral("service mode"), 0,
                            onAccount({{.within = account, .name = QStringLiteral("functionSettingsRow")},
                                       {.within = QStringLiteral("functionSettingsPage"), .name = QStringLiteral("row_serviceMode")}}),
                            [dialog](QQuickWindow*) {
                                // The mode is stored while its question is open, and
                                // 取消 takes it back.
                                return QList<RowOpening>{dialog(QStringLiteral("对比模式"), QStringLiteral("modeRadio1"))};
                            }};
    situations << Situation{QStringLiteral("trigram colours"), 0,
                            onAccount({{.within = account, .name = QStringLiteral("functionSettingsRow")},
                                       {.within = QStringLiteral("functionSettingsPage"), .name = QStringLiteral("row_trigramColours")}}),
                            [dialog](QQuickWindow*) {
                                // Two buttons that lead to the same type of dialog. One trigram
                                // row, trigramRow2, is pressed as an example of its kind.
                                return QList<RowOpening>{dialog(QStringLiteral("恢复默认"), QStringLiteral("restoreButton")),
                                                         dialog(QStringLiteral("卦色"), QStringLiteral("trigramRow2"))};
                            }};
    situations << Situation{QStringLiteral("module settings"), 0,
                            onAccount({{.within = account, .name = QStringLiteral("moduleSettingsRow")}}),
                            [dialog](QQuickWindow*) {
                                // 完成 asks before it acts, so pressing and cancelling it leaves the
                                // modules as they were.
                                return QList<RowOpening>{dialog(QStringLiteral("完成"), QStringLiteral("doneButton"))};
                            }};
    situations << Situation{QStringLiteral("avatar"), 0,
                            onAccount({{.within = account, .name = QStringLiteral("avatarRow")}}),
                            [](QQuickWindow*) {
                                // The picture button opens the file dialog,
                                // Qt's own, which draws its own focus.
                                RowOpening row = sheetRow(QStringLiteral("选图"), {.name = QStringLiteral("pickButton")},
                                                          QStringLiteral("QQuickFileDialogImpl"), Closing::Escape);
                                // Takes the Enter step out of the test for this one row; the click
                                // and the closing by Escape stay.
                                row.reopenByEnter = false;
                                return QList<RowOpening>{row};
                            }};
    situations << Situation{QStringLiteral("delete account"), 0,
                            onAccount({{.within = account, .name = QStringLiteral("deleteRow")}}),
                            [dialog](QQuickWindow*) {
                                // Built with sheetRow() and not with the helper `dialog`, since
                                // this question is closed by Escape where the helper would use 取消.
                                return QList<RowOpening>{sheetRow(QStringLiteral("确认注销"), {.name = QStringLiteral("confirmButton")}, QStringLiteral("ConfirmDialog"), Closing::Escape)};
                            }};

    // The case library and the note editor and export pages it opens.
    const QString library = QStringLiteral("entryPage4");
    // With the default reply the list is empty. The two actions don't need a case, so no service
    // content is set up here.
    situations << Situation{QStringLiteral("case library"), 0, [](RowOpenTest& t) { t.openRailEntry(4); },
                            [library](QQuickWindow*) {
                                return QList<RowOpening>{
                                    pageRow(QStringLiteral("新建笔记"), {.within = library, .name = QStringLiteral("newNoteAction")},
                                            QStringLiteral("/biji_detail/biji_detail")),
                                    pageRow(QStringLiteral("导出案例"), {.within = library, .name = QStringLiteral("exportAction")},
                                            QStringLiteral("/export/export")),
                                };
                            }};
    // A stored case of each kind opens its page.
    situations << Situation{QStringLiteral("case library cases"), 0, [](RowOpenTest& t) { t.openRailEntry(4); },
                            [this, library](QQuickWindow*) {
                                QList<RowOpening> rows;
                                // The seven kinds are the indices 0 to 6 of kCaseRoutes, and the
                                // same number names the tile, picks the stored case and fixes its
                                // id. The loop has to agree with the one below that serves the
                                // cases.
                                for (int kind = 0; kind < 7; ++kind) {
                                    // The route differs from kind to kind, so the row by itself
                                    // already tells whether a case was opened as the right kind of
                                    // page.
                                    RowOpening row = pageRow(QStringLiteral("案例 %1").arg(kind),
                                                             {.within = library, .name = QStringLiteral("caseTile%1").arg(kind)},
                                                             QString::fromLatin1(kCaseRoutes[kind]));
                                    // The page asks for the case it opens.
                                    row.beforePress = [this, kind] { answerStoredCase(service, kind); };
                                    // It opens the case of the tile.
                                    row.check = {{}, [this, kind](QObject*, const QVariant&) -> QString {
                                                     // The sheet and the value passed in are not used:
                                                     // for a page the answer lies in the arguments it was
                                                     // pushed with. A missing id converts to 0, which
                                                     // matches none of the cases and is reported as case
                                                     // 0.
                                                     const qint64 id = app->navigator()->currentArguments().value(
                                                         QStringLiteral("id")).toLongLong();
                                                     // Tile 3 must open case 103, for example. Since each
                                                     // tile has an id of its own, a page that always
                                                     // opened the same case would be caught.
                                                     return id == 100 + kind ? QString()
                                                                             : QStringLiteral("it opened case %1").arg(id);
                                                 }};
                                    rows << row;
                                }
                                return rows;
                            },
                            [](FakeService& service) {
                                // Replaces the service's default list with one case of each kind.
                                // cleanup() puts the empty list back.
                                Json cases = Json::array();
                                for (int kind = 0; kind < 7; ++kind) {
                                    // What the cases have in common; parsing it anew in each pass
                                    // gives each case a record of its own. Only the id and the
                                    // kind are set apart below.
                                    Json record = Json::parse(R"({"pageNo":1,"pageSize":10,"userId":1,"wenShi":"问事","duanYu":"断语","viewInfo":null,
                                        "caseInfo":{"time":1700000000000},"createdTm":1700000000000,
                                        "updatedTm":1700000000000,"isFlag":1})");
                                    // Starting at 100 keeps the ids away from the kinds and tile
                                    // numbers 0 to 6, and from 0, which stands for a missing id. A
                                    // mix-up of the two numbers therefore fails the check.
                                    record["caseId"] = 100 + kind;
                                    record["dataType"] = kind;
                                    cases.push_back(record);
                                }
                                // One default reply serves every request for the list, so the
                                // library shows the same seven cases again after it has come back
                                // from a case's page.
                                service.setDefaultReply(kCaseList, caseListReply(cases));
                            }};
    // Logged out, the application opens on the login page: its 忘记密码
    // opens the reset page.
    situations << Situation{QStringLiteral("login"), 0, [](RowOpenTest& t) { QVERIFY(t.app->settle()); },
                            [](QQuickWindow*) {
                                // The page is found without a rail entry, as none is opened here.
                                // The false at the end of this situation is what keeps startApp()
                                // from storing a token.
                                return QList<RowOpening>{pageRow(QStringLiteral("忘记密码"), {.name = QStringLiteral("toReset")},
                                                                 QStringLiteral("/resetpwd/resetpwd"))};
                            },
                            {}, false};
}

// Supplies main() with a GUI application. The class is declared in a source file, so the generated
// .moc has to be included after it for Q_OBJECT to link.
QTEST_MAIN(RowOpenTest)
#include "row_open_test.moc"
