// Enter held down on whatever opens or changes something, as a keyboard
// holds it (HeldKey: the press, the first repeat once what it opened
// stands, then one every 40 ms, one repeat's release unmarked): the held key
// does what one short press does, and its repeats act on nothing of what the
// press put in front of them. What a user sees after the press, once it
// stands, is what stands once the key is let go: the route and the stack,
// the open popups, the control with the focus, every readable value of the
// page states and the shared ones (a chart's moment, the stored settings),
// the clipboard; a new note's 标题 empty. The rows cover a page pushed by a
// row and by 排盘 and popped by its back arrow, the ⋯ sheet, the date,
// region and number sheets, a 功能设置 menu, 退出登录, 新建笔记, 分享 pushed
// and in place, 排盘 and 重新排盘 in place, and the rail's casts and 重置;
// a step of the ⋯ sheet held for ten seconds steps once.
//
// And repeats of a key that changes nothing repeat as ever: a held Down
// walks the library's list, a held Backspace deletes in 所问之事, a held
// Enter breaks lines in a note's 内容 and in 所问之事, a held Space types
// spaces in a note's 标题 (where a key types text, Enter and Space are no
// activation keys), a held Tab walks the stops, a held Right walks a grid's
// cells. (Space held in 所问之事: app_held_activation.)

#include "AppFixture.h"
#include "Deadline.h"
#include "FakeService.h"
#include "Faults.h"
#include "HeldKey.h"
#include "KeyCasting.h"
#include "KeyStops.h"
#include "LoggedInApp.h"
#include "OpenerTables.h"
#include "QmlWarnings.h"
#include "ServedByFake.h"
#include "RowOpening.h"
#include "StateSnapshot.h"

#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "service/UserSessionController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <optional>

using namespace ovantu;
using namespace ovantu::testsupport;
using ovantu::testing::FakeService;
using Json = nlohmann::ordered_json;

class HeldKeysTest : public QObject {
    Q_OBJECT

    FakeService service;
    LoggedInApp shell;
    std::unique_ptr<AppFixture>& app = shell.app;
    QStringList faults;

    void startApp(int serviceMode) { shell.start(serviceMode); }
    QQuickItem* item(const ControlPlace& place) { return shell.item(place); }
    void press(const ControlPlace& place) { shell.press(place); }
    // Popups closed by Escape, then back to the home page.
    void backHome()
    {
        closePopups();
        shell.backHome();
    }

    // What a user sees of the application.
    struct Outcome {
        QString route;
        int depth = 0;
        QList<QObject*> popups;
        QPointer<QQuickItem> focus;
        QList<QPointer<QObject>> states;
        QList<QVariantMap> values;
        QString clipboard;
    };
    Outcome outcome() const
    {
        Outcome o;
        o.route = app->navigator()->currentPath();
        o.depth = app->navigator()->depth();
        o.popups = openPopups(app->window);
        o.focus = app->window->activeFocusItem();
        for (QObject* state : pageStates(app->window)) {
            o.states << state;
            o.values << ovantu::testing::snapshotOf(state);
        }
        o.clipboard = QGuiApplication::clipboard()->text();
        return o;
    }
    // How `after` differs from `before`, one line each.
    static QStringList differences(const Outcome& before, const Outcome& after)
    {
        QStringList out;
        if (after.route != before.route || after.depth != before.depth)
            out << QStringLiteral("the route is %1 (%2 deep), not %3 (%4 deep)")
                       .arg(after.route)
                       .arg(after.depth)
                       .arg(before.route)
                       .arg(before.depth);
        if (after.popups != before.popups)
            out << QStringLiteral("open: %1, not %2").arg(popupNames(after.popups), popupNames(before.popups));
        if (after.focus != before.focus)
            out << QStringLiteral("the focus is on %1, not %2").arg(nameOf(after.focus), nameOf(before.focus));
        for (int i = 0; i < before.states.size(); ++i) {
            const QPointer<QObject>& state = before.states.at(i);
            if (!state) {
                out << QStringLiteral("a page state went");
                continue;
            }
            const int at = int(after.states.indexOf(state));
            const QVariantMap now = at >= 0 ? after.values.at(at) : ovantu::testing::snapshotOf(state.data());
            for (auto it = before.values.at(i).cbegin(); it != before.values.at(i).cend(); ++it) {
                if (now.value(it.key()) != it.value())
                    out << QStringLiteral("%1.%2 changed").arg(QString::fromLatin1(state->metaObject()->className()),
                                                                it.key());
            }
        }
        if (after.clipboard != before.clipboard)
            out << QStringLiteral("the clipboard holds %1").arg(after.clipboard.left(40));
        return out;
    }

