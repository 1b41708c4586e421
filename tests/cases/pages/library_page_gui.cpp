// The case library pages on screen (offscreen): the library with its tiles,
// delete mode with its dialog, logged out and empty, a pull on the list
// itself, paging by the mouse wheel, and the note editor and the export
// page; screenshots of each in both themes under the temp folder, and a
// readability check of the texts.
#include "../../service/ServiceTestSupport.h"
#include "Settle.h"
#include "ContrastCheck.h"
#include "FocusWalk.h"
#include "QmlWarnings.h"
#include "QmlWindowTesting.h"
#include "ReadabilityTesting.h"
#include "TestFolder.h"
#include "calendar/DateTime.h"
#include "cases/pages/BijiDetailPageState.h"
#include "cases/pages/CaseLibraryPageState.h"
#include "frame/AppTheme.h"
#include "frame/Navigator.h"
#include "liuren/LiuRenChartInput.h"
#include "liuyao/ChartRecord.h"
#include "meihua/ChartRecord.h"
#include "qimen/QiMenChartInput.h"
#include "service/BijiController.h"
#include "service/UserSessionController.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <tuple>

Q_IMPORT_QML_PLUGIN(Ovantu_CasesPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;
using namespace ovantu::testing;
using Json = nlohmann::ordered_json;
using State = CaseLibraryPageState;

namespace {

QQuickItem* findNamed(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findNamed(child, name))
            return found;
    return nullptr;
}

// Whether a drawn text at or below `item` holds `needle`.
bool showsText(QQuickItem* item, const QString& needle)
{
    if (!item || !item->isVisible())
        return false;
    if (item->property("text").toString().contains(needle))
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem* c) { return showsText(c, needle); });
}

// Visible means drawn: the item and every ancestor visible.
bool shown(QQuickItem* item)
{
    return item && item->isVisible() && item->opacity() > 0;
}

// Whether the focused item is the item named `name` or lies inside it.
bool focusInNamed(QQuickWindow* window, const QString& name)
{
    for (QQuickItem* f = window->activeFocusItem(); f; f = f->parentItem())
        if (f->objectName() == name)
            return true;
    return false;
}

// The row's tile stands whole at the top of the list's view.
bool wholeAtTop(QQuickItem* list, QQuickItem* tile)
{
    if (!shown(tile))
        return false;
    const QRectF r = tile->mapRectToItem(list, QRectF(0, 0, tile->width(), tile->height()));
    return r.top() >= -0.5 && r.top() < 8.5 && r.bottom() <= list->height();
}

QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The rows of a test run in both themes.
void themeRows()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The theme of the running row of themeRows(), applied; its name.
QString applyTheme()
{
    const QString theme = QString::fromLatin1(QTest::currentDataTag());
    sharedController<AppTheme>()->setDark(theme == QStringLiteral("dark"));
    return theme;
}

// One notch of a mouse wheel over the middle of `item` at a time, stamped
// as a hand gives them, a few tens of milliseconds apart.
class Wheel {
public:
    explicit Wheel(QQuickItem* item) : m_window(item->window()), m_at(item->mapToScene(QPointF(item->width() / 2, item->height() / 2))) {}
    void turn(int angle)
    {
        QWheelEvent event(m_at, m_window->mapToGlobal(m_at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        event.setTimestamp(m_stamp += 60);
        QGuiApplication::sendEvent(m_window, &event);
        // kept on purpose: the pace of a hand between notches
        QTest::qWait(60);
    }

private:
    QQuickWindow* m_window;
    QPointF m_at;
    ulong m_stamp = 1000;
};

// Types `text` (plain ASCII) key by key into the window, as a keyboard does.
void type(QQuickWindow* window, const char* text)
{
    for (const char* c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

void click(QQuickWindow* window, QQuickItem* item)
{
    QVERIFY(item);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item));
}

Json caseJson(std::int64_t caseId, int dataType, const std::string& wenShi, const std::string& duanYu,
              const Json& caseInfo)
{
    Json record = CaseRecord::blank(caseId).toJson();
    record["dataType"] = dataType;
    record["wenShi"] = wenShi;
    record["duanYu"] = duanYu;
    record["caseInfo"] = caseInfo;
    return record;
}

// Page `pageNo` of `total` notes "笔记1" …: `count` of them from `first`.
Json notesPage(int pageNo, int first, int count, int total)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(caseJson(first + i, 0, "笔记" + std::to_string(first + i), "", nullptr));
    return Json{{"pageNo", pageNo}, {"totalPage", (total + 9) / 10}, {"rowCntPerPage", 10}, {"totalRowCount", total},
                {"list", list},     {"order", nullptr},              {"condition", nullptr}};
}

// One stored case of each kind, as the chart pages write them.
Json mixedPage()
{
    const std::int64_t july9 = 1720454880000; // 2024-07-09 00:08 in China Standard Time
    liuyao::LiuYaoChartInput liuYao;
    liuYao.time = july9;
    liuYao.type = 1;
    liuYao.timet = 1;
    liuYao.dry = {0, 1, 0, 0, 2};
    liuYao.yaoarr = {1, 1, 1, 1, 1, 1};
    liuYao.dyaoarr = {0, 0, 0, 0, 0, 1};
    liuren::LiuRenChartInput liuRen;
    liuRen.type = 2;
    liuRen.time = july9;
    liuRen.dry = {0, 1, 0, 0, 2};
    liuRen.yj = 3;
    qimen::QiMenChartInput qiMen;
    qiMen.time = july9;
    qiMen.dateStr = "2024-07-09 00:08";
    meihua::MeihuaChartInput meihua;
    meihua.type = meihua::castmode::time;
    meihua.time = std::to_string(july9);
    Json list = Json::array({
        caseJson(1, 1, "问工作变动能否成功", "", liuYao.toJson()),
        caseJson(2, 2, "问出行", "", liuRen.toJson()),
        caseJson(3, 4, "问财运", "", qiMen.toJson()),
        caseJson(4, 3, "", "上卦为乾，下卦为巽，体用相生，事可成。", meihua.toJson()),
        caseJson(5, 0, "读书笔记", "三传：初传为发用，中传为移易，末传为归计。这一行写得很长，好看换行是否正确，"
                                   "一直写到超过一行的宽度为止，再多写几个字。", nullptr),
        caseJson(6, 5, "八字合婚", "两人五行互补。", Json::object()),
    });
    Json page = Json::object();
    page["pageNo"] = 1;
    page["totalPage"] = 1;
    page["rowCntPerPage"] = 10;
    page["totalRowCount"] = 6;
    page["list"] = list;
    page["order"] = nullptr;
    page["condition"] = nullptr;
    return page;
}

// A first page of notes with the given case ids, "note <id>" each.
Json notesWithIds(const std::vector<int>& ids)
{
    Json list = Json::array();
    for (const int id : ids)
        list.push_back(caseJson(id, 0, "note " + std::to_string(id), "", nullptr));
    const int total = static_cast<int>(ids.size());
    return Json{{"pageNo", 1}, {"totalPage", 1},  {"rowCntPerPage", 10}, {"totalRowCount", total},
                {"list", list}, {"order", nullptr}, {"condition", nullptr}};
}

// Cases "<stem>01" … "<stem><last>" (case ids 1 … last) of `dataType`,
// newest first, as the service lists them: those whose question starts
// with `prefix`, page `pageNo` of ten.
Json newestFirst(const std::string& stem, int last, int dataType, const Json& caseInfo, const std::string& prefix,
                 int pageNo)
{
    const auto titleOf = [&](int id) { return stem + (id < 10 ? "0" : "") + std::to_string(id); };
    std::vector<int> matching;
    for (int id = last; id >= 1; --id) {
        if (titleOf(id).rfind(prefix, 0) == 0)
            matching.push_back(id);
    }
    Json list = Json::array();
    const int total = static_cast<int>(matching.size());
    for (int i = (pageNo - 1) * 10; i < std::min(total, pageNo * 10); ++i) {
        const int id = matching[static_cast<std::size_t>(i)];
        list.push_back(caseJson(id, dataType, titleOf(id), "", caseInfo));
    }
    return Json{{"pageNo", pageNo}, {"totalPage", (total + 9) / 10}, {"rowCntPerPage", 10}, {"totalRowCount", total},
                {"list", list},     {"order", nullptr},              {"condition", nullptr}};
}

// Liu Ren cases LR-01 … LR-27 (case ids 1 … 27), newest first: those whose
// question starts with `prefix`, page `pageNo` of ten.
Json liuRenPage(const std::string& prefix, int pageNo)
{
    liuren::LiuRenChartInput input;
    input.type = 2;
    input.time = 1720454880000;
    input.dry = {0, 1, 0, 0, 2};
    input.yj = 3;
    return newestFirst("LR-", 27, 2, input.toJson(), prefix, pageNo);
}

// Notes N-01 … N-28 (case ids 1 … 28), newest first: those whose title
// starts with `prefix`, page `pageNo` of ten.
Json notesNewestFirst(const std::string& prefix, int pageNo)
{
    return newestFirst("N-", 28, 0, nullptr, prefix, pageNo);
}

// Collects what Qt and QML print while it lives.
class PrintedLines {
public:
    PrintedLines() { s_lines = &m_lines; m_previous = qInstallMessageHandler(&PrintedLines::record); }
    ~PrintedLines()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (s_lines && type != QtDebugMsg)
            s_lines->append(text);
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class LibraryPageGuiTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ServiceWorld> m_world;
    QQmlEngine* m_engine = nullptr;

