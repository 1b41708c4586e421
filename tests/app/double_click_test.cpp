// A habitual double-click on whatever opens or changes something, through the
// real root page: two presses 250 or 350 ms apart by their timestamps
// (within the platform's interval; the rows take the two in turn, so each
// kind of opener meets both), the second sent once what the first opened
// stands. The first acts; the second, its double-click and release
// reach no item of the window: each 功能设置 menu opens and stays open with
// the stored value unchanged; 模块设置's 完成, the account rows, the library's
// rows, 新建笔记 and 导出案例 open one dialog or push one page, whose back arrow
// double-clicked pops it and acts on nothing of the page beneath; each
// module's cast pushes one chart (regular mode) or shows it in place
// (comparison mode), the clipboard untouched, and 重新排盘 brings the panel
// back; the rail entries and the module tabs change once.
//
// And keys typed while a page changes wait for its end: Tab, Tab and Enter
// sent while a page slides (pushed by a key and by a click, popped; the
// slide held long by the root's test hook) or while a tab host swaps its
// form and chart reach no page meanwhile, and once it is over do what the
// same keys typed then do.

#include "Deadline.h"
#include "AppFixture.h"
#include "CasePageKinds.h"
#include "ChartApp.h"
#include "FakeService.h"
#include "Faults.h"
#include "LoggedInApp.h"
#include "OpenerTables.h"
#include "QmlWarnings.h"
#include "ServedByFake.h"
#include "Situations.h"
#include "RowOpening.h"
#include "StateSnapshot.h"

#include "base/DebugLog.h"
#include "frame/AppConfig.h"
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "frame/SettingsController.h"
#include "service/LoginController.h"
#include "service/UserSessionController.h"

#include <QAnimationDriver>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStyleHints>

#include <optional>

using namespace ovantu;
using namespace ovantu::testsupport;
using ovantu::testing::FakeReply;
using ovantu::testing::FakeService;
using Json = nlohmann::ordered_json;

namespace {

// The keys of the 功能设置 menus.
const char* const kMenuKeys[] = {"liuYaoSimpleShenShaValue", "liuRenSimpleShenShaValue", "isLiuRenhjValue",
                                 "isJkjthValue", "isJkjhjValue"};

RowOpening pageRow(const QString& label, ControlPlace place, const QString& route, int gap)
{
    RowOpening row{label, place, Opens::Page, route, {}, Closing::Back};
    row.secondPressMs = gap;
    return row;
}

RowOpening sheetRow(const QString& label, ControlPlace place, const QString& type, Closing closing, int gap)
{
    RowOpening row{label, place, Opens::Sheet, type, {}, closing};
    row.secondPressMs = gap;
    return row;
}

QString clipboardText() { return QGuiApplication::clipboard()->text(); }

// The animations' time, moved on only by step(): a slide or a fade stands
// where the test holds it.
class SteppedTime : public QAnimationDriver {
public:
    SteppedTime() { install(); }
    ~SteppedTime() override { uninstall(); }
    // On by `ms`, then the window draws.
    void step(int ms)
    {
        m_elapsed += ms;
        advance();
        QCoreApplication::processEvents();
    }
    // Steps of 16 ms until `done`, at most `ms` in all.
    bool stepUntil(const std::function<bool()>& done, int ms = 5000)
    {
        for (int spent = 0; !done(); spent += 16) {
            if (spent > ms)
                return false;
            step(16);
        }
        return true;
    }
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

// Every readable value of `states`, each by its state.
QList<QVariantMap> snapshotsOf(const QList<QPointer<QObject>>& states)
{
    QList<QVariantMap> out;
    for (const QPointer<QObject>& state : states)
        out << (state ? ovantu::testing::snapshotOf(state.data()) : QVariantMap{});
    return out;
}

} // namespace

class DoubleClickTest : public QObject {
    Q_OBJECT

    FakeService service;
    LoggedInApp shell;
    std::unique_ptr<AppFixture>& app = shell.app;
    QStringList faults;
    // The rows take 250 and 350 ms in turn, so each kind of opener meets both.
    int rowCount = 0;
    int nextGap() { return rowCount++ % 2 == 0 ? 250 : 350; }

    RowContext context() const { return openerContext(*app); }

    void startApp(int serviceMode) { shell.start(serviceMode); }
    QQuickItem* item(const ControlPlace& place) { return shell.item(place); }
    void press(const ControlPlace& place) { shell.press(place); }
    void backHome() { shell.backHome(); }

    void pressRows(const QList<RowOpening>& rows)
    {
        for (const RowOpening& row : rows) {
            const QString fault = pressRow(context(), row);
            if (!fault.isEmpty())
                faults << fault;
        }
    }