    // Enter held on the control of `place`, reached by Tab: the press does
    // what `acted` tells (seen once the window is at rest), and nothing
    // changes from then until the key is let go `heldMs` after its press.
    // The outcome once the press stood, for the row's own checks.
    std::optional<Outcome> holdEnter(const QString& label, const ControlPlace& place,
                                     const std::function<bool()>& acted, int heldMs = 1500)
    {
        QQuickItem* found = item(place);
        if (!found || !scrollIntoView(found)) {
            faults << label + QStringLiteral(": no control in sight");
            return std::nullopt;
        }
        QQuickItem* control = stopAt(found);
        if (!tabTo(app->window, control)) {
            faults << label + QStringLiteral(": Tab does not reach it (the focus is on %1)")
                                  .arg(nameOf(app->window->activeFocusItem()));
            return std::nullopt;
        }
        HeldKey enter(app->window, Qt::Key_Return, QStringLiteral("\r"));
        enter.press();
        if (!QTest::qWaitFor([&] { return acted() && app->settle(); }, deadline())) {
            faults << label + QStringLiteral(": the press did nothing it should (open: %1, route %2)")
                                  .arg(popupNames(openPopups(app->window)), app->navigator()->currentPath());
            enter.repeatAndRelease(0);
            return std::nullopt;
        }
        const Outcome once = outcome();
        enter.repeatAndRelease(heldMs);
        if (!app->settle())
            faults << label + QStringLiteral(": the window did not come to rest after the held Enter");
        for (const QString& d : differences(once, outcome()))
            faults << label + QStringLiteral(", held: ") + d;
        return once;
    }

    int popupsOpen() const { return int(openPopups(app->window).size()); }
    std::function<bool()> opensOne() const
    {
        const int before = popupsOpen();
        return [this, before] { return popupsOpen() == before + 1; };
    }
    std::function<bool()> pushes(const QString& route) const
    {
        const int depth = app->navigator()->depth();
        return [this, route, depth] {
            return app->navigator()->currentPath() == route && app->navigator()->depth() == depth + 1;
        };
    }
    // Something a page state shows changed: a cast, a reset, a step.
    std::function<bool()> changesState() const
    {
        const Outcome before = outcome();
        return [this, before] { return !differences(before, outcome()).isEmpty(); };
    }
    void closePopups()
    {
        for (int i = 0; i < 4 && !openPopups(app->window).isEmpty(); ++i) {
            QTest::keyClick(app->window, Qt::Key_Escape);
            QVERIFY(app->settle());
        }
    }
    void report() { reportFaults(faults); }
    // The module tab `tab`, its input panel (in the mode the app runs in).
    void openTab(const QString& tab, const char* panel)
    {
        QQuickItem* keep = nullptr;
        app->openModuleTab(tab, QString::fromLatin1(panel), keep);
        QVERIFY(keep);
    }
    // The host state of the module tab `tab`.
    QObject* hostOf(const QString& tab)
    {
        QQuickItem* page = item({.name = QStringLiteral("moduleTab_") + tab});
        for (QQuickItem* p = page; p; p = p->parentItem()) {
            if (QObject* host = p->property("hostState").value<QObject*>())
                return host;
        }
        for (QQuickItem* c : page ? page->findChildren<QQuickItem*>() : QList<QQuickItem*>{}) {
            if (QObject* host = c->property("hostState").value<QObject*>())
                return host;
        }
        return nullptr;
    }
    std::function<bool()> showsChart(QObject* host, bool chart) const
    {
        return [host, chart] {
            return host && host->property("showingChart").toBool() == chart
                && host->property("panelValue").toReal() >= 1.0;
        };
    }

private slots:
    void initTestCase()
    {
        failOnQmlWarnings();
        QVERIFY(servedBy(service));
        // The library shows stored cases enough for a walk.
        service.setDefaultReply(kCaseList, caseListReply(caseRecords(12)));
    }
    void init()
    {
        failOnQmlWarnings();
        faults.clear();
    }
    void cleanup() { shell.dropIfFailed(); }
    void cleanupTestCase() { shell.end(); }

