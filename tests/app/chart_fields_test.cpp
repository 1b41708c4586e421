// The question and judgement fields of the six chart pages and the two fields
// of the note editor, driven as a user does through the real root page: a
// click focuses a field and typed keys appear in it, up to the page's limit;
// a stored case that arrives after the user typed shows its texts in the
// fields; the page state holds the kept text, 保存 sends it and, where the
// copy has a question line, 复制 copies it. In place too (on the rail, or in
// the module tab's comparison mode); on the pages with 重置 in place, 重置
// empties the fields the user typed into, and they take typing again.

#include "AppFixture.h"
#include "CasePageKinds.h"
#include "Deadline.h"
#include "FakeService.h"
#include "FocusWalk.h"
#include "QmlWarnings.h"
#include "QmlWindowTesting.h"
#include "VisualTree.h"

#include "frame/AppConfig.h"
#include "frame/SettingsController.h"
#include "frame/SessionSeam.h"
#include "service/ApiClient.h"
#include "service/UserSessionController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QWheelEvent>

#include <algorithm>

using namespace ovantu;
using ovantu::testing::visibleText;
using ovantu::testing::casePageKinds;
using ovantu::testing::FakeReply;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using ovantu::testing::freshRecord;
using ovantu::testing::storedCase;
using Json = nlohmann::ordered_json;
using ovantu::testsupport::deadline;

namespace {

struct FieldRow {
    const char* name;
    const char* route;
    const char* stateProperty;
    const char* kind;              // the row of casePageKinds(); null for the note editor
    const char* questionField;
    const char* questionProperty;
    int questionLimit;
    const char* judgementField;
    const char* judgementProperty;
    int judgementLimit;
    const char* saveButton;
    const char* copyButton;        // where the copy text has a 占问 line
    const char* copyPrefix;
};

const FieldRow kRows[] = {
    {"八字", "/bazi/detail", "chartState", "BaZi", "questionField", "question", 250, "judgementField", "judgement", 510,
     "saveButton", nullptr, nullptr},
    {"六壬", "/liuren/detail", "chartState", "LiuRen", "questionField", "questionText", 250, "notesField", "notesText",
     500, "saveButton", nullptr, nullptr},
    {"金口", "/jinkou/detail", "chartState", "JinKou", "questionField", "questionText", 250, "judgementField",
     "judgementText", 510, "saveButton", nullptr, nullptr},
    {"六爻", "/liuyao/detail", "state", "LiuYao", "questionField", "question", 250, "analysisField", "analysis", 500,
     "saveButton", nullptr, nullptr},
    {"梅花", "/meihua/detail", "chartState", "MeiHua", "questionField", "question", 250, "analysisField", "analysis",
     510, "saveButton", nullptr, nullptr},
    {"奇门", "/qimen/detail", "state", "QiMen", "questionField", "question", 250, "judgementField", "judgement", 500,
     "qimenSaveButton", "qimenCopyButton", "占问:"},
    {"笔记", "/biji_detail/biji_detail", "pageState", nullptr, "titleField", "title", 250, "contentField", "content",
     510, "saveButton", nullptr, nullptr},
};

const FieldRow& rowNamed(const QString& name)
{
    for (const FieldRow& row : kRows) {
        if (name == QString::fromUtf8(row.name))
            return row;
    }
    qFatal("no field row %s", qPrintable(name));
}

// The text editor at or below `item`.
QQuickItem* editorIn(QQuickItem* item)
{
    if (!item || item->inherits("QQuickTextEdit"))
        return item;
    for (QQuickItem* c : item->childItems()) {
        if (QQuickItem* found = editorIn(c))
            return found;
    }
    return nullptr;
}

// `n` Latin letters, a to z over and over.
QString letters(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'a' + i % 26);
    return s;
}