    // A double-click on the control of `place`, whose first press changes
    // what `changed` tells; the second must reach nothing.
    void doubleClick(const QString& label, const ControlPlace& place, int gap, const std::function<bool()>& changed)
    {
        QQuickItem* control = item(place);
        if (!control) {
            faults << label + QStringLiteral(": no control");
            return;
        }
        const QPointF at = control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
        const ulong first = freshPressTimestamp();
        tapAt(app->window, at, first);
        if (!QTest::qWaitFor([&] { return changed() && app->settle(); }, deadline())) {
            faults << label + QStringLiteral(": the first press changed nothing");
            return;
        }
        const QString reached = secondPressFault(app->window, at, first, gap);
        if (!reached.isEmpty())
            faults << label + QStringLiteral(": ") + reached;
        if (!changed())
            faults << label + QStringLiteral(": the second press undid the first");
    }

private slots:
    void initTestCase()
    {
        failOnQmlWarnings();
        QVERIFY(servedBy(service));
        QVERIFY(QGuiApplication::styleHints()->mouseDoubleClickInterval() > 350);
        // The library shows a stored case of each kind.
        service.setDefaultReply(kCaseList, caseListReply(caseRecords(7)));
    }
    void init()
    {
        failOnQmlWarnings();
        faults.clear();
    }
    void cleanup() { shell.dropIfFailed(); }
    void cleanupTestCase() { shell.end(); }