    // The account page's rows, a 功能设置 menu, 退出登录, the library's
    // 新建笔记 and a stored case.
    void heldEnterOnTheShell()
    {
        startApp(0);
        if (QTest::currentTestFailed())
            return;
        press({.name = QStringLiteral("railEntry0")});
        const QString account = QStringLiteral("entryPage0");
        for (const auto& [name, route] : {std::pair{"resetRow", "/resetpwd/resetpwd"},
                                          std::pair{"functionSettingsRow", "/settings/function"}}) {
            (void)holdEnter(QString::fromLatin1(name), {.within = account, .name = QString::fromLatin1(name)},
                            pushes(QString::fromLatin1(route)));
            backHome();
        }
        (void)holdEnter(QStringLiteral("退出登录"), {.within = account, .name = QStringLiteral("logoutButton")},
                        opensOne());
        closePopups();

        press({.within = account, .name = QStringLiteral("functionSettingsRow")});
        const std::optional<qint64> stored = PreferenceStore::instance().getInt(QStringLiteral("isJkjhjValue"));
        (void)holdEnter(QStringLiteral("功能设置 menu"),
                        {.within = QStringLiteral("functionSettingsPage"), .name = QStringLiteral("menu_isJkjhjValue")},
                        opensOne());
        closePopups();
        if (PreferenceStore::instance().getInt(QStringLiteral("isJkjhjValue")) != stored)
            faults << QStringLiteral("功能设置 menu: the held Enter stored a choice");
        backHome();

        press({.name = QStringLiteral("railEntry4")});
        const QString library = QStringLiteral("entryPage4");
        if (holdEnter(QStringLiteral("新建笔记"), {.within = library, .name = QStringLiteral("newNoteAction")},
                      pushes(QStringLiteral("/biji_detail/biji_detail")))) {
            QQuickItem* title = textInputIn(locate(app->window, {.name = QStringLiteral("titleField")}));
            if (!title || !title->property("text").toString().isEmpty())
                faults << QStringLiteral("新建笔记: 标题 reads \"%1\"")
                              .arg(title ? title->property("text").toString() : QStringLiteral("(no field)"));
        }
        backHome();
        answerStoredCase(service, 0);
        (void)holdEnter(QStringLiteral("案例"), {.within = library, .name = QStringLiteral("caseTile0")},
                        pushes(QString::fromLatin1(kCaseRoutes[0])));
        backHome();
        report();
    }

    // 排盘 pushed (八字, 金口, 梅花 时分), the pushed chart's ⋯ sheet, 分享 in
    // it, a step of it held for ten seconds, and its back arrow.
    void heldEnterOnPushedCharts()
    {
        startApp(0);
        if (QTest::currentTestFailed())
            return;
        for (const auto& [tab, panel, route] : {std::tuple{"八字", "inputForm", "/bazi/detail"},
                                                std::tuple{"金口", "inputPage", "/jinkou/detail"},
                                                std::tuple{"梅花", "inputPage", "/meihua/detail"}}) {
            const QString name = QString::fromUtf8(tab);
            openTab(name, panel);
            if (QTest::currentTestFailed())
                return;
            if (name == u"梅花")
                press({.within = QStringLiteral("moduleTab_梅花"), .text = QStringLiteral("时分")});
            QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
            if (!holdEnter(name + QStringLiteral(" 排盘"), {.within = QStringLiteral("moduleTab_") + name, .name = QStringLiteral("castButton")},
                           pushes(QString::fromLatin1(route))))
                continue;
            if (name != u"金口") {
                (void)holdEnter(name + QStringLiteral(" ⋯"), {.name = QStringLiteral("appBarMore")}, opensOne());
                (void)holdEnter(name + QStringLiteral(" 分享"), {.name = name == u"八字" ? QStringLiteral("shareEntry") : QStringLiteral("menuShare")},
                                opensOne());
                closePopups();
            }
            if (name == u"八字") {
                // One step, held ten seconds: the moment two hours earlier.
                press({.name = QStringLiteral("appBarMore")});
                (void)holdEnter(QStringLiteral("八字 ⋯ ←"), {.name = QStringLiteral("castEarlier")}, changesState(),
                                10000);
                closePopups();
            }
            const int depth = app->navigator()->depth();
            (void)holdEnter(name + QStringLiteral(" ←"), {.name = QStringLiteral("chartBackButton")},
                            [this, depth] { return app->navigator()->depth() == depth - 1; });
            backHome();
        }
        report();
    }