    std::unique_ptr<QQuickWindow> show(const QString& body, int width = 1060, int height = 768)
    {
        return showQmlWindow(m_engine, QStringLiteral("Ovantu.Cases"), body, width, height);
    }

    void shoot(QQuickWindow* window, const QString& name)
    {
        QVERIFY(ovantu::testsupport::waitSettled(window));
        QVERIFY(window->grabWindow().save(ovantu::testsupport::shotFile("cases-" + name + ".png")));
    }

    // Every text readable on its ground, but the colours the design fixes
    // for the app bar actions, the theme's accent and its grey secondary text
    // (4.2 : 1 on white; the theme's choice for every page).
    void checkReadable(QQuickWindow* window)
    {
        testsupport::ContrastCheck check;
        check.exclude({QColor("#9E9E9E"), QColor("#F44336"), QColor("#4CAF50"), sharedController<AppTheme>()->primary(),
                       sharedController<AppTheme>()->greyText()});
        const auto findings = check.findings(window);
        QVERIFY(check.checkedCount() > 0);
        QVERIFY2(findings.isEmpty(), qPrintable(testsupport::ContrastCheck::describe(findings)));
    }

    State* stateOf(QQuickWindow* window)
    {
        QQuickItem* page = findNamed(window->contentItem(), "caseLibraryPage");
        return page ? qvariant_cast<State*>(page->property("pageState")) : nullptr;
    }