// Turns the mouse wheel over the page, as a user scrolls, until the item's
// centre is on screen.
void scrollIntoView(QQuickItem* item)
{
    QQuickWindow* window = item->window();
    for (int turn = 0; turn < 60; ++turn) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // Clear of a pinned bar at either edge.
        if (centre.y() > 80 && centre.y() < window->height() - 100)
            return;
        // Over the item's column, between the middle of the window and the
        // edge nearest to it (clear of a bottom bar or floating button).
        const QPointF at(centre.x(), std::clamp(centre.y(), window->height() * 0.3, window->height() * 0.7));
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, centre.y() <= 80 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setTimestamp(ulong(1000 + 100 * turn));
        QGuiApplication::sendEvent(window, &wheel);
        // kept on purpose: the pace of a hand between turns
        QTest::qWait(20);
    }
}

// Clicks the field's editor, selects what it holds and types `text` key by key.
void typeOver(QQuickItem* field, const QString& text)
{
    QQuickItem* editor = editorIn(field);
    QVERIFY(editor);
    scrollIntoView(field);
    click(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasActiveFocus(), deadline());
    QTest::keyClick(editor->window(), Qt::Key_A, Qt::ControlModifier);
    for (QChar c : text)
        QTest::keyClick(editor->window(), c.toLatin1());
}

// The stored case of the row's page as the service hands it back (a note
// has no chart record); null when the row names no known kind.
Json storedCaseOf(const FieldRow& r, qint64 id, const char* question, const char* judgement)
{
    if (!r.kind) {
        Json stored = storedCase(id, 0, question, judgement, Json::object());
        stored.erase("caseInfo");
        return stored;
    }
    for (const auto& kind : casePageKinds()) {
        if (QString::fromUtf8(kind.name) == QString::fromUtf8(r.kind))
            return storedCase(id, kind.dataType, question, judgement, freshRecord(kind));
    }
    return nullptr;
}

QString editorText(QQuickItem* field)
{
    QQuickItem* editor = editorIn(field);
    return editor ? editor->property("text").toString() : QStringLiteral("<no editor>");
}

} // namespace

class ChartFieldsTest : public QObject {
    Q_OBJECT

    FakeService service;
    std::unique_ptr<AppFixture> app;

    // The row's page pushed over the home shell of a fresh application; null
    // when it did not show.
    QQuickItem* pushRow(const FieldRow& r)
    {
        installModules();
        if (!app->start())
            return nullptr;
        app->navigator()->start(QStringLiteral("/home"));
        if (!app->settle()
            || !app->navigator()->pushNamed(QString::fromUtf8(r.route), {{"isNavigated", true}, {"id", 0}, {"index", 0}})
            || !app->settle())
            return nullptr;
        return app->topPage();
    }

    // The row's page pushed on a stored case whose texts are `question` and
    // `judgement` (the reply held back when `held`), over the home shell of
    // a fresh application with a user logged in, with its state and its two
    // fields; all null when it did not show.
    struct StoredPage {
        QQuickItem* page = nullptr;
        QObject* state = nullptr;
        QQuickItem* question = nullptr;
        QQuickItem* judgement = nullptr;
    };
    StoredPage openStoredCase(const FieldRow& r, const char* question, const char* judgement, bool held)
    {
        const qint64 caseId = 77;
        installModules();
        if (!app->start())
            return {};
        sharedController<UserSessionController>()->saveToken(QStringLiteral("t"));
        const Json stored = storedCaseOf(r, caseId, question, judgement);
        if (stored.is_null())
            return {};
        const QString fetchPath = QStringLiteral("/tessorCase/getTessorCaseById");
        service.setDefaultReply(fetchPath, FakeReply::envelope(200, QStringLiteral("操作成功"), stored));
        if (held)
            service.holdRepliesTo(fetchPath);
        app->navigator()->start(QStringLiteral("/home"));
        if (!app->settle()
            || !app->navigator()->pushNamed(QString::fromUtf8(r.route),
                                            {{"isNavigated", true}, {"id", caseId}, {"index", 0}})
            || !app->settle() || !app->topPage())
            return {};
        QQuickItem* page = app->topPage();
        return {page, page->property(r.stateProperty).value<QObject*>(),
                findItemByName(page, QString::fromUtf8(r.questionField)),
                findItemByName(page, QString::fromUtf8(r.judgementField))};
    }