    // The rail entries, the account page's rows and what they open, the
    // 功能设置 menus, 模块设置's 完成, the library's rows; the module tabs.
    void doubleClicksOnTheShell()
    {
        startApp(0);
        if (QTest::currentTestFailed())
            return;
        // The rail's entries, each double-clicked.
        for (int entry : {4, 5, 1, 2, 3, 6, 0}) {
            QQuickItem* page = nullptr;
            doubleClick(QStringLiteral("rail entry %1").arg(entry), {.name = QStringLiteral("railEntry%1").arg(entry)},
                        nextGap(), [&] { return (page = locate(app->window, {.name = QStringLiteral("entryPage%1").arg(entry)})); });
        }
        const QString account = QStringLiteral("entryPage0");
        pressRows({
            pageRow(QStringLiteral("重置密码"), {.within = account, .name = QStringLiteral("resetRow")},
                    QStringLiteral("/resetpwd/resetpwd"), nextGap()),
            pageRow(QStringLiteral("账号注销"), {.within = account, .name = QStringLiteral("deleteRow")},
                    QStringLiteral("/destroy/destroy"), nextGap()),
            pageRow(QStringLiteral("头像设置"), {.within = account, .name = QStringLiteral("avatarRow")},
                    QStringLiteral("/avatar/avatar"), nextGap()),
            pageRow(QStringLiteral("功能设置"), {.within = account, .name = QStringLiteral("functionSettingsRow")},
                    QStringLiteral("/settings/function"), nextGap()),
            pageRow(QStringLiteral("模块设置"), {.within = account, .name = QStringLiteral("moduleSettingsRow")},
                    QStringLiteral("/settings/navigate"), nextGap()),
            pageRow(QStringLiteral("关于"), {.within = account, .name = QStringLiteral("aboutRow")},
                    QStringLiteral("/about/about"), nextGap()),
            sheetRow(QStringLiteral("退出登录"), {.within = account, .name = QStringLiteral("logoutButton")},
                     QStringLiteral("ConfirmDialog"), Closing::Cancel, nextGap()),
        });

        // 功能设置: each menu opens and stays open, nothing chosen.
        backHome();
        press({.within = account, .name = QStringLiteral("functionSettingsRow")});
        if (QTest::currentTestFailed())
            return;
        const QString settings = QStringLiteral("functionSettingsPage");
        for (const char* key : kMenuKeys) {
            const QString name = QLatin1String(key);
            const std::optional<qint64> stored = PreferenceStore::instance().getInt(name);
            pressRows({sheetRow(QStringLiteral("功能设置 menu ") + name, {.within = settings, .name = QStringLiteral("menu_") + name},
                                QStringLiteral("QQuickMenu"), Closing::Escape, nextGap())});
            if (const std::optional<qint64> now = PreferenceStore::instance().getInt(name); now != stored)
                faults << QStringLiteral("功能设置 menu %1: the double-click stored %2 (was %3)")
                              .arg(name)
                              .arg(now.value_or(-1))
                              .arg(stored.value_or(-1));
        }
        // What the user sees after a double-click on the lowest menu button.
        {
            QQuickItem* button = item({.within = settings, .name = QStringLiteral("menu_isJkjhjValue")});
            QVERIFY(button && scrollIntoView(button));
            const QPointF at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
            const ulong first = freshPressTimestamp();
            const int gap = nextGap();
            tapAt(app->window, at, first);
            QTRY_COMPARE_WITH_TIMEOUT(openPopups(app->window).size(), 1, deadline());
            QVERIFY(app->settle());
            tapAt(app->window, at, first + ulong(gap));
            QVERIFY(app->settle());
            QVERIFY(app->saveScreenshot(QStringLiteral("shots-guard/settings-menu-double-click-%1.png").arg(gap)));
            if (openPopups(app->window).size() != 1) {
                faults << QStringLiteral("the lowest 功能设置 menu closed under the second press");
            } else {
                QTest::keyClick(app->window, Qt::Key_Escape);
                QTRY_COMPARE_WITH_TIMEOUT(openPopups(app->window).size(), 0, deadline());
            }
            QVERIFY(app->settle());
        }
        pressRows({
            pageRow(QStringLiteral("服务模式"), {.within = settings, .name = QStringLiteral("row_serviceMode")},
                    QStringLiteral("/settings/servicemode"), nextGap()),
            pageRow(QStringLiteral("卦色"), {.within = settings, .name = QStringLiteral("row_trigramColours")},
                    QStringLiteral("/settings/meihuacolor"), nextGap()),
        });
        backHome();
        if (QTest::currentTestFailed())
            return;

        // 模块设置's 完成 asks once.
        press({.within = account, .name = QStringLiteral("moduleSettingsRow")});
        if (QTest::currentTestFailed())
            return;
        pressRows({sheetRow(QStringLiteral("模块设置 完成"), {.name = QStringLiteral("doneButton")},
                            QStringLiteral("ConfirmDialog"), Closing::Cancel, nextGap())});
        backHome();
        if (QTest::currentTestFailed())
            return;

        // The library: 新建笔记, 导出案例 and each stored case.
        press({.name = QStringLiteral("railEntry4")});
        if (QTest::currentTestFailed())
            return;
        const QString library = QStringLiteral("entryPage4");
        QList<RowOpening> rows{
            pageRow(QStringLiteral("新建笔记"), {.within = library, .name = QStringLiteral("newNoteAction")},
                    QStringLiteral("/biji_detail/biji_detail"), nextGap()),
            pageRow(QStringLiteral("导出案例"), {.within = library, .name = QStringLiteral("exportAction")},
                    QStringLiteral("/export/export"), nextGap()),
        };
        for (int kind = 0; kind < 7; ++kind) {
            RowOpening row = pageRow(QStringLiteral("案例 %1").arg(kind),
                                     {.within = library, .name = QStringLiteral("caseTile%1").arg(kind)},
                                     QString::fromLatin1(kCaseRoutes[kind]), nextGap());
            // The page asks for the case it opens.
            row.beforePress = [this, kind] { answerStoredCase(service, kind); };
            rows << row;
        }
        pressRows(rows);

        // The module tabs, each double-clicked.
        backHome();
        press({.name = QStringLiteral("railEntry6")});
        if (QTest::currentTestFailed())
            return;
        for (const ChartModule& m : kChartModules) {
            const QString tab = QString::fromUtf8(m.tab);
            QQuickItem* button = nullptr;
            std::function<void(QQuickItem*)> seek = [&](QQuickItem* i) {
                if (i->inherits("QQuickTabButton") && i->property("text").toString() == tab)
                    button = i;
                for (QQuickItem* c : i->childItems())
                    seek(c);
            };
            QQuickItem* bar = item({.name = QStringLiteral("moduleTabBar")});
            QVERIFY(bar);
            seek(bar);
            QVERIFY(button);
            button->setObjectName(QStringLiteral("tabButton_") + tab);
            doubleClick(QStringLiteral("module tab ") + tab, {.name = button->objectName()}, nextGap(), [&] {
                return locate(app->window, {.within = QStringLiteral("moduleTab_") + tab, .name = QString::fromLatin1(m.panel)});
            });
        }
        reportFaults(faults);
    }