    // 排盘 in place, the chart's ⋯ sheet and 分享 in it, 重新排盘.
    void heldEnterOnChartsInPlace()
    {
        startApp(1);
        if (QTest::currentTestFailed())
            return;
        const QString tab = QStringLiteral("八字");
        openTab(tab, "inputForm");
        if (QTest::currentTestFailed())
            return;
        QObject* host = hostOf(tab);
        QVERIFY(host);
        const QString in = QStringLiteral("moduleTab_") + tab;
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        (void)holdEnter(QStringLiteral("排盘 in place"), {.within = in, .name = QStringLiteral("castButton")},
                        showsChart(host, true));
        (void)holdEnter(QStringLiteral("⋯ in place"), {.within = in, .name = QStringLiteral("headerButton")}, opensOne());
        (void)holdEnter(QStringLiteral("分享 in place"), {.name = QStringLiteral("shareEntry")}, opensOne());
        closePopups();
        (void)holdEnter(QStringLiteral("重新排盘"), {.within = in, .name = QStringLiteral("recastButton")},
                        showsChart(host, false));
        report();
    }

    // The rail's chart pages: 奇门's 地区 and 时间 rows, 立即排盘 and 重置;
    // 六壬's 立即起课; 六爻's 立即起卦 and 重置; the 报数 number dialogs of
    // 六壬 and 金口.
    void heldEnterOnRailCharts()
    {
        startApp(0);
        if (QTest::currentTestFailed())
            return;
        press({.name = QStringLiteral("railEntry3")});
        const QString qimen = QStringLiteral("entryPage3");
        (void)holdEnter(QStringLiteral("奇门 地区"), {.within = qimen, .text = QStringLiteral("地区")}, opensOne());
        closePopups();
        (void)holdEnter(QStringLiteral("奇门 时间"), {.within = qimen, .text = QStringLiteral("时间")}, opensOne());
        closePopups();
        for (const auto& [entry, label] : {std::pair{3, "奇门"}, std::pair{2, "六壬"}, std::pair{1, "六爻"}}) {
            const QString in = QStringLiteral("entryPage%1").arg(entry);
            press({.name = QStringLiteral("railEntry%1").arg(entry)});
            (void)holdEnter(QString::fromUtf8(label) + QStringLiteral(" 立即排盘"), {.within = in, .name = QStringLiteral("castButton")},
                            changesState());
            if (entry != 2)
                (void)holdEnter(QString::fromUtf8(label) + QStringLiteral(" 重置"), {.within = in, .name = QStringLiteral("resetButton")},
                                changesState());
        }
        for (const char* tab : {"六壬", "金口"}) {
            const QString name = QString::fromUtf8(tab);
            openTab(name, "inputPage");
            if (QTest::currentTestFailed())
                return;
            press({.within = QStringLiteral("moduleTab_") + name, .text = QStringLiteral("报数")});
            (void)holdEnter(name + QStringLiteral(" 报数"), {.within = QStringLiteral("moduleTab_") + name,
                                                              .name = name == u"六壬" ? QStringLiteral("numberHint") : QStringLiteral("numberRow")},
                            opensOne());
            closePopups();
        }
        report();
    }