    static void rows()
    {
        QTest::addColumn<QString>("row");
        for (const FieldRow& row : kRows)
            QTest::newRow(row.name) << QString::fromUtf8(row.name);
    }

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QVERIFY(service.start());
        qputenv("OVANTU_API_BASE_URL", service.baseUrl().toUtf8());
        AppConfig::reload();
        // A case's reply is held while the user types hundreds of keys, which
        // on a busy machine takes longer than the client's usual time-outs.
        ApiClient::setDefaultTimeouts(std::chrono::seconds(120), std::chrono::seconds(120), std::chrono::seconds(180));
    }

    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        // A script error or warning of the pages' QML fails the case.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^qrc:/")));
        app = std::make_unique<AppFixture>();
        service.clearRequests();
    }
    void cleanup() { app.reset(); }

    void storedCaseTypedTextSaveAndCopy_data() { rows(); }
    void storedCaseTypedTextSaveAndCopy()
    {
        QFETCH(QString, row);
        const FieldRow& r = rowNamed(row);
        // The case arrives only after the user has typed into the question.
        const QString fetchPath = QStringLiteral("/tessorCase/getTessorCaseById");
        const StoredPage opened = openStoredCase(r, "载入的问事", "载入的断语", true);
        QVERIFY(opened.question && opened.judgement && opened.state);
        QQuickItem* page = opened.page;
        QObject* state = opened.state;
        QQuickItem* question = opened.question;
        QQuickItem* judgement = opened.judgement;

        // Typed while the case is on its way: the field and the state keep
        // the first 250; then the case's texts replace them in the fields.
        // A stored note is for typing: what is typed while it loads waits
        // for it, and then acts on it (Ctrl+A takes the loaded 标题, the
        // letters replace it).
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(fetchPath), 1, deadline());
        typeOver(question, letters(r.questionLimit + 5));
        if (!r.kind) {
            QCOMPARE(editorText(question), QString());
            service.releaseHeld();
            QTRY_COMPARE_WITH_TIMEOUT(editorText(question), letters(r.questionLimit), deadline());
            QTRY_COMPARE_WITH_TIMEOUT(editorText(judgement), QStringLiteral("载入的断语"), deadline());
        } else {
            QCOMPARE(editorText(question), letters(r.questionLimit));
            QCOMPARE(state->property(r.questionProperty).toString(), letters(r.questionLimit));
            service.releaseHeld();
            QTRY_COMPARE_WITH_TIMEOUT(editorText(question), QStringLiteral("载入的问事"), deadline());
            QTRY_COMPARE_WITH_TIMEOUT(editorText(judgement), QStringLiteral("载入的断语"), deadline());
        }

        // Typed past the limit: the field and the state keep the first ones.
        typeOver(question, letters(r.questionLimit + 5));
        QCOMPARE(editorText(question), letters(r.questionLimit));
        QCOMPARE(state->property(r.questionProperty).toString(), letters(r.questionLimit));
        typeOver(judgement, letters(r.judgementLimit + 5));
        QCOMPARE(editorText(judgement), letters(r.judgementLimit));
        QCOMPARE(state->property(r.judgementProperty).toString(), letters(r.judgementLimit));
        QCOMPARE(editorText(question), letters(r.questionLimit));
        QVERIFY(app->saveScreenshot(QStringLiteral("chart-fields-%1.png").arg(QString::fromUtf8(r.kind ? r.kind : "note"))));

        // 保存 sends what the fields show.
        const int before = service.requestsTo(QStringLiteral("/tessorCase/updateTessorCase"));
        QQuickItem* save = findItemByName(page, QString::fromUtf8(r.saveButton));
        QVERIFY(save);
        scrollIntoView(save);
        click(save);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/tessorCase/updateTessorCase")), before + 1,
                                  deadline());
        const Json update = service.lastBodyTo(QStringLiteral("/tessorCase/updateTessorCase"));
        QCOMPARE(QString::fromStdString(update.value("wenShi", std::string())), letters(r.questionLimit));
        QCOMPARE(QString::fromStdString(update.value("duanYu", std::string())), letters(r.judgementLimit));

        if (r.copyButton) {
            QGuiApplication::clipboard()->clear();
            QQuickItem* copy = findItemByName(page, QString::fromUtf8(r.copyButton));
            QVERIFY(copy);
            scrollIntoView(copy);
            click(copy);
            QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().contains(QString::fromUtf8(r.copyPrefix)
                                                                      + letters(r.questionLimit) + u'\n'), deadline());
        }
    }

    // A reopened case (a stored note): each field with stored text that the
    // focus reaches by Tab (or holds as the page's entry) takes what is
    // typed after its text, and so does one reached again by Shift+Tab
    // though its caret was left at the start.
    void storedTextTakesTypingAtItsEnd_data() { rows(); }
    void storedTextTakesTypingAtItsEnd()
    {
        QFETCH(QString, row);
        const FieldRow& r = rowNamed(row);
        const StoredPage opened = openStoredCase(r, "guai ask", "judgement jk", false);
        QVERIFY(opened.question && opened.judgement && opened.state);
        QObject* state = opened.state;
        QQuickItem* question = opened.question;
        QQuickItem* judgement = opened.judgement;
        QTRY_COMPARE_WITH_TIMEOUT(editorText(question), QStringLiteral("guai ask"), deadline());
        QTRY_COMPARE_WITH_TIMEOUT(editorText(judgement), QStringLiteral("judgement jk"), deadline());
        QVERIFY(app->settle());

        QQuickWindow* window = app->window;
        const auto tabInto = [&](QQuickItem* field, bool backwards) {
            QQuickItem* editor = editorIn(field);
            for (int i = 0; i < 80 && !editor->hasActiveFocus(); ++i) {
                if (backwards)
                    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
                else
                    QTest::keyClick(window, Qt::Key_Tab);
            }
            return editor->hasActiveFocus();
        };
        const auto type = [&](const char* text) {
            for (const char* c = text; *c; ++c)
                QTest::keyClick(window, *c);
        };
        QVERIFY(tabInto(question, false));
        type("ADD");
        QCOMPARE(editorText(question), QStringLiteral("guai askADD"));
        // The caret left at the start: the next entry puts it at the end again.
        QTest::keyClick(window, Qt::Key_Home);
        QVERIFY(tabInto(judgement, false));
        type("ADD");
        QCOMPARE(editorText(judgement), QStringLiteral("judgement jkADD"));
        QVERIFY(tabInto(question, true));
        type("x");
        QCOMPARE(editorText(question), QStringLiteral("guai askADDx"));
        QCOMPARE(state->property(r.questionProperty).toString(), QStringLiteral("guai askADDx"));
        QCOMPARE(state->property(r.judgementProperty).toString(), QStringLiteral("judgement jkADD"));
    }

    // Typing into an empty field changes neither its height nor the place of
    // what lies below it (保存): the first character, Latin or Chinese, is a
    // line the empty field already had room for.
    void firstCharacterMovesNothing_data() { rows(); }
    void firstCharacterMovesNothing()
    {
        QFETCH(QString, row);
        const FieldRow& r = rowNamed(row);
        QQuickItem* page = pushRow(r);
        QVERIFY(page);
        QQuickItem* save = findItemByName(page, QString::fromUtf8(r.saveButton));
        QVERIFY(save);
        for (const char* name : {r.questionField, r.judgementField}) {
            QQuickItem* field = findItemByName(page, QString::fromUtf8(name));
            QVERIFY(field);
            QQuickItem* editor = editorIn(field);
            QVERIFY(editor);
            scrollIntoView(field);
            QCOMPARE(editorText(field), QString());
            // 保存's place against the field's.
            const auto saveOffset = [&] { return save->mapToScene(QPointF()).y() - field->mapToScene(QPointF()).y(); };
            const qreal height = field->height();
            const qreal offset = saveOffset();
            const auto unmoved = [&](const char* step) {
                QVERIFY2(field->height() == height,
                         qPrintable(QStringLiteral("%1 %2: %3 high, %4 before").arg(name, step).arg(field->height()).arg(height)));
                QVERIFY2(saveOffset() == offset,
                         qPrintable(QStringLiteral("%1 %2: 保存 moved by %3").arg(name, step).arg(saveOffset() - offset)));
            };
            click(editor);
            QTRY_VERIFY_WITH_TIMEOUT(editor->hasActiveFocus(), deadline());
            QVERIFY(app->settle());
            unmoved("focused");
            QTest::keyClick(app->window, 'a');
            QVERIFY(app->settle());
            QCOMPARE(editorText(field), QStringLiteral("a"));
            unmoved("after its first letter");
            QTest::keyClick(app->window, Qt::Key_Backspace);
            // A Chinese character comes from the input method.
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("问"));
            QGuiApplication::sendEvent(editor, &commit);
            QVERIFY(app->settle());
            QCOMPARE(editorText(field), QStringLiteral("问"));
            unmoved("after its first Chinese character");
        }
    }

    // In place, the fields take clicks and keys too; on the pages with 重置 in
    // place, 重置 empties what the user typed, and after the next cast the
    // fields take typing again.
    void inPlaceFields_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("type");
        // The label that casts: on the chart page's own panel (with 重置), or,
        // for a module tab, on its input page; empty: the page shows its chart at once.
        QTest::addColumn<QString>("castLabel");
        QTest::addColumn<bool>("tab");
        QTest::newRow("八字") << QStringLiteral("八字") << "Ovantu.BaZi.Pages" << "BaZiChartPage" << "" << false;
        QTest::newRow("六壬") << QStringLiteral("六壬") << "Ovantu.LiuRen" << "LiuRenChartPage" << "立即起课" << false;
        QTest::newRow("金口") << QStringLiteral("金口") << "Ovantu.JinKou" << "JinKouTabPage" << "排盘" << true;
        QTest::newRow("六爻") << QStringLiteral("六爻") << "Ovantu.LiuYao" << "LiuYaoChartPage" << "立即起卦" << false;
        QTest::newRow("梅花") << QStringLiteral("梅花") << "Ovantu.MeiHua.Pages" << "MeihuaTabPage" << "排盘" << true;
        QTest::newRow("奇门") << QStringLiteral("奇门") << "Ovantu.QiMen" << "QiMenChartPage" << "立即排盘" << false;
    }
    void inPlaceFields()
    {
        QFETCH(QString, row);
        QFETCH(QString, module);
        QFETCH(QString, type);
        QFETCH(QString, castLabel);
        QFETCH(bool, tab);
        const FieldRow& r = rowNamed(row);

        installModules();
        QVERIFY(app->start()); // the shared controllers and the style, as at start-up
        // A module tab casts for a logged-in user and shows its chart in place
        // in the comparison mode.
        sharedController<UserSessionController>()->saveToken(QStringLiteral("t"));
        sharedController<SettingsController>()->setServiceModeVal(tab ? 1 : 0);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        const QString body = tab ? QStringLiteral("%1 { objectName: \"page\"; anchors.fill: parent }").arg(type)
                                 : QStringLiteral("%1 { objectName: \"page\"; anchors.fill: parent; routeArguments: ({}) }")
                                       .arg(type);
        std::unique_ptr<QQuickWindow> window = ovantu::testing::showQmlWindow(&engine, module, body, 1280, 768);
        QVERIFY(window);
        QQuickItem* page = findItemByName(window->contentItem(), QStringLiteral("page"));
        QVERIFY(page);

        if (!castLabel.isEmpty()) {
            QQuickItem* cast = visibleText(page, castLabel);
            QVERIFY(cast);
            click(cast);
        }
        if (tab) {
            // After the fade to the chart page.
            QObject* host = page->property("hostState").value<QObject*>();
            QVERIFY(host);
            QTRY_VERIFY_WITH_TIMEOUT(host->property("showingChart").toBool(), deadline());
            QTRY_COMPARE_WITH_TIMEOUT(host->property("panelValue").toReal(), 1.0, deadline());
            page = page->property("chartItem").value<QQuickItem*>();
            QVERIFY(page);
        }
        QObject* state = page->property(r.stateProperty).value<QObject*>();
        QVERIFY(state);
        QVERIFY(!state->property("isNavigated").toBool());
        QQuickItem* question = findItemByName(page, QString::fromUtf8(r.questionField));
        QQuickItem* judgement = findItemByName(page, QString::fromUtf8(r.judgementField));
        QVERIFY(question && judgement);
        QTRY_VERIFY_WITH_TIMEOUT(question->isVisible(), deadline());

        typeOver(question, letters(r.questionLimit + 5));
        typeOver(judgement, QStringLiteral("duan"));
        QCOMPARE(editorText(question), letters(r.questionLimit));
        QCOMPARE(state->property(r.questionProperty).toString(), letters(r.questionLimit));
        QCOMPARE(state->property(r.judgementProperty).toString(), QStringLiteral("duan"));
        if (castLabel.isEmpty() || tab)
            return;

        QQuickItem* reset = visibleText(page, QStringLiteral("重置"));
        QVERIFY(reset);
        click(reset);
        QTRY_COMPARE_WITH_TIMEOUT(state->property(r.questionProperty).toString(), QString(), deadline());
        QCOMPARE(editorText(question), QString());
        QCOMPARE(editorText(judgement), QString());

        click(visibleText(page, castLabel));
        QTRY_VERIFY_WITH_TIMEOUT(question->isVisible(), deadline());
        typeOver(question, QStringLiteral("wen"));
        QCOMPARE(editorText(question), QStringLiteral("wen"));
        QCOMPARE(state->property(r.questionProperty).toString(), QStringLiteral("wen"));
    }

    // Tab in a question or judgement field moves on and types nothing; what
    // 保存 sends and 复制 copies holds no tab character.
    void tabLeavesTheFieldAndIsNeverSaved_data()
    {
        QTest::addColumn<QString>("row");
        for (const FieldRow& row : kRows) {
            // The note editor's fields are its own.
            if (row.kind)
                QTest::newRow(row.name) << QString::fromUtf8(row.name);
        }
    }
    void tabLeavesTheFieldAndIsNeverSaved()
    {
        QFETCH(QString, row);
        const FieldRow& r = rowNamed(row);
        installModules();
        QVERIFY(app->start());
        sharedController<UserSessionController>()->saveToken(QStringLiteral("t"));
        service.setDefaultReply(QStringLiteral("/tessorCase/insertTessorCase"),
                                FakeReply::envelope(200, QStringLiteral("新增成功"), 78));
        app->navigator()->start(QStringLiteral("/home"));
        QVERIFY(app->settle());
        QVERIFY(app->navigator()->pushNamed(QString::fromUtf8(r.route), {{"isNavigated", true}, {"id", 0}, {"index", 0}}));
        QVERIFY(app->settle());
        QQuickItem* page = app->topPage();
        QObject* state = page->property(r.stateProperty).value<QObject*>();
        QVERIFY(state);
        QQuickItem* question = findItemByName(page, QString::fromUtf8(r.questionField));
        QQuickItem* judgement = findItemByName(page, QString::fromUtf8(r.judgementField));
        QVERIFY(question && judgement);
        QQuickWindow* window = app->window;

        typeOver(question, QStringLiteral("abc"));
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(!editorIn(question)->hasActiveFocus(), deadline());
        for (char c : QByteArrayLiteral("def"))
            QTest::keyClick(window, c);
        QCOMPARE(editorText(question), QStringLiteral("abc"));
        QCOMPARE(state->property(r.questionProperty).toString(), QStringLiteral("abc"));

        // Shift+Tab out of the judgement lands where the mark shows.
        typeOver(judgement, QStringLiteral("xyz"));
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!editorIn(judgement)->hasActiveFocus(), deadline());
        QVERIFY2(ovantu::testsupport::shownFocusMark(window),
                 qPrintable(ovantu::testsupport::describeItem(window->activeFocusItem())));
        QCOMPARE(editorText(judgement), QStringLiteral("xyz"));
        QCOMPARE(state->property(r.judgementProperty).toString(), QStringLiteral("xyz"));

        // Enter still starts a new line in a multi-line field.
        typeOver(judgement, QStringLiteral("x"));
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, 'y');
        QCOMPARE(editorText(judgement), QStringLiteral("x\ny"));

        QQuickItem* save = findItemByName(page, QString::fromUtf8(r.saveButton));
        QVERIFY(save);
        scrollIntoView(save);
        click(save);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/tessorCase/insertTessorCase")), 1,
                                  deadline());
        const Json insert = service.lastBodyTo(QStringLiteral("/tessorCase/insertTessorCase"));
        QCOMPARE(QString::fromStdString(insert.value("wenShi", std::string())), QStringLiteral("abc"));
        QCOMPARE(QString::fromStdString(insert.value("duanYu", std::string())), QStringLiteral("x\ny"));
        QVERIFY(!QString::fromStdString(insert.dump()).contains(u'\t'));
        if (r.copyButton) {
            QGuiApplication::clipboard()->clear();
            QQuickItem* copy = findItemByName(page, QString::fromUtf8(r.copyButton));
            scrollIntoView(copy);
            click(copy);
            QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().contains(QString::fromUtf8(r.copyPrefix) + "abc\n"),
                                     deadline());
            QVERIFY(!QGuiApplication::clipboard()->text().contains(u'\t'));
        }
    }

    // Text pasted with Ctrl+V into a question, judgement or note field keeps
    // no tab or other control character: each is a space, newlines stay,
    // and the field's limit counts what is kept.
    void pastedControlCharactersBecomeSpaces_data() { rows(); }
    void pastedControlCharactersBecomeSpaces()
    {
        QFETCH(QString, row);
        const FieldRow& r = rowNamed(row);
        QQuickItem* page = pushRow(r);
        QVERIFY(page);
        QObject* state = page->property(r.stateProperty).value<QObject*>();
        QVERIFY(state);
        QQuickItem* question = findItemByName(page, QString::fromUtf8(r.questionField));
        QQuickItem* judgement = findItemByName(page, QString::fromUtf8(r.judgementField));
        QVERIFY(question && judgement);
        QQuickWindow* window = app->window;
        const auto paste = [&](QQuickItem* field, const QString& text) {
            QGuiApplication::clipboard()->setText(text);
            typeOver(field, QString());
            QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        };

        paste(question, QStringLiteral("甲\t乙\u0001丙"));
        QTRY_COMPARE_WITH_TIMEOUT(state->property(r.questionProperty).toString(), QStringLiteral("甲 乙 丙"),
                                  deadline());
        QCOMPARE(editorText(question), QStringLiteral("甲 乙 丙"));

        paste(judgement, QStringLiteral("x\ty\nz\u007F"));
        QTRY_COMPARE_WITH_TIMEOUT(state->property(r.judgementProperty).toString(), QStringLiteral("x y\nz "),
                                  deadline());

        if (!r.kind)
            return;
        // A paste beyond the limit: what is kept holds as many characters as
        // the limit, the tab among them a space.
        paste(question, QStringLiteral("\t") + QString(r.questionLimit + 20, u'a'));
        QTRY_COMPARE_WITH_TIMEOUT(state->property(r.questionProperty).toString().size(), r.questionLimit,
                                  deadline());
        QCOMPARE(state->property(r.questionProperty).toString(), QStringLiteral(" ") + QString(r.questionLimit - 1, u'a'));
    }
};

QTEST_MAIN(ChartFieldsTest)
#include "chart_fields_test.moc"