    // Each module's cast: pushed in the regular mode (then its back arrow),
    // in place in the comparison mode (then 重新排盘).
    void doubleClicksOnCasts_data() { addBoolRows("inPlace", "pushed", "in place"); }
    void doubleClicksOnCasts()
    {
        QFETCH(bool, inPlace);
        startApp(inPlace ? 1 : 0);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
        for (const ChartModule& m : kChartModules) {
            const int gap = nextGap();
            const QString tab = QString::fromUtf8(m.tab);
            const QString in = QStringLiteral("moduleTab_") + tab;
            QQuickItem* keep = nullptr;
            app->openModuleTab(tab, QString::fromLatin1(m.panel), keep);
            QVERIFY(keep);
            QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
            const int toastsBefore = int(toasts.count());
            if (!inPlace) {
                RowOpening row = pageRow(tab + QStringLiteral(" 排盘"), {.within = in, .name = QStringLiteral("castButton")},
                                         QString::fromLatin1(m.route), gap);
                // The first cast tells the panel how it was cast.
                row.mayChange = {QStringLiteral("castType")};
                pressRows({row});
                backHome();
                if (QTest::currentTestFailed())
                    return;
            } else {
                QObject* host = nullptr;
                for (QQuickItem* p = locate(app->window, {.within = in, .name = QString::fromLatin1(m.panel)}); p;
                     p = p->parentItem()) {
                    if (p->property("hostState").value<QObject*>())
                        host = p->property("hostState").value<QObject*>();
                }
                QVERIFY(host);
                const auto showing = [host](bool chart) {
                    return [host, chart] {
                        return host->property("showingChart").toBool() == chart
                            && host->property("panelValue").toReal() >= 1.0;
                    };
                };
                doubleClick(tab + QStringLiteral(" 排盘 in place"), {.within = in, .name = QStringLiteral("castButton")},
                            gap, showing(true));
                doubleClick(tab + QStringLiteral(" 重新排盘"), {.within = in, .name = QStringLiteral("recastButton")},
                            gap, showing(false));
                if (app->navigator()->depth() != 1)
                    faults << tab + QStringLiteral(": a page was pushed in place");
            }
            if (clipboardText() != u"kept")
                faults << tab + QStringLiteral(": the clipboard holds ") + clipboardText().left(40);
            if (toasts.count() != toastsBefore)
                faults << tab + QStringLiteral(": a toast said ") + toasts.constLast().value(0).toString();
            if (!openPopups(app->window).isEmpty())
                faults << tab + QStringLiteral(": a popup is open");
        }
        reportFaults(faults);
    }

    // The rail's casts (奇门 立即排盘, 六壬 立即起课, 六爻 立即起卦), each
    // double-clicked at 250 and 350 ms: the second press reaches nothing
    // (not the disabled cast button, which would drop the focus as on empty
    // space), and Tab then goes where it goes after one click (奇门: the
    // board, not 重置).
    void doubleClicksOnRailCasts()
    {
        startApp(0);
        if (QTest::currentTestFailed())
            return;
        for (int entry : {3, 2, 1}) {
            const QString in = QStringLiteral("entryPage%1").arg(entry);
            press({.name = QStringLiteral("railEntry%1").arg(entry)});
            if (QTest::currentTestFailed())
                return;
            QQuickItem* tab = item({.name = in});
            QQuickItem* cast = item({.within = in, .name = QStringLiteral("castButton")});
            QVERIFY(tab && cast);
            // The chart shown on the page, as the rail reads it.
            const auto castDone = [tab] { return tab->property("chartCast").toBool(); };
            const auto resetChart = [&] {
                if (!castDone())
                    return;
                press({.within = in, .name = QStringLiteral("resetButton")});
                QTRY_VERIFY_WITH_TIMEOUT(!castDone(), deadline());
                QVERIFY(app->settle());
            };
            const auto tabStop = [&] {
                QTest::keyClick(app->window, Qt::Key_Tab);
                QQuickItem* f = app->window->activeFocusItem();
                while (f && !f->activeFocusOnTab())
                    f = f->parentItem();
                return f ? f->objectName() + QStringLiteral(" (") + QString::fromLatin1(f->metaObject()->className()) + u')'
                         : QStringLiteral("nothing");
            };
            resetChart();
            click(cast);
            QTRY_VERIFY_WITH_TIMEOUT(castDone() && app->settle(), deadline());
            const QString once = tabStop();
            for (int gap : {250, 350}) {
                resetChart();
                doubleClick(QStringLiteral("rail %1 cast, %2 ms").arg(entry).arg(gap), {.within = in, .name = QStringLiteral("castButton")},
                            gap, castDone);
                if (const QString twice = tabStop(); twice != once)
                    faults << QStringLiteral("rail %1 cast, %2 ms: Tab went to %3, after one click to %4")
                                  .arg(entry)
                                  .arg(gap)
                                  .arg(twice, once);
            }
            resetChart();
        }
        reportFaults(faults);
    }

    // Where a change ends, described for comparing two runs: the route, the
    // stack's depth, the control with the focus (its name and the names
    // above it) and how many popups stand open.
    QString outcome() const
    {
        QStringList focus;
        for (QQuickItem* i = app->window->activeFocusItem(); i && focus.size() < 4; i = i->parentItem()) {
            if (!i->objectName().isEmpty())
                focus << i->objectName();
        }
        return QStringLiteral("%1 (%2 deep), focus on %3, %4 popups open")
            .arg(app->navigator()->currentPath())
            .arg(app->navigator()->depth())
            .arg(focus.join(u'<'))
            .arg(openPopups(app->window).size());
    }