    // Keys that change nothing repeat: Down walks the library's list, Tab
    // walks the stops, Right walks the 奇门 board's palaces, Backspace
    // deletes in 所问之事, Space types spaces in a note's 标题, Enter breaks
    // lines in 所问之事 and a note's 内容.
    void repeatsThatChangeNothingRepeat()
    {
        startApp(0);
        if (QTest::currentTestFailed())
            return;
        const auto hold = [this](int key, const QString& text, int ms = 600) {
            HeldKey held(app->window, key, text);
            held.press();
            held.repeatAndRelease(ms);
            QVERIFY(app->settle());
        };
        // The library's list, from its first row.
        press({.name = QStringLiteral("railEntry4")});
        QQuickItem* tile = item({.within = QStringLiteral("entryPage4"), .name = QStringLiteral("caseTile0")});
        QVERIFY(tile && tabTo(app->window, stopAt(tile)));
        QQuickItem* list = stopAt(tile);
        const int row = list->property("currentIndex").toInt();
        hold(Qt::Key_Down, {});
        if (list->property("currentIndex").toInt() < row + 3)
            faults << QStringLiteral("held Down: the list's row went from %1 to %2")
                          .arg(row)
                          .arg(list->property("currentIndex").toInt());
        // Tab from the list walks on.
        QSet<QQuickItem*> stops;
        const QMetaObject::Connection walk = connect(app->window, &QQuickWindow::activeFocusItemChanged, this,
                                                     [&] { stops.insert(app->window->activeFocusItem()); });
        hold(Qt::Key_Tab, QStringLiteral("\t"));
        disconnect(walk);
        if (stops.size() < 3)
            faults << QStringLiteral("held Tab: %1 stops reached").arg(stops.size());

        // The 奇门 board after a cast.
        press({.name = QStringLiteral("railEntry3")});
        press({.within = QStringLiteral("entryPage3"), .name = QStringLiteral("castButton")});
        QQuickItem* board = item({.within = QStringLiteral("entryPage3"), .name = QStringLiteral("palaceGrid")});
        QVERIFY(board && scrollIntoView(board) && tabTo(app->window, stopAt(board)));
        QQuickItem* grid = app->window->activeFocusItem();
        const int cell = grid->property("cursor").toInt();
        hold(Qt::Key_Right, {});
        if (grid->property("cursor").toInt() < cell + 3)
            faults << QStringLiteral("held Right: the board's cursor went from %1 to %2")
                          .arg(cell)
                          .arg(grid->property("cursor").toInt());
        // 所问之事 under it.
        QQuickItem* question = textInputIn(item({.within = QStringLiteral("entryPage3"), .name = QStringLiteral("questionField")}));
        QVERIFY(question && scrollIntoView(question));
        typeKeys(question, QStringLiteral("abcdefghij"));
        hold(Qt::Key_Backspace, {});
        if (question->property("text").toString().size() > 7)
            faults << QStringLiteral("held Backspace: 所问之事 reads %1").arg(question->property("text").toString());
        QTest::keyClick(app->window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(app->window, Qt::Key_Delete);
        hold(Qt::Key_Return, QStringLiteral("\r"));
        if (question->property("text").toString().count(u'\n') < 3)
            faults << QStringLiteral("held Enter in 所问之事: %1 line breaks").arg(question->property("text").toString().count(u'\n'));
        QTest::keyClick(app->window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(app->window, Qt::Key_Delete);

        // A new note's 内容.
        press({.name = QStringLiteral("railEntry4")});
        press({.within = QStringLiteral("entryPage4"), .name = QStringLiteral("newNoteAction")});
        QQuickItem* content = textInputIn(item({.name = QStringLiteral("contentField")}));
        QVERIFY(content);
        click(content);
        QTRY_VERIFY_WITH_TIMEOUT(content->hasActiveFocus(), deadline());
        hold(Qt::Key_Return, QStringLiteral("\r"));
        if (content->property("text").toString().count(u'\n') < 3)
            faults << QStringLiteral("held Enter in 内容: %1 line breaks").arg(content->property("text").toString().count(u'\n'));
        // Its 标题, a field of one line.
        QQuickItem* title = textInputIn(item({.name = QStringLiteral("titleField")}));
        QVERIFY(title);
        click(title);
        QTRY_VERIFY_WITH_TIMEOUT(title->hasActiveFocus(), deadline());
        hold(Qt::Key_Space, QStringLiteral(" "));
        if (title->property("text").toString().count(u' ') < 3)
            faults << QStringLiteral("held Space in 标题: \"%1\"").arg(title->property("text").toString());
        report();
        backHome();
    }
};

QTEST_MAIN(HeldKeysTest)
#include "held_keys_test.moc"