    // The library of a logged-in user in a window too low for its first
    // page of 10 of `total` notes, which it shows under its standing bar;
    // null when they did not come.
    std::unique_ptr<QQuickWindow> notesUnderTheBar(int total)
    {
        sharedController<BijiController>();
        sharedController<UserSessionController>()->saveToken(QStringLiteral("tok"));
        auto window = show("CaseLibraryPage { anchors.fill: parent }", 1060, 460);
        if (!window)
            return nullptr;
        State* state = stateOf(window.get());
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), notesPage(1, 1, 10, total)));
        state->onTabChanged(0);
        if (!waitUntil([&] { return state->cases()->rowCount() == 10; })
            || !ovantu::testsupport::waitSettled(window.get()))
            return nullptr;
        return window;
    }

    // The library's chip that shows `name`.
    QQuickItem* chipNamed(QQuickWindow* window, const QString& name)
    {
        const QVariantList tabs = stateOf(window)->tabs();
        for (int i = 0; i < tabs.size(); ++i)
            if (tabs.at(i).toMap().value("showName") == name)
                return findNamed(window->contentItem(), QStringLiteral("chip%1").arg(i));
        return nullptr;
    }

    // The page, logged in, before any list.
    std::unique_ptr<QQuickWindow> loggedInLibrary(const QString& beside = {})
    {
        sharedController<BijiController>(); // made logged out: its start lists nothing
        sharedController<UserSessionController>()->saveToken(QStringLiteral("tok"));
        return show(beside + "CaseLibraryPage { anchors.fill: parent }");
    }

    // The page over the mixed list, logged in.
    std::unique_ptr<QQuickWindow> libraryWithCases(const QString& beside = {})
    {
        auto window = loggedInLibrary(beside);
        if (!window)
            return window;
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), mixedPage()));
        State* state = stateOf(window.get());
        state->onTabChanged(0);
        if (!waitUntil([&] { return state->cases()->rowCount() == 6; }))
            return {};
        // The list makes its tiles at its next polish, which a busy machine
        // can hold back past any fixed wait.
        if (!waitUntil([&] { return findNamed(window->contentItem(), "caseTile0") != nullptr; }, 10000))
            return {};
        if (!ovantu::testsupport::waitSettled(window.get()))
            return {};
        return window;
    }

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }
    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        m_world = std::make_unique<ServiceWorld>();
        sharedController<Navigator>()->start(QStringLiteral("/home"));
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void cleanup()
    {
        sharedController<AppTheme>()->setDark(false);
        delete m_engine;
        m_engine = nullptr;
        m_world.reset();
    }

    void listAndDeleteMode_data() { themeRows(); }
    void listAndDeleteMode()
    {
        const QString theme = applyTheme();
        auto window = libraryWithCases();
        QVERIFY(window);
        State* state = stateOf(window.get());
        QQuickItem* root = window->contentItem();

        // 新建笔记 is the first action of the app bar.
        QQuickItem* newNote = findNamed(root, "newNoteAction");
        QVERIFY(shown(newNote));
        QVERIFY(newNote->mapToScene({0, 0}).x() < findNamed(root, "exportAction")->mapToScene({0, 0}).x());
        QCOMPARE(findNamed(findNamed(root, "caseTile0"), "tileLine0")->property("text").toString(),
                 QStringLiteral("2024-07-09 00:08 乾为天之天风姤"));
        QVERIFY(!shown(findNamed(root, "emptyText")));
        shoot(window.get(), "library-" + theme);
        checkReadable(window.get());

        // A tap on a tile opens its chart page with the case.
        click(window.get(), findNamed(root, "caseTile2"));
        QCOMPARE(sharedController<Navigator>()->currentPath(), QStringLiteral("/qimen/detail"));
        QCOMPARE(sharedController<Navigator>()->currentArguments().value("id").toLongLong(), 3);
        sharedController<Navigator>()->pop();

        click(window.get(), findNamed(root, "deleteModeAction"));
        QVERIFY(state->deleteMode());
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));
        QVERIFY(shown(findNamed(root, "confirmDeleteAction")));
        QVERIFY(shown(findNamed(root, "cancelDeleteAction")));
        QVERIFY(!shown(findNamed(root, "deleteModeAction")));
        click(window.get(), findNamed(root, "tick0"));
        click(window.get(), findNamed(root, "tick2"));
        QCOMPARE(state->ticked(), (QSet<qint64>{1, 3}));
        QVERIFY(findNamed(root, "tick2")->property("checked").toBool());
        shoot(window.get(), "library-delete-" + theme);

        click(window.get(), findNamed(root, "confirmDeleteAction"));
        QVERIFY(state->deleteDialogOpen());
        shoot(window.get(), "library-delete-dialog-" + theme);
        QQuickItem* cancel = nullptr;
        QVERIFY(waitUntil([&] {
            for (QQuickItem* item : window->findChildren<QQuickItem*>())
                if (item->objectName() == "dialogCancel" && item->isVisible())
                    cancel = item;
            return cancel != nullptr;
        }));
        QVERIFY(ovantu::testsupport::waitSettled(window.get())); // the popup's opening transition
        // The dialog's texts against its card: its marks take the theme's
        // readable tone on the dark card, and are left out only on the light one.
        QObject* dialog = window->findChild<QObject*>("deleteDialog");
        QQuickItem* dialogContent = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
        QVERIFY(dialogContent);
        const QString problems = testsupport::unreadableTexts(
            window.get(), {{QColor("#F44336"), QColor("#4CAF50"), sharedController<AppTheme>()->primary()}, {}}, 4,
            "library-delete-dialog-check-" + theme, dialogContent);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        click(window.get(), cancel);
        QVERIFY(waitUntil([&] { return !state->deleteDialogOpen(); }));
        QCOMPARE(state->tickedCount(), 2);

        QVERIFY(ovantu::testsupport::waitSettled(window.get())); // the popup's closing transition
        click(window.get(), findNamed(root, "cancelDeleteAction"));
        QVERIFY(!state->deleteMode());
        QCOMPARE(state->tickedCount(), 0);
    }

    // The delete question owns the keyboard: it takes the focus on 取消 when
    // it opens, Tab and Shift+Tab go only between its two buttons, Space on
    // 取消 and Escape close it with nothing sent, Space on 确定删除 sends
    // exactly the ticked ids, and no key reaches the ticks beneath.
    void deleteDialogOwnsTheKeys()
    {
        auto window = loggedInLibrary();
        QVERIFY(window);
        State* state = stateOf(window.get());
        QQuickItem* root = window->contentItem();
        m_world->service.enqueue(
            FakeReply::envelope(200, QStringLiteral("ok"), notesWithIds({27, 26, 25, 24, 23, 22, 21, 20, 19, 18})));
        state->onTabChanged(0);
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 10; }));
        const QString deletePath = QStringLiteral("/tessorCase/deleteTessorCaseBatch");

        click(window.get(), findNamed(root, "deleteModeAction"));
        QVERIFY(waitUntil([&] { return shown(findNamed(root, "tick3")); }));
        // The app bar laid out anew: 确定删除 before 取消删除.
        QQuickItem* confirmAction = findNamed(root, "confirmDeleteAction");
        QQuickItem* cancelAction = findNamed(root, "cancelDeleteAction");
        QVERIFY(waitUntil([&] { return confirmAction->x() + confirmAction->width() <= cancelAction->x(); }));
        click(window.get(), findNamed(root, "tick3")); // note 24
        click(window.get(), findNamed(root, "tick5")); // note 22
        const QSet<qint64> chosen{24, 22};
        QCOMPARE(state->ticked(), chosen);
        const auto ticksAsChosen = [&] {
            if (state->ticked() != chosen)
                return false;
            for (int row = 0; row < 10; ++row) {
                QQuickItem* tick = findNamed(root, QStringLiteral("tick%1").arg(row));
                if (!tick || tick->property("checked").toBool() != (row == 3 || row == 5))
                    return false;
            }
            return true;
        };

        QObject* dialog = window->findChild<QObject*>("deleteDialog");
        QVERIFY(dialog);
        const auto dialogButton = [&](const char* name) {
            QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
            return findNamed(content, QString::fromLatin1(name));
        };
        const auto focusIs = [&](const char* name) {
            return window->activeFocusItem() && window->activeFocusItem() == dialogButton(name);
        };
        const auto openByClick = [&] {
            click(window.get(), findNamed(root, "confirmDeleteAction"));
            QVERIFY(waitUntil([&] { return dialog->property("opened").toBool(); }));
        };
        const auto waitClosed = [&] {
            QVERIFY(waitUntil([&] { return !dialog->property("visible").toBool() && !state->deleteDialogOpen(); }));
        };

        // Opened: the focus is on its 取消; Tab and Shift+Tab stay inside.
        openByClick();
        QVERIFY(waitUntil([&] { return focusIs("dialogCancel"); }));
        shoot(window.get(), "library-delete-dialog-keys");
        for (const auto& [key, modifiers, expected] :
             {std::tuple{Qt::Key_Tab, Qt::NoModifier, "dialogConfirm"}, {Qt::Key_Tab, Qt::NoModifier, "dialogCancel"},
              {Qt::Key_Tab, Qt::NoModifier, "dialogConfirm"}, {Qt::Key_Backtab, Qt::ShiftModifier, "dialogCancel"},
              {Qt::Key_Backtab, Qt::ShiftModifier, "dialogConfirm"},
              {Qt::Key_Backtab, Qt::ShiftModifier, "dialogCancel"}}) {
            QTest::keyClick(window.get(), key, modifiers);
            QVERIFY2(waitUntil([&, expected = expected] { return focusIs(expected); }), expected);
            QVERIFY(ticksAsChosen());
        }
        // Space on 取消: closed, nothing sent.
        QTest::keyClick(window.get(), Qt::Key_Space);
        waitClosed();
        QVERIFY(ticksAsChosen());
        QCOMPARE(m_world->service.requestsTo(deletePath), 0);
        QVERIFY(state->deleteMode());

        // Escape: closed, nothing sent.
        openByClick();
        QVERIFY(waitUntil([&] { return focusIs("dialogCancel"); }));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        waitClosed();
        QVERIFY(ticksAsChosen());
        QCOMPARE(m_world->service.requestsTo(deletePath), 0);

        // Tab to 确定删除 and Space: exactly the two ticked ids are sent.
        openByClick();
        QVERIFY(waitUntil([&] { return focusIs("dialogCancel"); }));
        QTest::keyClick(window.get(), Qt::Key_Tab);
        QVERIFY(waitUntil([&] { return focusIs("dialogConfirm"); }));
        QVERIFY(ticksAsChosen());
        QTest::keyClick(window.get(), Qt::Key_Space);
        QVERIFY(waitUntil([&] { return m_world->service.requestsTo(deletePath) == 1; }));
        waitClosed();
        std::vector<std::int64_t> sent = m_world->service.lastBodyTo(deletePath)["caseIds"].get<std::vector<std::int64_t>>();
        std::sort(sent.begin(), sent.end());
        QCOMPARE(sent, (std::vector<std::int64_t>{22, 24}));
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 8; }));
        // A pause kept on purpose: no second delete request may follow.
        QTest::qWait(300);
        QCOMPARE(m_world->service.requestsTo(deletePath), 1);
    }

    // The page at 1060 × 768, its place in a 1280 × 768 window beside the
    // rail. 27 Liu Ren cases wheeled to their end, then a new query: a search
    // shows its matches from the first row, a search that matches nothing
    // shows "暂无数据～", and a chip tap from the end shows its first row
    // and asks for page 1 only; nothing is printed on the way. Screenshots
    // of the search from the end in both themes.
    void newQueryShowsItsFirstRow_data() { themeRows(); }
    void newQueryShowsItsFirstRow()
    {
        const QString theme = applyTheme();
        PrintedLines printed;
        auto window = loggedInLibrary();
        QVERIFY(window);
        State* state = stateOf(window.get());
        QQuickItem* root = window->contentItem();
        QQuickItem* list = findNamed(root, "caseList");
        QVERIFY(list);
        const QString listPath = QStringLiteral("/tessorCase/getTessorCaseList");
        const auto pagesAskedSince = [&](qsizetype from) {
            QList<int> pages;
            const auto& requests = m_world->service.requests();
            for (qsizetype i = from; i < requests.size(); ++i)
                if (requests[i].path.endsWith(listPath))
                    pages.append(requests[i].json()["pageNo"].get<int>());
            return pages;
        };
        Wheel wheel(list);
        const auto firstRowAtTop = [&] { return wholeAtTop(list, findNamed(root, "caseTile0")); };
        const auto tileOf = [&](int row) { return findNamed(root, QStringLiteral("caseTile%1").arg(row)); };
        const auto wheelToTheEnd = [&] {
            for (int notch = 0; notch < 120 && state->footerState() != State::NoMore; ++notch)
                wheel.turn(-120);
            QVERIFY(waitUntil([&] { return state->footerState() == State::NoMore; }));
            QCOMPARE(state->cases()->rowCount(), 27);
            QVERIFY(!firstRowAtTop());
        };

        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), liuRenPage("LR", 1)));
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), liuRenPage("LR", 2)));
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), liuRenPage("LR", 3)));
        state->onTabChanged(0);
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 10; }));
        wheelToTheEnd();

        // A search from the end: its 8 matches from the first.
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), liuRenPage("LR-2", 1)));
        QQuickItem* search = findNamed(root, "searchField");
        click(window.get(), search);
        type(window.get(), "LR-2");
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 8; }));
        QVERIFY(waitUntil(firstRowAtTop));
        QVERIFY(showsText(tileOf(0), QStringLiteral("LR-27")));
        // A pause kept on purpose: nothing may scroll the list away from its top.
        QTest::qWait(300);
        QVERIFY(firstRowAtTop());
        shoot(window.get(), "library-search-from-end-" + theme);

        // A search that matches nothing: the empty text.
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), liuRenPage("LR-9", 1)));
        click(window.get(), search);
        QTest::keyClick(window.get(), Qt::Key_Backspace);
        QTest::keyClick(window.get(), Qt::Key_Backspace);
        type(window.get(), "-9");
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 0; }));
        QVERIFY(waitUntil([&] { return shown(findNamed(root, "emptyText")); }));

        // All again, to the end, then a chip tap: its first row, page 1 only.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(window.get(), Qt::Key_Backspace);
        for (int pageNo = 1; pageNo <= 3; ++pageNo)
            m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), liuRenPage("LR", pageNo)));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 10; }));
        wheelToTheEnd();
        QQuickItem* chip = chipNamed(window.get(), QStringLiteral("六壬"));
        QVERIFY(chip);
        const auto before = m_world->service.requests().size();
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), liuRenPage("LR", 1)));
        click(window.get(), chip);
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 10; }));
        QVERIFY(waitUntil(firstRowAtTop));
        QVERIFY(showsText(tileOf(0), QStringLiteral("LR-27")));
        // A pause kept on purpose: nothing may scroll the list away, nor ask another page.
        QTest::qWait(500);
        QVERIFY(firstRowAtTop());
        QCOMPARE(pagesAskedSince(before), (QList<int>{1}));
        QVERIFY2(printed.lines().isEmpty(), qPrintable(printed.lines().join('\n')));
    }

    // A new query from the end of a long list, by keys alone: the list is
    // entered again at its first row, scrolled to the top, so the rows the
    // keys tick are the rows the user sees; 确定删除 asks to delete those,
    // and after the delete the top row stands whole at the top.
    void searchFromTheEndEntersTheListAtItsTop()
    {
        // With the window's keeper of the focus, as the application has it.
        auto window = loggedInLibrary(QStringLiteral("FocusKeeper {}\n"));
        QVERIFY(window);
        State* state = stateOf(window.get());
        QQuickItem* root = window->contentItem();
        QQuickItem* list = findNamed(root, "caseList");
        QVERIFY(list);
        const auto focusIn = [&](const QString& name) { return focusInNamed(window.get(), name); };
        const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(window.get(), k, modifiers);
        };
        const auto firstRowAtTop = [&] { return wholeAtTop(list, findNamed(root, "caseTile0")); };
        for (int pageNo = 1; pageNo <= 3; ++pageNo)
            m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), notesNewestFirst("N", pageNo)));
        state->onTabChanged(0);
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 10; }));
        QVERIFY(waitUntil([&] { return findNamed(root, "caseTile0") != nullptr; }, 10000));
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));

        // Into the list and down to its end: pages 2 and 3 load.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(window->width() / 2, 24));
        for (int i = 0; i < 6 && !focusIn("caseRow0"); ++i)
            key(Qt::Key_Tab);
        QVERIFY(waitUntil([&] { return focusIn("caseRow0"); }));
        // As a hasty hand presses them, while the pages come in.
        for (int i = 0; i < 30; ++i)
            key(Qt::Key_Down);
        for (int i = 0; i < 40 && !focusIn("caseRow27"); ++i) {
            // The next page comes in once the marked row reaches the end.
            (void)waitUntil([&] { return state->footerState() != State::Running; });
            QVERIFY(ovantu::testsupport::waitSettled(window.get()));
            key(Qt::Key_Down);
        }
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 28 && focusIn("caseRow27"); }));

        // Back to the search: N-1 shows N-19 … N-10.
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(waitUntil([&] { return focusIn("searchField"); }));
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), notesNewestFirst("N-1", 1)));
        type(window.get(), "N-1");
        key(Qt::Key_Return);
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 10; }));
        QVERIFY(waitUntil([&] { return showsText(findNamed(root, "caseTile0"), QStringLiteral("N-19")); }));
        QVERIFY(waitUntil([&] { return firstRowAtTop(); }));

        // Delete mode by keys, then into the list: the first row's tick has
        // the mark, the first row in view at the top.
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(waitUntil([&] { return focusIn("deleteModeAction"); }));
        key(Qt::Key_Space);
        QVERIFY(waitUntil([&] { return state->deleteMode() && focusIn("confirmDeleteAction"); }));
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Tab);
        QVERIFY(waitUntil([&] { return focusIn("caseList"); }));
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));
        QVERIFY(focusIn("caseRow0"));
        QVERIFY(firstRowAtTop());
        key(Qt::Key_Space);
        key(Qt::Key_Down);
        key(Qt::Key_Space);
        QVERIFY(waitUntil([&] { return state->ticked().size() == 2; }));
        QCOMPARE(state->ticked(), (QSet<qint64>{19, 18}));

        // 确定删除 by keys: the question asks to delete the two rows in sight.
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(waitUntil([&] { return focusIn("confirmDeleteAction"); }));
        key(Qt::Key_Return);
        QVERIFY(waitUntil([&] { return focusIn("dialogCancel"); }));
        key(Qt::Key_Tab);
        QVERIFY(waitUntil([&] { return focusIn("dialogConfirm"); }));
        key(Qt::Key_Return);
        const QString deletePath = QStringLiteral("/tessorCase/deleteTessorCaseBatch");
        QVERIFY(waitUntil([&] { return m_world->service.requestsTo(deletePath) == 1; }));
        QCOMPARE(m_world->service.lastBodyTo(deletePath)["caseIds"].dump(), std::string("[18,19]"));
        QVERIFY(waitUntil([&] { return !state->deleteMode() && state->cases()->rowCount() == 8; }));
        QVERIFY(waitUntil([&] { return showsText(findNamed(root, "caseTile0"), QStringLiteral("N-17")); }));
        QVERIFY(waitUntil([&] { return firstRowAtTop(); }));
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));
        QVERIFY(firstRowAtTop());
    }

    // Opened from the keyboard, the delete question gives the focus back to
    // 确定删除 when it closes, and the focus stays on that button (删除案例
    // again) once the cases are deleted; Enter presses the focused button.
    void deleteDialogGivesTheFocusBack()
    {
        auto window = libraryWithCases();
        QVERIFY(window);
        State* state = stateOf(window.get());
        QObject* dialog = window->findChild<QObject*>("deleteDialog");
        QVERIFY(dialog);
        const auto focusNamed = [&](const QString& name) {
            QQuickItem* f = window->activeFocusItem();
            return f && f->objectName() == name && f->property("visualFocus").toBool();
        };
        const auto key = [&](Qt::Key k, const QString& expected, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(window.get(), k, modifiers);
            return waitUntil([&] { return focusNamed(expected); });
        };
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(window->width() / 2, 24));
        QVERIFY(key(Qt::Key_Tab, "newNoteAction"));
        QVERIFY(key(Qt::Key_Tab, "exportAction"));
        QVERIFY(key(Qt::Key_Tab, "deleteModeAction"));
        QVERIFY(key(Qt::Key_Return, "confirmDeleteAction"));
        QVERIFY(state->deleteMode());
        QVERIFY(key(Qt::Key_Tab, "cancelDeleteAction"));
        QTest::keyClick(window.get(), Qt::Key_Tab); // the search
        QTest::keyClick(window.get(), Qt::Key_Tab); // the chips
        QTest::keyClick(window.get(), Qt::Key_Tab); // the list, on its first row's tick
        QTest::keyClick(window.get(), Qt::Key_Space);
        QVERIFY(waitUntil([&] { return state->ticked() == QSet<qint64>{1}; }));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(waitUntil([&] { return focusNamed("confirmDeleteAction"); }));

        QVERIFY(key(Qt::Key_Return, "dialogCancel"));
        QVERIFY(dialog->property("visible").toBool());
        QVERIFY(key(Qt::Key_Escape, "confirmDeleteAction"));
        QVERIFY(waitUntil([&] { return !dialog->property("visible").toBool(); }));
        QVERIFY(key(Qt::Key_Return, "dialogCancel"));
        QVERIFY(key(Qt::Key_Tab, "dialogConfirm"));
        QTest::keyClick(window.get(), Qt::Key_Return);
        const QString deletePath = QStringLiteral("/tessorCase/deleteTessorCaseBatch");
        QVERIFY(waitUntil([&] { return m_world->service.requestsTo(deletePath) == 1; }));
        QCOMPARE(m_world->service.lastBodyTo(deletePath)["caseIds"].dump(), std::string("[1]"));
        QVERIFY(waitUntil([&] { return !state->deleteMode() && !dialog->property("visible").toBool(); }));
        QVERIFY(waitUntil([&] { return focusNamed("deleteModeAction"); }));
    }

    // A first page that does not fill the view leaves the wheel nothing to
    // turn: the next page is asked for at once, and the list is shown from
    // its first row; a page that fills it is the only one asked (above).
    void shortFirstPageAsksForTheNext()
    {
        auto window = loggedInLibrary();
        QVERIFY(window);
        State* state = stateOf(window.get());
        QQuickItem* root = window->contentItem();
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), notesPage(1, 1, 10, 15)));
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), notesPage(2, 11, 5, 15)));
        QQuickItem* chip = chipNamed(window.get(), QStringLiteral("笔记"));
        click(window.get(), chip);
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 15; }));
        const QString listPath = QStringLiteral("/tessorCase/getTessorCaseList");
        QCOMPARE(m_world->service.requestsTo(listPath), 2);
        QCOMPARE(m_world->service.lastBodyTo(listPath)["pageNo"].get<int>(), 2);
        QQuickItem* list = findNamed(root, "caseList");
        QQuickItem* first = findNamed(root, "caseTile0");
        QVERIFY(waitUntil([&] { return qAbs(first->mapToItem(list, QPointF(0, 0)).y()) < 0.5; }));
    }

    // A drag down past the top on the list itself refreshes it.
    void pullDownOnTheList()
    {
        auto window = libraryWithCases();
        QVERIFY(window);
        State* state = stateOf(window.get());
        QQuickItem* list = findNamed(window->contentItem(), "caseList");
        const auto sent = m_world->service.requests().size();
        const QPoint start = list->mapToScene(QPointF(list->width() / 2, 40)).toPoint();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, start);
        bool armed = false;
        for (int dy = 10; dy <= 300; dy += 10) {
            QTest::mouseMove(window.get(), start + QPoint(0, dy), 10);
            armed = armed || state->headerState() == State::Armed;
        }
        QVERIFY(armed);
        QVERIFY(shown(findNamed(window->contentItem(), "refreshHeader")));
        QCOMPARE(findNamed(window->contentItem(), "headerText")->property("text").toString(), QStringLiteral("释放开始"));
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), mixedPage()));
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, start + QPoint(0, 300), 10);
        QCOMPARE(state->headerState(), int(State::Running));
        QVERIFY(m_world->service.waitForRequests(static_cast<int>(sent) + 1));
        QCOMPARE(m_world->service.last().json()["pageNo"].get<int>(), 1);
        QVERIFY(waitUntil([&] { return state->headerState() == State::Succeeded; }));
        shoot(window.get(), "library-refreshed");
    }

    // 25 notes under 笔记, the list turned by the mouse wheel alone: each
    // time it comes to its end it asks once for the next page (2, then 3),
    // and once all 25 are in it shows "没有更多" below the last and asks for
    // no page 4. Light and dark.
    void wheelPagesToTheEnd_data() { themeRows(); }
    void wheelPagesToTheEnd()
    {
        const QString theme = applyTheme();
        auto window = loggedInLibrary();
        QVERIFY(window);
        State* state = stateOf(window.get());
        QQuickItem* root = window->contentItem();
        for (const auto& [pageNo, first, count] : {std::tuple{1, 1, 10}, {2, 11, 10}, {3, 21, 5}})
            m_world->service.enqueue(
                FakeReply::envelope(200, QStringLiteral("ok"), notesPage(pageNo, first, count, 25)));
        QQuickItem* chip = chipNamed(window.get(), QStringLiteral("笔记"));
        click(window.get(), chip);
        QVERIFY(waitUntil([&] { return state->cases()->rowCount() == 10; }));

        QQuickItem* list = findNamed(root, "caseList");
        QVERIFY(list);
        const auto pagesAsked = [&] {
            QList<int> pages;
            for (const RecordedRequest& r : m_world->service.requests())
                if (r.path.endsWith(QStringLiteral("getTessorCaseList")))
                    pages.append(r.json()["pageNo"].get<int>());
            return pages;
        };
        QQuickItem* footer = findNamed(root, "loadFooter");
        QQuickItem* lastTile = nullptr;
        const auto inSight = [&](QQuickItem* item) {
            const QRectF r = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
            return shown(item) && r.top() >= -0.5 && r.bottom() <= list->height() + 0.5;
        };
        Wheel wheel(list);
        const auto turn = [&](int angle) { wheel.turn(angle); };
        for (int notch = 0; notch < 120; ++notch) {
            lastTile = findNamed(root, "caseTile24");
            if (state->footerState() == State::NoMore && lastTile && inSight(lastTile) && inSight(footer))
                break;
            turn(-120);
        }
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));
        QCOMPARE(state->cases()->rowCount(), 25);
        QVERIFY(lastTile && inSight(lastTile));
        QVERIFY(showsText(lastTile, QStringLiteral("笔记25")));
        QVERIFY(inSight(footer));
        QCOMPARE(findNamed(root, "footerText")->property("text").toString(), QStringLiteral("没有更多"));
        QCOMPARE(pagesAsked(), (QList<int>{1, 2, 3}));
        QCOMPARE(m_world->service.lastBodyTo(QStringLiteral("/tessorCase/getTessorCaseList"))["dataType"].get<int>(), 0);
        shoot(window.get(), "library-wheel-end-" + theme);

        // Turned on at the end, the wheel asks for nothing more; nor does
        // the way back up.
        for (int notch = 0; notch < 5; ++notch) {
            turn(notch < 3 ? -120 : 120);
        }
        // A pause kept on purpose: the way back up asks no further page.
        QTest::qWait(300);
        QCOMPARE(pagesAsked(), (QList<int>{1, 2, 3}));
    }

    // The scroll bar dragged to its end asks for the next page too.
    void scrollBarPagesAtTheEnd()
    {
        auto window = notesUnderTheBar(12);
        QVERIFY(window);
        QQuickItem* root = window->contentItem();
        QQuickItem* bar = findNamed(root, "scrollBar");
        QVERIFY(bar && bar->isVisible());
        const QPoint top = bar->mapToScene(QPointF(bar->width() / 2, 10)).toPoint();
        const QPoint bottom = bar->mapToScene(QPointF(bar->width() / 2, bar->height() - 2)).toPoint();
        const auto sent = m_world->service.requestsTo(QStringLiteral("/tessorCase/getTessorCaseList"));
        QTest::mousePress(window.get(), Qt::LeftButton, {}, top);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window.get(), top + (bottom - top) * step / 10, 10);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, bottom, 10);
        QVERIFY(waitUntil([&] { return m_world->service.requestsTo(QStringLiteral("/tessorCase/getTessorCaseList")) == sent + 1; }));
        QCOMPARE(m_world->service.lastBodyTo(QStringLiteral("/tessorCase/getTessorCaseList"))["pageNo"].get<int>(), 2);
        // A pause kept on purpose: no second request for the same page.
        QTest::qWait(300);
        QCOMPARE(m_world->service.requestsTo(QStringLiteral("/tessorCase/getTessorCaseList")), sent + 1);
    }

    // The standing bar lies beside the rows, over none of them: a press in
    // the right 6 px of each tile's card in sight, beside the bar, opens its
    // case.
    void rowsStandBesideTheBar()
    {
        auto window = notesUnderTheBar(10);
        QVERIFY(window);
        QQuickItem* root = window->contentItem();
        QQuickItem* bar = findNamed(root, "scrollBar");
        QQuickItem* list = findNamed(root, "caseList");
        QVERIFY(bar && bar->isVisible() && list);
        const qreal barLeft = bar->mapToScene(QPointF(0, 0)).x();
        int pressed = 0;
        for (int row = 0; row < 10; ++row) {
            QQuickItem* tile = findNamed(root, QStringLiteral("caseTile%1").arg(row));
            if (!shown(tile))
                continue;
            const QRectF box = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
            const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
            if (box.top() < view.top() || box.bottom() > view.bottom())
                continue;
            QVERIFY2(box.right() <= barLeft + 0.5, qPrintable(QStringLiteral("tile %1 ends at %2, under the bar at %3")
                                                                  .arg(row).arg(box.right()).arg(barLeft)));
            // The tile's card, inset in its row: its last 6 px.
            QQuickItem* card = tile->childItems().value(0);
            QVERIFY(card);
            const QRectF drawn = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPointF(drawn.right() - 3, drawn.center().y()).toPoint());
            QVERIFY(waitUntil([&] { return sharedController<Navigator>()->currentPath() == u"/biji_detail/biji_detail"; }));
            QCOMPARE(sharedController<Navigator>()->currentArguments().value("index").toInt(), row);
            sharedController<Navigator>()->pop();
            ++pressed;
        }
        QVERIFY(pressed >= 3);
        shoot(window.get(), "library-bar-beside-rows");
    }

    // The selected chip tapped again brings the list back to its top.
    void selectedChipScrollsToTheTop()
    {
        auto window = libraryWithCases();
        QVERIFY(window);
        window->resize(1060, 400);
        QQuickItem* list = findNamed(window->contentItem(), "caseList");
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));
        QVERIFY(list->property("contentHeight").toReal() > list->height());
        list->setProperty("contentY", list->property("originY").toReal() + 150);
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), mixedPage()));
        click(window.get(), findNamed(window->contentItem(), "chip0"));
        QVERIFY(waitUntil([&] {
            return qAbs(list->property("contentY").toReal() - list->property("originY").toReal()) < 0.5;
        }, 10000));
    }

    void loggedOutAndEmpty_data() { themeRows(); }
    void loggedOutAndEmpty()
    {
        const QString theme = applyTheme();
        auto window = show("CaseLibraryPage { anchors.fill: parent }");
        QVERIFY(window);
        QQuickItem* root = window->contentItem();
        // Logged out: the body is only 登录/注册; the app bar stays.
        QVERIFY(shown(findNamed(root, "loginButton")));
        QVERIFY(!shown(findNamed(root, "libraryBody")));
        for (const char* action : {"newNoteAction", "exportAction", "deleteModeAction"})
            QVERIFY2(shown(findNamed(root, action)), action);
        shoot(window.get(), "library-logged-out-" + theme);
        click(window.get(), findNamed(root, "loginButton"));
        QCOMPARE(sharedController<Navigator>()->currentPath(), QStringLiteral("/login/login"));
        sharedController<Navigator>()->pop();

        sharedController<UserSessionController>()->saveToken(QStringLiteral("tok"));
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));
        QVERIFY(!shown(findNamed(root, "loginButton")));
        QVERIFY(shown(findNamed(root, "libraryBody")));
        QVERIFY(shown(findNamed(root, "emptyText")));
        QCOMPARE(findNamed(root, "emptyText")->property("text").toString(), QStringLiteral("暂无数据～"));
        shoot(window.get(), "library-empty-" + theme);
        checkReadable(window.get());

        click(window.get(), findNamed(root, "newNoteAction"));
        QCOMPARE(sharedController<Navigator>()->currentPath(), QStringLiteral("/biji_detail/biji_detail"));
        QVERIFY(sharedController<Navigator>()->currentArguments().isEmpty());
    }

    // In the note's 标题 and 内容, Tab and Shift+Tab move to the next and
    // the previous control and type nothing; Enter stays a new line; what
    // 保存 sends holds no tab.
    void noteFieldsPassTabOn()
    {
        auto window = show("BijiDetailPage { objectName: 'page'; anchors.fill: parent }");
        QVERIFY(window);
        QQuickItem* root = window->contentItem();
        auto* state = qvariant_cast<BijiDetailPageState*>(findNamed(root, "page")->property("pageState"));
        QVERIFY(state);
        QQuickItem* title = findNamed(root, "titleFieldArea");
        QQuickItem* content = findNamed(root, "contentFieldArea");
        QVERIFY(title && content);
        const auto focusOn = [&](QQuickItem* item) { return window->activeFocusItem() == item; };

        click(window.get(), title);
        QVERIFY(waitUntil([&] { return focusOn(title); }));
        type(window.get(), "abc");
        QTest::keyClick(window.get(), Qt::Key_Return);
        type(window.get(), "x");
        QTest::keyClick(window.get(), Qt::Key_Tab);
        QVERIFY(waitUntil([&] { return focusOn(content); }));
        type(window.get(), "def");
        QTest::keyClick(window.get(), Qt::Key_Enter, Qt::KeypadModifier);
        type(window.get(), "g");
        QTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(waitUntil([&] { return focusOn(title); }));
        QTest::keyClick(window.get(), Qt::Key_Tab);
        QVERIFY(waitUntil([&] { return focusOn(content); }));
        QTest::keyClick(window.get(), Qt::Key_Tab);
        QVERIFY(waitUntil([&] { return window->activeFocusItem() && !focusOn(content) && !focusOn(title); }));
        QCOMPARE(state->title(), QStringLiteral("abc\nx"));
        QCOMPARE(state->content(), QStringLiteral("def\ng"));

        click(window.get(), findNamed(root, "saveButton"));
        const QString insertPath = QStringLiteral("/tessorCase/insertTessorCase");
        QVERIFY(waitUntil([&] { return m_world->service.requestsTo(insertPath) == 1; }));
        const Json sent = m_world->service.lastBodyTo(insertPath);
        QCOMPARE(sent["wenShi"].get<std::string>(), std::string("abc\nx"));
        QCOMPARE(sent["duanYu"].get<std::string>(), std::string("def\ng"));
    }

    // The library by keyboard: Tab goes 新建笔记, 导出案例, 删除案例, the
    // search, the chips (one stop, Left and Right inside, Enter taps), the
    // list (one stop, Up and Down inside, Enter opens the marked case), and
    // back to 新建笔记; the mark shows on the chip and on the row that has
    // the keys. In delete mode Space ticks the marked row and Left moves the
    // mark to its tile.
    // Tab enters the chips at the chosen one, and so does Shift+Tab from
    // the list: with 梅花 chosen, neither marks another chip.
    void chipsEnterAtTheChosenChip()
    {
        // The click on the chip gives it the focus; the click on the app
        // bar's middle lets it go, as the application's keeper does.
        auto window = libraryWithCases(QStringLiteral("FocusKeeper {}\n"));
        QVERIFY(window);
        State* state = stateOf(window.get());
        QQuickItem* chip = chipNamed(window.get(), QStringLiteral("梅花"));
        QVERIFY(chip);
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), mixedPage()));
        click(window.get(), chip);
        QVERIFY(waitUntil([&] {
            for (const QVariant& tab : state->tabs()) {
                const QVariantMap t = tab.toMap();
                if (t.value("showName") == QStringLiteral("梅花"))
                    return t.value("isSelected").toBool();
            }
            return false;
        }));
        const auto focusIn = [&](const QQuickItem* item) {
            return item->isAncestorOf(window->activeFocusItem());
        };
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(window->width() / 2, 24));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(window.get(), Qt::Key_Tab);
        QVERIFY2(waitUntil([&] { return focusIn(chip); }),
                 qPrintable(window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString()));
        QTest::keyClick(window.get(), Qt::Key_Tab);
        QVERIFY(waitUntil([&] { return !focusIn(chip); }));
        QTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(waitUntil([&] { return focusIn(chip); }));
    }

    void libraryByKeyboard_data() { themeRows(); }
    void libraryByKeyboard()
    {
        const QString theme = applyTheme();
        auto window = libraryWithCases();
        QVERIFY(window);
        State* state = stateOf(window.get());
        QQuickItem* root = window->contentItem();
        const auto focusIn = [&](const QString& name) { return focusInNamed(window.get(), name); };
        const auto tab = [&](const QString& expected) {
            QTest::keyClick(window.get(), Qt::Key_Tab);
            return waitUntil([&] { return focusIn(expected); });
        };
        // The window's pixels over `item` and a rim of 4 around it.
        const auto around = [&](QQuickItem* item) {
            const QRect r = item->mapRectToScene(QRectF(-4, -4, item->width() + 8, item->height() + 8)).toAlignedRect();
            return window->grabWindow().copy(r);
        };
        const auto listPath = QStringLiteral("/tessorCase/getTessorCaseList");

        // A click on the app bar's empty middle leaves nothing with the keys.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(window->width() / 2, 24));
        for (const char* stop : {"newNoteAction", "exportAction", "deleteModeAction", "searchField", "chipRow"})
            QVERIFY2(tab(QString::fromLatin1(stop)), stop);
        QQuickItem* chip1 = findNamed(root, "chip1");
        const QImage chip1Plain = around(chip1);
        QTest::keyClick(window.get(), Qt::Key_Right);
        QVERIFY(waitUntil([&] { return focusIn("chip1"); }));
        QVERIFY(waitUntil([&] { return around(chip1) != chip1Plain; })); // the mark
        shoot(window.get(), "library-key-chip-" + theme);
        const auto asked = m_world->service.requestsTo(listPath);
        m_world->service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), mixedPage()));
        // The rows held already are replaced by the answer: the list is
        // entered at its top once it has come.
        QSignalSpy replaced(state, &State::firstPageShown);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return m_world->service.requestsTo(listPath) == asked + 1; }));
        QCOMPARE(m_world->service.lastBodyTo(listPath)["dataType"].get<int>(), 2); // 六壬
        QVERIFY(state->tabs().at(1).toMap().value("isSelected").toBool());
        QVERIFY(waitUntil([&] { return replaced.count() == 1 && state->cases()->rowCount() == 6; }));

        QQuickItem* tile1 = findNamed(root, "caseTile1");
        const QImage tile1Plain = around(tile1);
        QVERIFY(tab("caseRow0"));
        QTest::keyClick(window.get(), Qt::Key_Down);
        QVERIFY(waitUntil([&] { return focusIn("caseRow1"); }));
        QVERIFY(waitUntil([&] { return around(tile1) != tile1Plain; }));
        shoot(window.get(), "library-key-row-" + theme);
        QTest::keyClick(window.get(), Qt::Key_Down);
        QVERIFY(waitUntil([&] { return focusIn("caseRow2"); }));
        QVERIFY(waitUntil([&] { return around(tile1) == tile1Plain; })); // the mark moved on
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(sharedController<Navigator>()->currentPath(), QStringLiteral("/qimen/detail"));
        QCOMPARE(sharedController<Navigator>()->currentArguments().value("id").toLongLong(), 3);
        sharedController<Navigator>()->pop();
        QVERIFY(tab("newNoteAction")); // round to the first stop

        // Delete mode from the keyboard: the focus goes on to 确定删除, which
        // takes 删除案例's place; in the list the marked row's tick by Space,
        // its tile by Left.
        QTest::keyClick(window.get(), Qt::Key_Tab);
        QVERIFY(tab("deleteModeAction"));
        QTest::keyClick(window.get(), Qt::Key_Space);
        QVERIFY(waitUntil([&] { return state->deleteMode() && focusIn("confirmDeleteAction"); }));
        // The list is entered at its current row, the one opened last.
        for (const char* stop : {"cancelDeleteAction", "searchField", "chipRow", "caseRow2"})
            QVERIFY2(tab(QString::fromLatin1(stop)), stop);
        QTest::keyClick(window.get(), Qt::Key_Up);
        QTest::keyClick(window.get(), Qt::Key_Up);
        QVERIFY(waitUntil([&] { return focusIn("caseRow0"); }));
        QTest::keyClick(window.get(), Qt::Key_Down);
        QTest::keyClick(window.get(), Qt::Key_Down);
        QVERIFY(waitUntil([&] { return focusIn("caseRow2"); }));
        QQuickItem* tick2 = findNamed(root, "tick2");
        QVERIFY(waitUntil([&] { return around(tick2) != around(findNamed(root, "tick1")); })); // the mark
        shoot(window.get(), "library-key-tick-" + theme);
        QTest::keyClick(window.get(), Qt::Key_Space);
        QVERIFY(waitUntil([&] { return state->ticked() == QSet<qint64>{3}; }));
        QVERIFY(waitUntil([&] { return tick2->property("checked").toBool(); }));
        QTest::keyClick(window.get(), Qt::Key_Space);
        QVERIFY(waitUntil([&] { return state->ticked().isEmpty(); }));
        QTest::keyClick(window.get(), Qt::Key_Left);
        QTest::keyClick(window.get(), Qt::Key_Space);
        QCOMPARE(sharedController<Navigator>()->currentPath(), QStringLiteral("/qimen/detail"));
        QVERIFY(state->ticked().isEmpty());
    }

    // The note editor and the export page by Tab and Shift+Tab from a click
    // on empty space: every control in reading order, round to the first,
    // each showing the focus mark; in both themes.
    void editorAndExportByTab_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("stops");
        QTest::addColumn<bool>("dark");
        const QStringList editor{"backButton", "saveButton", "titleFieldArea", "contentFieldArea"};
        const QStringList exports{"backButton", "export1", "export2", "export4"};
        for (const bool dark : {false, true}) {
            const char* theme = dark ? "dark" : "light";
            QTest::addRow("editor-%s", theme) << "BijiDetailPage" << editor << dark;
            QTest::addRow("export-%s", theme) << "CaseExportPage" << exports << dark;
        }
    }
    void editorAndExportByTab()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, stops);
        QFETCH(bool, dark);
        sharedController<AppTheme>()->setDark(dark);
        auto window = show(page + " { anchors.fill: parent }");
        QVERIFY(window);
        QQuickItem* root = window->contentItem();
        // Empty space: below the last control, in the middle.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(window->width() / 2, window->height() - 20));
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));
        const QImage plain = window->grabWindow();
        const auto markShown = [&](QQuickItem* item) {
            const QRect r = item->mapRectToScene(QRectF(-4, -4, item->width() + 8, item->height() + 8)).toAlignedRect();
            return window->grabWindow().copy(r) != plain.copy(r);
        };
        const auto walk = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QStringList& order) {
            for (const QString& name : order) {
                QTest::keyClick(window.get(), key, modifiers);
                QVERIFY2(waitUntil([&] {
                    return window->activeFocusItem() && window->activeFocusItem()->objectName() == name;
                }), qPrintable(name));
                QVERIFY2(waitUntil([&] { return markShown(findNamed(root, name)); }), qPrintable(name));
            }
        };
        walk(Qt::Key_Tab, Qt::NoModifier, stops + QStringList{stops.first()});
        shoot(window.get(), page + "-tab-" + (dark ? "dark" : "light"));
        QStringList back(stops.rbegin(), stops.rend());
        walk(Qt::Key_Backtab, Qt::ShiftModifier, back);
    }

    // The table of the library's pages for the Tab walk: from a click on
    // empty space Tab reaches every control a click can use (the chips and
    // the list as one stop each) with the focus mark, readable, and comes
    // back; Shift+Tab walks back. The window keeps the focus as the
    // application's does (FocusKeeper). (The delete question keeps the focus
    // inside while open: its own test walks it.)
    void tabWalksTheLibraryPages_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QPoint>("emptySpot");
        QTest::addColumn<bool>("dark");
        for (const bool dark : {false, true}) {
            const char* theme = dark ? "dark" : "light";
            QTest::addRow("library %s", theme) << "library" << QPoint(530, 24) << dark;
            QTest::addRow("library delete mode %s", theme) << "delete" << QPoint(530, 24) << dark;
            QTest::addRow("library empty %s", theme) << "empty" << QPoint(530, 24) << dark;
            QTest::addRow("library logged out %s", theme) << "loggedOut" << QPoint(530, 24) << dark;
            QTest::addRow("note editor %s", theme) << "editor" << QPoint(530, 700) << dark;
            QTest::addRow("note editor with a note %s", theme) << "note" << QPoint(530, 700) << dark;
            QTest::addRow("export %s", theme) << "export" << QPoint(530, 700) << dark;
        }
    }
    void tabWalksTheLibraryPages()
    {
        QFETCH(QString, setup);
        QFETCH(QPoint, emptySpot);
        QFETCH(bool, dark);
        sharedController<AppTheme>()->setDark(dark);
        std::unique_ptr<QQuickWindow> window;
        const QString keeper = QStringLiteral("FocusKeeper {}\n");
        if (setup == "library" || setup == "delete") {
            window = libraryWithCases(keeper);
            QVERIFY(window);
            if (setup == "delete") {
                click(window.get(), findNamed(window->contentItem(), "deleteModeAction"));
                QVERIFY(waitUntil([&] { return shown(findNamed(window->contentItem(), "tick0")); }));
            }
        } else if (setup == "empty") {
            window = loggedInLibrary(keeper);
        } else if (setup == "loggedOut") {
            window = show(keeper + "CaseLibraryPage { anchors.fill: parent }");
        } else if (setup == "editor" || setup == "note") {
            window = show(keeper + "BijiDetailPage { objectName: 'page'; anchors.fill: parent }");
            QVERIFY(window);
            if (setup == "note") {
                auto* state = qvariant_cast<BijiDetailPageState*>(
                    findNamed(window->contentItem(), "page")->property("pageState"));
                state->setTitle(QStringLiteral("读书笔记"));
                state->setContent(QStringLiteral("第一行。\n第二行。"));
            }
        } else {
            window = show(keeper + "CaseExportPage { anchors.fill: parent }");
        }
        QVERIFY(window);
        QVERIFY(ovantu::testsupport::waitSettled(window.get())); // views create their delegates at the next polish
        const testsupport::FocusWalkReport walk = testsupport::walkFocus(window.get(), emptySpot);
        QVERIFY2(walk.ok(), qPrintable(walk.describe()));
        QVERIFY(walk.stops.size() >= 2);
    }

    void editorAndExportPages_data() { themeRows(); }
    void editorAndExportPages()
    {
        const QString theme = applyTheme();
        {
            auto window = show("BijiDetailPage { objectName: 'page'; anchors.fill: parent }");
            QVERIFY(window);
            QQuickItem* page = findNamed(window->contentItem(), "page");
            auto* state = qvariant_cast<BijiDetailPageState*>(page->property("pageState"));
            QVERIFY(state);
            state->setTitle(QStringLiteral("读书笔记"));
            state->setContent(QStringLiteral("三传：初传为发用，中传为移易，末传为归计。\n第二行。"));
            shoot(window.get(), "editor-" + theme);
            checkReadable(window.get());
        }
        {
            auto window = show("CaseExportPage { anchors.fill: parent }");
            QVERIFY(window);
            shoot(window.get(), "export-" + theme);
        }
    }
};

QTEST_MAIN(LibraryPageGuiTest)
#include "library_page_gui.moc"