    // Back to the start of a row: popups closed by Escape, the home page on
    // top.
    void backToStart()
    {
        for (int i = 0; i < 4 && !openPopups(app->window).isEmpty(); ++i) {
            QTest::keyClick(app->window, Qt::Key_Escape);
            QVERIFY(app->settle());
        }
        backHome();
    }

    // A run that could not go its way: a fault of the row.
    QString failed(const QString& why)
    {
        faults << why;
        return why;
    }

    // Tab, Tab and Enter 30 ms apart, as a fast typist goes on (paced by
    // hand: Qt 6.4's keyClick takes its delay for a repeat count).
    void typeAhead()
    {
        for (const auto key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}) {
            QTest::keyClick(app->window, key);
            QTest::qWait(30);
        }
    }

    // The change of a row of keysDuringAChangeWaitForItsEnd, begun with the
    // keys on the control it starts from; `during`: the keys come while it
    // lasts, else once it is over. The outcome once all has settled.
    QString runChange(const QString& change, bool during)
    {
        const bool swap = change == u"swap in place";
        const bool pop = change == u"pop by key";
        // Each run from a fresh start: the tab shows its form, nothing kept.
        app.reset();
        startApp(swap ? 1 : 0);
        if (QTest::currentTestFailed())
            return {};
        QObject* host = nullptr;
        QQuickItem* target = nullptr;
        const QString in = QStringLiteral("moduleTab_六壬");
        if (pop) {
            // 功能设置, then 卦色 over it; the keys on 卦色's back arrow.
            press({.name = QStringLiteral("railEntry0")});
            press({.within = QStringLiteral("entryPage0"), .name = QStringLiteral("functionSettingsRow")});
            press({.within = QStringLiteral("functionSettingsPage"), .name = QStringLiteral("row_trigramColours")});
            if (!QTest::qWaitFor([&] { return app->navigator()->depth() == 3; }, deadline()))
                return failed(QStringLiteral("卦色 did not open"));
            target = locate(app->window, {.within = QStringLiteral("trigramColourPage"), .name = QStringLiteral("backButton")});
        } else {
            QQuickItem* keep = nullptr;
            app->openModuleTab(QStringLiteral("六壬"), QStringLiteral("inputPage"), keep);
            if (!keep)
                return failed(QStringLiteral("no 六壬 tab"));
            target = item({.within = in, .name = change == u"push by key" ? QStringLiteral("castButton")
                                                                           : QStringLiteral("personCheck1")});
            for (QQuickItem* p = target; p; p = p->parentItem()) {
                if (p->property("hostState").value<QObject*>())
                    host = p->property("hostState").value<QObject*>();
            }
            if (!host)
                return failed(QStringLiteral("no tab host"));
        }
        if (!target)
            return failed(QStringLiteral("no control to start from"));
        // The keys on the target, as by Tab.
        for (int i = 0; i < 80 && app->window->activeFocusItem() != target; ++i)
            QTest::keyClick(app->window, Qt::Key_Tab);
        if (app->window->activeFocusItem() != target || !app->settle())
            return failed(QStringLiteral("Tab did not reach the control to start from"));
        QQuickItem* cast = pop ? nullptr : item({.within = in, .name = QStringLiteral("castButton")});
        if (!pop && !(cast && scrollIntoView(cast)))
            return failed(QStringLiteral("no 排盘 in view"));
        QObject* root = app->window->findChild<QObject*>(QStringLiteral("appRoot"));
        // A slide held long by the root's test hook: the keys come well
        // within it. The fade's time is held and stepped by the test.
        root->setProperty("transitionMs", 3000);
        QQuickItem* stack = app->stack();
        {
            std::optional<SteppedTime> time;
            if (swap)
                time.emplace();
            if (change.endsWith(u"by key"))
                QTest::keyClick(app->window, Qt::Key_Return);
            else
                click(cast);
            const auto changing = [&] {
                return swap ? host->property("panelValue").toReal() < 0.9 : stack->property("busy").toBool();
            };
            if (swap) {
                if (!time->stepUntil(changing))
                    return failed(QStringLiteral("the swap did not begin"));
                time->step(48);
            } else if (!QTest::qWaitFor(changing, deadline())) {
                return failed(QStringLiteral("the slide did not begin"));
            }
            if (during) {
                QList<QPointer<QObject>> states;
                // The host's own state is the change itself.
                for (QObject* state : pageStates(app->window)) {
                    if (state != host)
                        states << state;
                }
                const QList<QVariantMap> before = snapshotsOf(states);
                const QString route = app->navigator()->currentPath();
                const int depth = app->navigator()->depth();
                typeAhead();
                if (!changing())
                    return failed(QStringLiteral("the change ended before the keys had gone"));
                // Nothing acts while the change lasts.
                const QList<QVariantMap> after = snapshotsOf(states);
                for (int i = 0; i < states.size(); ++i) {
                    for (auto it = before.at(i).cbegin(); it != before.at(i).cend(); ++it) {
                        if (states.at(i) && after.at(i).value(it.key()) != it.value())
                            faults << QStringLiteral("%1 changed under the keys: %2")
                                          .arg(QString::fromLatin1(states.at(i)->metaObject()->className()), it.key());
                    }
                }
                if (app->navigator()->currentPath() != route || app->navigator()->depth() != depth)
                    faults << QStringLiteral("the keys moved the stack during the change to ") + outcome();
            }
            if (swap) {
                if (!time->stepUntil([&] { return host->property("showingChart").toBool()
                                                 && host->property("panelValue").toReal() >= 1.0; }))
                    return failed(QStringLiteral("the swap did not end"));
            }
        }
        if (!QTest::qWaitFor([&] { return !stack->property("busy").toBool(); }, deadline()))
            return failed(QStringLiteral("the slide did not end"));
        root->setProperty("transitionMs", 1);
        if (!app->settle())
            return failed(QStringLiteral("the window did not settle"));
        if (!during) {
            typeAhead();
            if (!app->settle())
                return failed(QStringLiteral("the window did not settle after the keys"));
        }
        return outcome();
    }

    // 新建笔记 by Enter, then Chinese text typed at once, while the note
    // editor still slides in (the slide held long by the root's test hook):
    // as key events that carry the text, or as an input method's commit.
    // Once it stands the text is in 标题, where the editor opens; nothing
    // reached its back arrow or the library beneath.
    // The text a fast typist types at once, 30 ms a key.
    void typeAtOnce(const QString& text)
    {
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, app->window, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::qWait(30);
        }
    }
    // The text field of the visible item `name`, holding the keys.
    QQuickItem* fieldNamed(const QString& name)
    {
        QQuickItem* field = textInputIn(item({.name = name}));
        return field && field->hasActiveFocus() ? field : nullptr;
    }
    // A start logged out, on the login page.
    void startLoggedOut()
    {
        app.reset();
        app = std::make_unique<AppFixture>();
        shell.mode = -1;
        QVERIFY(app->start());
        QVERIFY(app->settle());
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/login/login"), deadline());
    }

    // A page whose job is typing, pushed by Enter on 忘记密码 (logged out)
    // or on 账号's 重置密码, while it slides in: an address typed at once
    // stands whole in 邮箱, the caret in it; Shift+Tab reaches ← before it.
    void textTypedIntoThePasswordResetOnItsWay_data()
    {
        QTest::addColumn<bool>("fromAccount");
        QTest::newRow("忘记密码") << false;
        QTest::newRow("账号 重置密码") << true;
    }
    void textTypedIntoThePasswordResetOnItsWay()
    {
        QFETCH(bool, fromAccount);
        QQuickItem* opener = nullptr;
        if (fromAccount) {
            app.reset();
            startApp(0);
            press({.name = QStringLiteral("railEntry0")});
            opener = item({.within = QStringLiteral("entryPage0"), .name = QStringLiteral("resetRow")});
        } else {
            startLoggedOut();
            opener = item({.name = QStringLiteral("toReset")});
        }
        if (QTest::currentTestFailed())
            return;
        QVERIFY(opener);
        for (int i = 0; i < 80 && app->window->activeFocusItem() != opener; ++i)
            QTest::keyClick(app->window, Qt::Key_Tab);
        QCOMPARE(app->window->activeFocusItem(), opener);
        QObject* root = app->window->findChild<QObject*>(QStringLiteral("appRoot"));
        QVERIFY(root);
        root->setProperty("transitionMs", 3000);
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(app->stack()->property("busy").toBool(), deadline());
        typeAtOnce(QStringLiteral("ann@example.com"));
        QTRY_VERIFY_WITH_TIMEOUT(!app->stack()->property("busy").toBool(), deadline());
        root->setProperty("transitionMs", 1);
        QVERIFY(app->settle());
        QCOMPARE(app->navigator()->currentPath(), QStringLiteral("/resetpwd/resetpwd"));
        QQuickItem* email = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((email = fieldNamed(QStringLiteral("emailField"))), deadline());
        QCOMPARE(email->property("text").toString(), QStringLiteral("ann@example.com"));
        QQuickItem* back = item({.within = QStringLiteral("resetPasswordPage"), .name = QStringLiteral("backButton")});
        QVERIFY(back);
        for (int i = 0; i < 4 && app->window->activeFocusItem() != back; ++i)
            QTest::keyClick(app->window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(app->window->activeFocusItem(), back);
    }

    // The login page opened without a key of the user's (at launch, after
    // the service ended the session) or by Enter on the library's 登录:
    // what is typed at once stands in 邮箱, or in 密码 when the address is
    // remembered.
    void textTypedAtOnceLandsOnTheLoginPage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("at launch") << QStringLiteral("launch");
        QTest::newRow("at launch, the address remembered") << QStringLiteral("remembered");
        QTest::newRow("after the session ended") << QStringLiteral("ended");
        QTest::newRow("after the session ended, another call refused later") << QStringLiteral("ended twice");
        QTest::newRow("from the library by Enter") << QStringLiteral("library");
    }
    void textTypedAtOnceLandsOnTheLoginPage()
    {
        QFETCH(QString, how);
        app.reset();
        shell.mode = -1;
        const QString typed = QStringLiteral("ann@example.com");
        if (how == u"launch" || how == u"remembered") {
            app = std::make_unique<AppFixture>();
            if (how == u"remembered")
                sharedController<LoginController>()->rememberMailAccount(QStringLiteral("kept@example.com"));
            QVERIFY(app->start());
        } else if (how.startsWith(u"ended")) {
            startApp(0);

            // The service has ended the session: the library's next list is
            // answered 401, and the application starts again from the login
            // page. The search is typed first, so no list answered meanwhile
            // takes the field away under the click.
            press({.name = QStringLiteral("railEntry4")});
            QQuickItem* search = item({.within = QStringLiteral("entryPage4"), .name = QStringLiteral("searchField")});
            QVERIFY(search);
            typeKeys(search, QStringLiteral("a"));
            service.setDefaultReply(kCaseList, FakeReply::envelope(401, QStringLiteral("请登录"), nullptr));
            if (how == u"ended twice") {
                // Two searches out, both refused: the first answer ends the
                // session, the second comes only once the user types on the
                // login page.
                service.holdRepliesTo(kCaseList);
                QTest::keyClick(app->window, Qt::Key_Return);
                QTRY_COMPARE_WITH_TIMEOUT(service.heldCount(), 1, deadline());
                QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
                QTest::keyClick(app->window, Qt::Key_Return);
                QTRY_COMPARE_WITH_TIMEOUT(service.heldCount(), 2, deadline());
                QVERIFY(service.releaseOldestHeld());
            } else {
                QTest::keyClick(app->window, Qt::Key_Return);
            }
            QTRY_VERIFY_WITH_TIMEOUT(app->navigator()->currentPath() == u"/login/login" || app->stack()->property("busy").toBool(),
                                     deadline());
            service.setDefaultReply(kCaseList, caseListReply(caseRecords(7)));
        } else {
            startLoggedOut();
            app->navigator()->start(QStringLiteral("/home"));
            QVERIFY(app->settle());
            press({.name = QStringLiteral("railEntry4")});
            QQuickItem* login = item({.within = QStringLiteral("entryPage4"), .name = QStringLiteral("loginButton")});
            QVERIFY(login);
            for (int i = 0; i < 80 && app->window->activeFocusItem() != login; ++i)
                QTest::keyClick(app->window, Qt::Key_Tab);
            QCOMPARE(app->window->activeFocusItem(), login);
            QTest::keyClick(app->window, Qt::Key_Return);
        }
        if (QTest::currentTestFailed())
            return;
        typeAtOnce(typed);
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/login/login"), deadline());
        QVERIFY(app->settle());
        if (how == u"ended twice") {
            int refusals = 0;
            const DebugLogFunction previous = setDebugLog([&](std::string_view text, std::optional<int> width) {
                if (text.find("onResponse") != std::string_view::npos && text.find("401") != std::string_view::npos)
                    ++refusals;
                if (previous)
                    previous(text, width);
            });
            service.releaseHeld();
            QTRY_VERIFY_WITH_TIMEOUT(refusals > 0, deadline());
            setDebugLog(previous);
            QVERIFY(app->settle());
            QCOMPARE(app->navigator()->paths(), QStringList{QStringLiteral("/login/login")});
        }
        const QString field = how == u"remembered" ? QStringLiteral("loginPasswordField") : QStringLiteral("loginEmailField");
        QQuickItem* input = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((input = fieldNamed(field)), deadline());
        QCOMPARE(input->property("text").toString(), typed);
    }

    // A stored note opened by Enter on its row, 补记 typed at once while it
    // loads: the text goes on at the end of its 标题.
    void textTypedIntoAStoredNoteGoesOnAtItsEnd()
    {
        app.reset();
        startApp(0);
        if (QTest::currentTestFailed())
            return;
        answerStoredCase(service, 0);
        press({.name = QStringLiteral("railEntry4")});
        QQuickItem* tile = item({.within = QStringLiteral("entryPage4"), .name = QStringLiteral("caseTile0")});
        QVERIFY(tile);
        for (int i = 0; i < 80 && !tile->parentItem()->hasActiveFocus() && !tile->hasActiveFocus(); ++i)
            QTest::keyClick(app->window, Qt::Key_Tab);
        QTest::keyClick(app->window, Qt::Key_Return);
        typeAtOnce(QStringLiteral("补记"));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/biji_detail/biji_detail"), deadline());
        QVERIFY(app->settle());
        QQuickItem* title = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((title = fieldNamed(QStringLiteral("titleField"))), deadline());
        QTRY_COMPARE_WITH_TIMEOUT(title->property("text").toString(), QStringLiteral("问事补记"), deadline());
    }

    void textTypedIntoANoteOnItsWay_data()
    {
        QTest::addColumn<bool>("inputMethod");
        QTest::newRow("keys") << false;
        QTest::newRow("input method") << true;
    }
    void textTypedIntoANoteOnItsWay()
    {
        QFETCH(bool, inputMethod);
        app.reset();
        startApp(0);
        if (QTest::currentTestFailed())
            return;
        press({.name = QStringLiteral("railEntry4")});
        QQuickItem* action = item({.within = QStringLiteral("entryPage4"), .name = QStringLiteral("newNoteAction")});
        QVERIFY(action);
        for (int i = 0; i < 80 && app->window->activeFocusItem() != action; ++i)
            QTest::keyClick(app->window, Qt::Key_Tab);
        QCOMPARE(app->window->activeFocusItem(), action);
        QVERIFY(app->settle());
        QObject* root = app->window->findChild<QObject*>(QStringLiteral("appRoot"));
        QVERIFY(root);
        root->setProperty("transitionMs", 3000);
        QQuickItem* stack = app->stack();
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(stack->property("busy").toBool(), deadline());
        const QString text = QStringLiteral("中文笔记");
        if (inputMethod) {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
        } else {
            for (QChar c : text) {
                QTest::sendKeyEvent(QTest::Click, app->window, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::qWait(30);
            }
        }
        QVERIFY2(stack->property("busy").toBool(), "the slide ended before the text had gone");
        QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool(), deadline());
        root->setProperty("transitionMs", 1);
        QVERIFY(app->settle());
        QCOMPARE(app->navigator()->currentPath(), QStringLiteral("/biji_detail/biji_detail"));
        QQuickItem* title = item({.within = QStringLiteral("bijiDetailPage"), .name = QStringLiteral("titleFieldArea")});
        QVERIFY(title);
        QTRY_COMPARE_WITH_TIMEOUT(title->property("text").toString(), text, deadline());
        QVERIFY(title->hasActiveFocus());
        QQuickItem* content = item({.within = QStringLiteral("bijiDetailPage"), .name = QStringLiteral("contentFieldArea")});
        QVERIFY(content);
        QCOMPARE(content->property("text").toString(), QString());
        // The page's first stops stay before 标题: 保存 (a title to save
        // now), then ←.
        for (const char* before : {"saveButton", "backButton"}) {
            QTest::keyClick(app->window, Qt::Key_Backtab);
            QVERIFY(app->window->activeFocusItem());
            QCOMPARE(app->window->activeFocusItem()->objectName(), QString::fromLatin1(before));
        }
    }

    // Tab, Tab and Enter typed by a fast typist while a page slides (pushed
    // by a key or a click, popped by a key; the slide held long by the
    // root's test hook) or while a tab host swaps its form for its chart
    // (its time held and stepped by the test): no page takes them while the
    // change lasts, and once it is over they do what the same keys typed
    // then do: the same route, the same focus, the same popups.
    void keysDuringAChangeWaitForItsEnd_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change : {"push by key", "push by click", "pop by key", "swap in place"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void keysDuringAChangeWaitForItsEnd()
    {
        QFETCH(QString, change);
        const QString afterwards = runChange(change, false);
        if (QTest::currentTestFailed())
            return;
        backToStart();
        if (QTest::currentTestFailed())
            return;
        const QString during = runChange(change, true);
        if (QTest::currentTestFailed())
            return;
        backToStart();
        reportFaults(faults);
        qInfo().noquote() << "both:" << during;
        QVERIFY2(during == afterwards,
                 qPrintable(QStringLiteral("typed during the change: %1\ntyped after it: %2").arg(during, afterwards)));
    }
};

QTEST_MAIN(DoubleClickTest)
#include "double_click_test.moc"
