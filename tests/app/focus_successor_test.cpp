// Where the keyboard focus goes when an action removes, hides, rebuilds or
// disables the control that holds it, on the application's own pages, as a
// user drives them through the window: the focus moves on to the control
// that takes its place, or to the next stop, with its mark after a key and
// without it after a click; and no such path brings the application down.

#include "AppFixture.h"
#include "Deadline.h"
#include "FakeService.h"
#include "FocusWalk.h"
#include "QmlWarnings.h"
#include "RowOpening.h"

#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "frame/SettingsController.h"
#include "service/UserSessionController.h"

#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <utility>
#include <QQuickItem>

using namespace ovantu;
using ovantu::testing::FakeReply;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using ovantu::testsupport::focusStopOf;
using ovantu::testsupport::shownFocusMark;
using ovantu::testsupport::deadline;
using ovantu::testsupport::scrollIntoView;

namespace {

bool shownIn(const QQuickItem* item)
{
    return item && item->isVisible() && item->window();
}

// The first shown item at or below `item` whose `property` reads `value`.
QQuickItem* shownWith(QQuickItem* item, const char* property, const QVariant& value)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->property(property) == value)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = shownWith(child, property, value))
            return found;
    }
    return nullptr;
}

QQuickItem* shownNamed(QQuickItem* item, const QString& name)
{
    return shownWith(item, "objectName", name);
}

} // namespace

class FocusSuccessorTest : public QObject {
    Q_OBJECT

    FakeService service;
    std::unique_ptr<AppFixture> app;

    void startApp(const QString& route = QStringLiteral("/home"), bool dark = false)
    {
        app = std::make_unique<AppFixture>();
        PreferenceStore::instance().setInt(QStringLiteral("theme"), dark ? 0 : 1);
        QVERIFY(app->start());
        app->navigator()->start(route);
        QVERIFY(app->settle());
        sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
        setTokenDecipher([](const QString& text) { return std::optional<QString>(text); });
        QVERIFY(app->settle());
    }

    QQuickItem* focused() const { return app->window->activeFocusItem(); }

    // The item (or the stop around it) that holds the focus now is `target`.
    static bool holds(QQuickItem* f, QQuickItem* target)
    {
        return f && target && (f == target || focusStopOf(f) == target || target->isAncestorOf(f));
    }

    // Presses Tab until the focus is on `target`; false after `most` presses.
    bool tabTo(QQuickItem* target, int most = 12)
    {
        if (!target)
            return false;
        for (int i = 0; i < most; ++i) {
            QQuickItem* before = focused();
            QTest::keyClick(app->window, Qt::Key_Tab);
            (void)QTest::qWaitFor([&] { return focused() != before; }, deadline());
            if (holds(focused(), target))
                return true;
        }
        return false;
    }

    // The rows of a chart page shown pushed and in place.
    static void pushedAndInPlace()
    {
        QTest::addColumn<bool>("pushed");
        QTest::newRow("pushed") << true;
        QTest::newRow("in place") << false;
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(app->window, k, modifiers);
    }

    // Once the sheet stands open: Escape, and the sheet gone.
    void closeByEscape(QObject* sheet)
    {
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), deadline());
        QVERIFY(app->settle());
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), deadline());
        QVERIFY(app->settle());
    }

    // The focus rests on a shown, enabled control, and its mark shows (or not).
    void verifyResting(bool marked)
    {
        QTRY_VERIFY_WITH_TIMEOUT(focused() && focused()->activeFocusOnTab() && shownIn(focused())
                                     && focused()->isEnabled(), deadline());
        QVERIFY(app->settle());
        QCOMPARE(shownFocusMark(app->window) != nullptr, marked);
    }

    // The rail's page `index` (六爻 1, 六壬 2, 奇门 3), a chart page in place.
    QQuickItem* railPage(int index)
    {
        QQuickItem* entry = nullptr;
        if (!QTest::qWaitFor([&] { return (entry = findItemByName(app->window->contentItem(),
                                                                  QStringLiteral("railEntry%1").arg(index))); }, deadline()))
            return nullptr;
        click(entry);
        QQuickItem* page = nullptr;
        (void)QTest::qWaitFor([&] {
            return (page = shownNamed(app->window->contentItem(), QStringLiteral("entryPage%1").arg(index)))
                && shownNamed(page, QStringLiteral("castButton"));
        }, deadline());
        return app->settle() ? page : nullptr;
    }
    QQuickItem* railQiMen() { return railPage(3); }

    // Another moment for the next cast: the 时间 row's date picker opened by
    // a click, its first wheel turned by a key, 确定 by Enter.
    void anotherMoment(QQuickItem* page)
    {
        QQuickItem* time = shownWith(page, "label", QStringLiteral("时间"));
        QVERIFY(time && time->isEnabled()
                && (time->metaObject()->indexOfSignal("tapped()") >= 0
                    || time->metaObject()->indexOfSignal("clicked()") >= 0));
        click(time);
        QTRY_VERIFY_WITH_TIMEOUT(focusedInPopup(), deadline());
        QVERIFY(app->settle());
        key(Qt::Key_Tab);
        key(Qt::Key_Down);
        QVERIFY(app->settle());
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!focusedInPopup(), deadline());
        QVERIFY(app->settle());
    }
    bool focusedInPopup() const
    {
        for (QQuickItem* i = focused(); i; i = i->parentItem()) {
            if (i->inherits("QQuickPopupItem"))
                return true;
        }
        return false;
    }

    // The chart of the module tab `tab`, cast from its input page by a click
    // on its cast button: the pushed page, or the chart page in place.
    QQuickItem* castModule(const QString& tab, const QString& panel, bool pushed)
    {
        sharedController<SettingsController>()->setServiceModeVal(pushed ? 0 : 1);
        QQuickItem* page = nullptr;
        app->openModuleTab(tab, panel, page);
        QQuickItem* cast = nullptr;
        if (!page || !QTest::qWaitFor([&] { return (cast = shownNamed(page, QStringLiteral("castButton"))); },
                                      deadline()))
            return nullptr;
        click(cast);
        QQuickItem* chart = nullptr;
        if (pushed) {
            (void)QTest::qWaitFor([&] { return app->settle() && (chart = app->topPage())
                                               && !findItemByName(chart, QStringLiteral("railGroup")); }, deadline());
        } else {
            (void)QTest::qWaitFor([&] { return (chart = shownNamed(page, QStringLiteral("chartPage"))); },
                                  deadline());
        }
        return chart && app->settle() ? chart : nullptr;
    }

    // From 自选 with the focus: the ju picker by Space, the first ju by Tab
    // and Down, 确定 by Enter; the focus comes back to 自选.
    void chooseFirstJuByKeys(QQuickItem* opener)
    {
        key(Qt::Key_Space);
        QVERIFY(app->settle());
        QTRY_VERIFY_WITH_TIMEOUT(focused() && !opener->isAncestorOf(focused()) && focused() != opener,
                                 deadline());
        key(Qt::Key_Tab);
        key(Qt::Key_Down);
        QVERIFY(app->settle());
        key(Qt::Key_Return);
        QVERIFY(app->settle());
        QTRY_VERIFY_WITH_TIMEOUT(holds(focused(), opener), deadline());
    }

    // The module tabs with a chart, and the item their input panel holds.
    static constexpr std::pair<const char*, const char*> kModuleTabs[] = {
        {"梅花", "inputPage"}, {"六壬", "inputPage"}, {"奇门", "inputPage"},
        {"六爻", "inputPage"}, {"八字", "inputForm"}, {"金口", "inputPage"}};
    static void sixModules(const char* suffix = "")
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("panel");
        for (const auto& [tab, panel] : kModuleTabs) {
            QTest::newRow(qPrintable(QString::fromUtf8(tab) + QString::fromUtf8(suffix)))
                << QString::fromUtf8(tab) << QString::fromLatin1(panel);
        }
    }

    // The module tab's input panel, in the regular mode (`pushed`) or the
    // comparison mode; its cast button.
    QQuickItem* moduleCastButton(const QString& tab, const QString& panel, bool pushed, QQuickItem*& page)
    {
        sharedController<SettingsController>()->setServiceModeVal(pushed ? 0 : 1);
        app->openModuleTab(tab, panel, page);
        QQuickItem* cast = nullptr;
        if (!page || !QTest::qWaitFor([&] { return (cast = shownNamed(page, QStringLiteral("castButton"))); }, deadline()))
            return nullptr;
        return cast;
    }

    // Presses `control` as the row says: Tab to it from a click on the empty
    // `spot` and Enter, or a click on it.
    void press(QQuickItem* control, bool byKey, QPoint spot)
    {
        if (byKey) {
            QTest::mouseClick(app->window, Qt::LeftButton, {}, testsupport::emptySpotAt(app->window, spot));
            QVERIFY(app->settle());
            QVERIFY(tabTo(control, 40));
            key(Qt::Key_Return);
        } else {
            click(control);
        }
    }

    // The focused item lies wholly in the window and in every clipping box
    // around it.
    bool focusedInView() const
    {
        QQuickItem* f = focused();
        if (!f)
            return false;
        QRectF r = f->mapRectToScene(QRectF(0, 0, f->width(), f->height()));
        if (!QRectF(QPointF(0, 0), app->window->size()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
            return false;
        for (QQuickItem* p = f->parentItem(); p; p = p->parentItem()) {
            if (p->clip() && !p->mapRectToScene(QRectF(0, 0, p->width(), p->height())).adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
                return false;
        }
        return true;
    }

    // The focus is on the first stop inside `box`: Shift+Tab leaves the box,
    // and Tab comes back to the same control.
    void verifyFirstStopIn(QQuickItem* box)
    {
        QQuickItem* first = focused();
        QVERIFY(first && box->isAncestorOf(first));
        QQuickItem* stop = focusStopOf(first);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(focused() != first);
        QVERIFY2(!box->isAncestorOf(focused()), qPrintable(ovantu::testsupport::describeItem(focused())));
        key(Qt::Key_Tab);
        QTRY_VERIFY(focused() && focusStopOf(focused()) == stop);
    }

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QVERIFY(service.start());
        qputenv("OVANTU_API_BASE_URL", service.baseUrl().toUtf8());
        AppConfig::reload();
        service.setDefaultReply(QStringLiteral("/userCenter/sendEmailCode"),
                                FakeReply::envelope(200, QStringLiteral("发送成功"), 1));
        service.setDefaultReply(QStringLiteral("/tessorCase/insertTessorCase"),
                                FakeReply::envelope(200, QStringLiteral("新增成功"), 78));
    }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void cleanup()
    {
        app.reset();
        setTokenDecipher({});
    }

    // The rail's 奇门 page in place: a ju chosen by keys, the focus taken on
    // to 排布, then 立即排盘 by a click or by keys. The cast veils the two
    // columns that hold the focus; the application lives on, the chart shows
    // and the focus rests on a control, marked only after the keys.
    void qiMenCastAfterChosenJuInPlace_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<bool>("onToPanType");
        QTest::newRow("立即排盘 by a click") << false << true;
        QTest::newRow("立即排盘 by Tab, Tab, Enter") << true << true;
        QTest::newRow("立即排盘 by a click, the focus left on 自选") << false << false;
    }
    void qiMenCastAfterChosenJuInPlace()
    {
        QFETCH(bool, byKeys);
        QFETCH(bool, onToPanType);
        startApp();
        QQuickItem* page = railQiMen();
        QVERIFY(page);
        QQuickItem* own = shownWith(page, "label", QStringLiteral("自选"));
        QVERIFY(own);
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(110, 50));
        QVERIFY(tabTo(own, 7));
        chooseFirstJuByKeys(own);
        QQuickItem* rotating = shownWith(page, "label", QStringLiteral("转盘"));
        QVERIFY(rotating);
        if (onToPanType) {
            key(Qt::Key_Tab);
            QTRY_VERIFY_WITH_TIMEOUT(holds(focused(), rotating) || holds(focusStopOf(focused()), focusStopOf(rotating)),
                                     deadline());
        }
        QQuickItem* cast = shownNamed(page, QStringLiteral("castButton"));
        QVERIFY(cast);
        if (byKeys) {
            QVERIFY(tabTo(cast, 4));
            key(Qt::Key_Return);
        } else {
            click(cast);
        }
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(page, QStringLiteral("qimenVeil")), deadline());
        QVERIFY(app->settle());
        verifyResting(byKeys);
        // The page answers keys on: the walk goes on past the veiled columns.
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        verifyResting(true);
    }

    // 模块 → 奇门: the chosen-ju radio of 定局 opens the picker by Space;
    // 确定 rebuilds the row with the ju's name, and the rebuilt radio of the
    // same choice holds the focus with its mark, the arrows moving on from it.
    // Then 排盘 by keys casts, pushed or in place, and the application lives.
    void qiMenChosenJuRadioKeepsTheFocus_data()
{ pushedAndInPlace(); }
    void qiMenChosenJuRadioKeepsTheFocus()
    {
        QFETCH(bool, pushed);
        startApp();
        sharedController<SettingsController>()->setServiceModeVal(pushed ? 0 : 1);
        QQuickItem* page = nullptr;
        app->openModuleTab(QStringLiteral("奇门"), QStringLiteral("inputPage"), page);
        QVERIFY(page);
        QQuickItem* wayLine = shownWith(page, "key", QStringLiteral("wayType"));
        QVERIFY(wayLine);
        QPointer<QQuickItem> chosen = shownWith(wayLine, "value", 3);
        QVERIFY(chosen);
        QTest::mouseClick(app->window, Qt::LeftButton, {}, testsupport::emptySpotAt(app->window, QPoint(1270, 200)));
        QVERIFY(tabTo(focusStopOf(chosen), 16));
        for (int i = 0; i < 5 && focused() != chosen; ++i)
            key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), chosen.data(), deadline());
        key(Qt::Key_Space);
        QVERIFY(app->settle());
        QTRY_VERIFY_WITH_TIMEOUT(focused() && !wayLine->isAncestorOf(focused()), deadline());
        key(Qt::Key_Tab);
        key(Qt::Key_Down);
        QVERIFY(app->settle());
        key(Qt::Key_Return);
        QVERIFY(app->settle());
        // The row was built anew under its new label.
        QTRY_VERIFY_WITH_TIMEOUT(!chosen, deadline());
        wayLine = shownWith(page, "key", QStringLiteral("wayType"));
        QQuickItem* rebuilt = shownWith(wayLine, "value", 3);
        QVERIFY(rebuilt);
        QVERIFY(rebuilt->property("label").toString() != QStringLiteral("自选"));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), rebuilt, deadline());
        verifyResting(true);
        QVERIFY(rebuilt->isAncestorOf(shownFocusMark(app->window)));
        QVERIFY(app->saveScreenshot(QStringLiteral("qimen-rebuilt-radio-%1.png").arg(pushed ? "pushed" : "in-place")));
        // The arrows go on inside the group.
        key(Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(focused() != rebuilt && wayLine->isAncestorOf(focused()), deadline());
        QCOMPARE(focused()->property("value").toInt(), 4);
        QQuickItem* cast = shownNamed(page, QStringLiteral("castButton"));
        QVERIFY(tabTo(cast, 8));
        key(Qt::Key_Return);
        if (pushed) {
            QTRY_VERIFY_WITH_TIMEOUT(app->settle() && app->topPage() && !findItemByName(app->topPage(),
                                                                                         QStringLiteral("railGroup")), deadline());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(shownNamed(page, QStringLiteral("palaceGrid")), deadline());
        }
        QVERIFY(app->settle());
        key(Qt::Key_Tab);
        verifyResting(true);
    }

    // Jin Kou: Enter on the centre box shows the single palace, which takes
    // the focus on with its mark; Enter on it brings the board back, which
    // takes it with the cursor on the chosen palace.
    void jinKouSinglePalaceAndBoardHandTheFocusOn_data()
{ pushedAndInPlace(); }
    void jinKouSinglePalaceAndBoardHandTheFocusOn()
    {
        QFETCH(bool, pushed);
        startApp();
        QQuickItem* chart = castModule(QStringLiteral("金口"), QStringLiteral("inputPage"), pushed);
        QVERIFY(chart);
        QQuickItem* centre = shownNamed(chart, QStringLiteral("centreButton"));
        QVERIFY(centre);
        QTest::mouseClick(app->window, Qt::LeftButton, {},
                          testsupport::emptySpotAt(app->window, pushed ? QPoint(4, 760) : QPoint(1270, 200)));
        QVERIFY(tabTo(centre, 30));
        key(Qt::Key_Return);
        QQuickItem* single = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((single = shownNamed(chart, QStringLiteral("singlePalaceButton"))),
                                 deadline());
        QTRY_COMPARE_WITH_TIMEOUT(focused(), single, deadline());
        verifyResting(true);
        QVERIFY(single->isAncestorOf(shownFocusMark(app->window)));
        QVERIFY(app->saveScreenshot(QStringLiteral("jinkou-single-palace-%1.png").arg(pushed ? "pushed" : "in-place")));
        key(Qt::Key_Return);
        QQuickItem* keys = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((keys = shownNamed(chart, QStringLiteral("palaceKeys"))), deadline());
        QTRY_COMPARE_WITH_TIMEOUT(focused(), keys, deadline());
        verifyResting(true);
        QCOMPARE(keys->property("markedIndex").toInt(), keys->property("startIndex").toInt());
        // The next Tab goes on from the board, not from the top.
        key(Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), shownNamed(chart, QStringLiteral("centreButton")), deadline());
    }

    // Login and register: Enter on the link that switches the form hides the
    // link; the other form's first field takes the focus with its mark.
    void accountLinksHandTheFocusToTheOtherForm()
    {
        startApp(QStringLiteral("/login/login"));
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(100, 400));
        // To the register form and back.
        for (const auto& [link, field] : {std::pair{"toRegister", "registerEmailField"},
                                          std::pair{"toLogin", "loginEmailField"}}) {
            QVERIFY(tabTo(shownNamed(app->window->contentItem(), QString::fromLatin1(link)), 12));
            key(Qt::Key_Return);
            QQuickItem* first = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((first = shownNamed(app->window->contentItem(), QString::fromLatin1(field))),
                                     deadline());
            QTRY_VERIFY_WITH_TIMEOUT(holds(focused(), first), deadline());
            verifyResting(true);
            QVERIFY(first->isAncestorOf(shownFocusMark(app->window)));
        }
    }

    // Mei Hua's input: Space on a mode segment chooses the mode and leaves
    // the focus, marked, on the segment; the next Tab goes into the mode's page.
    void meiHuaModeSegmentKeepsTheFocus()
    {
        startApp();
        QQuickItem* page = nullptr;
        app->openModuleTab(QStringLiteral("梅花"), QStringLiteral("inputPage"), page);
        QVERIFY(page);
        QQuickItem* segment = shownNamed(page, QStringLiteral("segment2"));
        QVERIFY(segment);
        QTest::mouseClick(app->window, Qt::LeftButton, {}, testsupport::emptySpotAt(app->window, QPoint(1270, 200)));
        QVERIFY(tabTo(focusStopOf(segment), 12));
        for (int i = 0; i < 6 && focused() != segment; ++i)
            key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), segment, deadline());
        key(Qt::Key_Space);
        QQuickItem* bar = shownNamed(page, QStringLiteral("modeBar"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->property("currentIndex").toInt(), 2, deadline());
        QVERIFY(app->settle());
        QCOMPARE(focused(), segment);
        verifyResting(true);
        QVERIFY(segment->isAncestorOf(shownFocusMark(app->window)));
        key(Qt::Key_Tab);
        QQuickItem* modePages = shownNamed(page, QStringLiteral("modePages"));
        QTRY_VERIFY_WITH_TIMEOUT(focused() && modePages->isAncestorOf(focused()), deadline());
        verifyResting(true);
    }

    // A call sent by a key: 获取验证码, while the loading overlay holds the
    // keys, or 保存, disabled while it saves; then the control that sent it
    // holds the focus again with its mark.
    void afterACallTheControlKeepsItsMark_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::newRow("register 获取验证码") << "/login/login" << "registerEmailField" << "registerCodeButton";
        QTest::newRow("reset 获取验证码") << "/resetpwd/resetpwd" << "emailField" << "codeButton";
        for (const char* route : {"/bazi/detail", "/liuren/detail", "/jinkou/detail", "/liuyao/detail",
                                  "/meihua/detail", "/qimen/detail"}) {
            QTest::newRow(qPrintable(QStringLiteral("保存 on ") + QString::fromLatin1(route)))
                << route << "" << (QByteArray(route) == "/qimen/detail" ? "qimenSaveButton" : "saveButton");
        }
    }
    void afterACallTheControlKeepsItsMark()
    {
        QFETCH(QString, route);
        QFETCH(QString, field);
        QFETCH(QString, button);
        startApp();
        if (route.endsWith(QStringLiteral("/detail"))) {
            QVERIFY(app->navigator()->pushNamed(route, {{"isNavigated", true}, {"id", 0}, {"index", 0}}));
        } else {
            QVERIFY(app->navigator()->pushNamed(route, {}));
        }
        QVERIFY(app->settle());
        QQuickItem* page = app->topPage();
        if (route == QStringLiteral("/login/login")) {
            click(shownNamed(page, QStringLiteral("toRegister")));
            QTRY_VERIFY_WITH_TIMEOUT(shownNamed(page, field), deadline());
            QVERIFY(app->settle());
        }
        if (!field.isEmpty()) {
            typeKeys(shownNamed(page, field), QStringLiteral("abcdef@example.com"));
            QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(100, 400));
        } else {
            QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(4, 760));
        }
        QQuickItem* sender = shownNamed(page, button);
        QVERIFY(sender);
        QVERIFY(tabTo(sender, 40));
        auto* loading = sharedController<LoadingOverlay>();
        QSignalSpy overlay(loading, &LoadingOverlay::visibleChanged);
        const int saved = service.requestsTo(QStringLiteral("/tessorCase/insertTessorCase"));
        key(Qt::Key_Return);
        if (field.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(QStringLiteral("/tessorCase/insertTessorCase")), saved + 1,
                                      deadline());
            QTRY_VERIFY_WITH_TIMEOUT(sender->isEnabled(), deadline());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(overlay.count() >= 2 && !loading->isVisible(), deadline());
        }
        QVERIFY(app->settle());
        QTRY_COMPARE_WITH_TIMEOUT(focused(), sender, deadline());
        verifyResting(true);
        QVERIFY(sender->isAncestorOf(shownFocusMark(app->window)));
    }

    // Enter on a pushed page's back arrow: the page and its arrow go; the
    // focus goes on, marked, to a control of the page beneath. A page that
    // no control opened (a navigator call) leaves it on that page's first
    // stop; a chart cast from a module's panel gives it back to the control
    // that opened it (the cast button, pressed by a key or clicked), marked
    // after a back by a key, unmarked after a click on the arrow.
    void backArrowHandsTheFocusToThePageBeneath_data()
    {
        sixModules(" chart");
        QTest::newRow("no opener") << QString() << QString();
    }
    void backArrowHandsTheFocusToThePageBeneath()
    {
        QFETCH(QString, tab);
        QFETCH(QString, panel);
        startApp();
        if (!tab.isEmpty()) {
            QQuickItem* page = nullptr;
            QPointer<QQuickItem> cast = moduleCastButton(tab, panel, true, page);
            QVERIFY(cast);
            QQuickItem* home = app->topPage();
            for (const auto& [openByKey, backByKey] :
                 {std::pair{true, true}, std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
                const QString how = QStringLiteral("opened by %1, back by %2")
                                        .arg(openByKey ? "a key" : "a click", backByKey ? "a key" : "a click");
                press(cast, openByKey, QPoint(1270, 200));
                QTRY_VERIFY_WITH_TIMEOUT(app->settle() && app->topPage() != home, deadline());
                QPointer<QQuickItem> back = shownNamed(app->topPage(), QStringLiteral("chartBackButton"));
                QVERIFY2(back, qPrintable(how));
                press(back, backByKey, QPoint(4, 760));
                QTRY_VERIFY_WITH_TIMEOUT(!back && app->topPage() == home, deadline());
                QTRY_VERIFY2_WITH_TIMEOUT(focused() == cast.data(),
                                          qPrintable(how + QStringLiteral(": on ")
                                                     + ovantu::testsupport::describeItem(focused())),
                                          5000);
                verifyResting(backByKey);
                if (backByKey)
                    QVERIFY2(cast->isAncestorOf(shownFocusMark(app->window)), qPrintable(how));
                QVERIFY2(focusedInView(), qPrintable(how));
            }
            return;
        }
        QQuickItem* home = app->topPage();
        QVERIFY(app->navigator()->pushNamed(QStringLiteral("/about/about"), {}));
        QVERIFY(app->settle());
        QPointer<QQuickItem> back = shownNamed(app->topPage(), QStringLiteral("backButton"));
        QVERIFY(back);
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(640, 740));
        QVERIFY(tabTo(back, 6));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!back && app->topPage() == home, deadline());
        verifyResting(true);
        QVERIFY(home->isAncestorOf(focused()));
    }

    // The BaZi chart in place: a click on empty space leaves nothing focused;
    // Tab goes on to the first stop after the click's point in reading order,
    // Shift+Tab to the last stop before it, not to the rail. The points are
    // found from the chart as it stands: its rows are as tall as the day's
    // entries make them.
    void baZiEmptyClickLeavesNothingFocused()
    {
        startApp();
        QQuickItem* chart = castModule(QStringLiteral("八字"), QStringLiteral("inputForm"), false);
        QVERIFY(chart);
        QQuickItem* months = shownNamed(chart, QStringLiteral("keys_liuyue"));
        QQuickItem* row = shownNamed(chart, QStringLiteral("liuYueRow"));
        QQuickItem* field = shownNamed(chart, QStringLiteral("questionField"));
        QVERIFY(months && row && field);
        const auto rectOf = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        // Left of the chart's 流月 row, on its line, between the row and the rail.
        QVERIFY(scrollIntoView(row));
        QVERIFY(app->settle());
        const qreal left = (rectOf(chart).left() + rectOf(row).left()) / 2;
        const QPoint onLine = QPointF(left, rectOf(row).center().y()).toPoint();
        QTest::mouseClick(app->window, Qt::LeftButton, {}, onLine);
        QVERIFY(app->settle());
        QVERIFY(!shownFocusMark(app->window));
        // Nothing of the page holds it: the window's root does.
        QTRY_VERIFY_WITH_TIMEOUT(focused() && focused()->isAncestorOf(chart), deadline());
        key(Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), months, deadline());
        verifyResting(true);
        // Below the row, above the question field that follows it.
        QVERIFY(scrollIntoView(field));
        QVERIFY(app->settle());
        const QPoint below = QPointF(left, (rectOf(row).bottom() + rectOf(field).top()) / 2).toPoint();
        QVERIFY2(rectOf(row).bottom() < below.y() && below.y() < rectOf(field).top(),
                 qPrintable(QStringLiteral("no room between the row and the field at %1").arg(below.y())));
        QTest::mouseClick(app->window, Qt::LeftButton, {}, below);
        QTRY_VERIFY_WITH_TIMEOUT(focused() && focused()->isAncestorOf(chart), deadline());
        QVERIFY(!shownFocusMark(app->window));
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), months, deadline());
        verifyResting(true);
    }

    // The Qi Men chart: a click on a palace, made while the question field
    // has the focus, opens the palace's sheet; once it is closed the grid
    // holds the focus unmarked, on that palace, and the field does not get
    // it back. Tab goes on from the grid, and Shift+Tab comes back to the
    // palace with its mark.
    void qiMenPalaceSheetGivesTheFocusBackToTheGrid_data() { pushedAndInPlace(); }
    void qiMenPalaceSheetGivesTheFocusBackToTheGrid()
    {
        QFETCH(bool, pushed);
        startApp();
        QQuickItem* chart = nullptr;
        if (pushed) {
            QVERIFY(app->navigator()->pushNamed(QStringLiteral("/qimen/detail"),
                                                {{"isNavigated", true}, {"id", 0}, {"index", 0}}));
            QVERIFY(app->settle());
            chart = app->topPage();
        } else {
            chart = castModule(QStringLiteral("奇门"), QStringLiteral("inputPage"), false);
        }
        QVERIFY(chart);
        QQuickItem* grid = shownNamed(chart, QStringLiteral("palaceGrid"));
        QQuickItem* question = shownNamed(chart, QStringLiteral("questionField"));
        QVERIFY(grid && question);
        // 坤二宫, the lower right palace, opens a sheet on every plate.
        const int palace = 8;
        QQuickItem* cell = shownWith(grid->property("contentItem").value<QQuickItem*>(), "index", palace);
        QVERIFY(cell);
        typeKeys(question, QStringLiteral("abc"));
        QQuickItem* input = focused();
        QVERIFY(input && question->isAncestorOf(input));
        auto* sheet = chart->findChild<QObject*>(QStringLiteral("qimenPalaceSheet"));
        QVERIFY(sheet);
        click(cell);
        closeByEscape(sheet);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), grid, deadline());
        verifyResting(false);
        QCOMPARE(grid->property("cursor").toInt(), palace);
        QVERIFY(!input->hasActiveFocus());
        key(Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(focused() != grid, deadline());
        QVERIFY(chart->isAncestorOf(focused()));
        verifyResting(true);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), grid, deadline());
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("markedIndex").toInt(), palace, deadline());
    }

    // The Liu Ren chart in place: the 直指 sheet opened by Enter on its link
    // gives the focus back to the link, marked; opened by a click after a
    // click on empty space, it gives the focus back to the link the click
    // gave it to, unmarked: Tab goes on from the link, Shift+Tab comes back
    // to it.
    void liuRenLessonSheetGivesTheFocusBackToTheLink()
    {
        startApp();
        QQuickItem* chart = castModule(QStringLiteral("六壬"), QStringLiteral("inputPage"), false);
        QVERIFY(chart);
        QQuickItem* link = shownNamed(chart, QStringLiteral("lessonLink"));
        QVERIFY(link);
        auto* sheet = chart->findChild<QObject*>(QStringLiteral("lessonSheet"));
        QVERIFY(sheet);
        QTest::mouseClick(app->window, Qt::LeftButton, {}, testsupport::emptySpotAt(app->window, QPoint(1270, 200)));
        QVERIFY(tabTo(link, 40));
        key(Qt::Key_Return);
        closeByEscape(sheet);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), link, deadline());
        verifyResting(true);
        // The caption beside the link is no control: a click there lets go.
        QQuickItem* caption = link->parentItem()->childItems().value(1);
        QVERIFY(caption && caption->property("text").toString() == QStringLiteral("课体"));
        click(caption);
        QTRY_VERIFY_WITH_TIMEOUT(focused() && focused()->isAncestorOf(chart), deadline());
        click(link);
        closeByEscape(sheet);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), link, deadline());
        verifyResting(false);
        key(Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(focused() != link, deadline());
        QVERIFY(chart->isAncestorOf(focused()));
        verifyResting(true);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), link, deadline());
        verifyResting(true);
    }

    // The rail's 六壬 page: a cast by a click while 活时 is being typed veils
    // the card that holds the field; the focus goes on to a control, unmarked,
    // and what is typed next changes nothing of the veiled card.
    void liuRenCastWhileTypingHandsTheFocusOn()
    {
        startApp();
        QQuickItem* page = railPage(2);
        QVERIFY(page);
        QQuickItem* number = shownNamed(page, QStringLiteral("numberField"));
        QQuickItem* cast = shownNamed(page, QStringLiteral("castButton"));
        QVERIFY(number && cast);
        typeKeys(number, QStringLiteral("5"));
        click(cast);
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(page, QStringLiteral("lessonLink")), deadline());
        verifyResting(false);
        QVERIFY(!number->isAncestorOf(focused()) && focused() != number);
        key(Qt::Key_7);
        QCOMPARE(number->property("text").toString(), QStringLiteral("5"));
        key(Qt::Key_Tab);
        verifyResting(true);
    }

    // The rail's chart pages in place, cast again and again: options chosen
    // by clicks while the chart is hidden (before the cast, after 重置), the
    // cast, 重置, the page left for the calendar and shown again. The chart
    // is built anew while hidden each time; the application lives on and the
    // chart shows after every cast.
    void railChartsCastAgainWhileHidden_data()
    {
        QTest::addColumn<int>("entry");
        QTest::newRow("六爻") << 1;
        QTest::newRow("六壬") << 2;
        QTest::newRow("奇门") << 3;
    }
    void railChartsCastAgainWhileHidden()
    {
        QFETCH(int, entry);
        startApp();
        QQuickItem* page = railPage(entry);
        QVERIFY(page);
        QQuickItem* cast = shownNamed(page, QStringLiteral("castButton"));
        QQuickItem* reset = shownNamed(page, QStringLiteral("resetButton"));
        QVERIFY(cast && reset);
        // The chart page's state: the object beneath that says whether it stands cast.
        QObject* state = nullptr;
        for (QObject* o : page->findChildren<QObject*>()) {
            const QMetaObject* meta = o->metaObject();
            if (!qobject_cast<QQuickItem*>(o)
                && (meta->indexOfProperty("hasCast") >= 0 || meta->indexOfProperty("resultShown") >= 0)) {
                state = o;
                break;
            }
        }
        QVERIFY(state);
        // The chart stands cast (Liu Ren's state names it otherwise).
        const auto castShown = [state] {
            return state->property("hasCast").toBool() || state->property("resultShown").toBool();
        };
        QVERIFY(!castShown());
        for (int round = 0; round < 3; ++round) {
            // The radios not chosen yet, but those that open a picker.
            QList<QPointer<QQuickItem>> radios;
            const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
                if (!item->isVisible() || !item->isEnabled())
                    return;
                const bool choice = (item->property("groupValue").isValid() && item->property("value").isValid())
                                    || item->property("checkable").toBool();
                if (choice && !item->property("checked").toBool() && item->property("label").toString() != u"自选")
                    radios << item;
                for (QQuickItem* child : item->childItems())
                    collect(child);
            };
            collect(page);
            for (int i = round; i < radios.size() && i < round + 6; i += 2) {
                if (!radios[i] || !shownIn(radios[i]) || !radios[i]->isEnabled())
                    continue;
                click(radios[i]);
                QVERIFY(app->settle());
            }
            anotherMoment(page);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(!castShown());
            click(cast);
            QTRY_VERIFY_WITH_TIMEOUT(castShown(), deadline());
            QVERIFY(app->settle());
            QVERIFY(app->window->isVisible());
            click(findItemByName(app->window->contentItem(), QStringLiteral("railEntry5")));
            QVERIFY(app->settle());
            QVERIFY(!page->isVisible());
            QVERIFY(railPage(entry) == page);
            QTRY_VERIFY_WITH_TIMEOUT(reset->isEnabled() && shownIn(reset), deadline());
            click(reset);
            QTRY_VERIFY_WITH_TIMEOUT(!castShown(), deadline());
            QVERIFY(app->settle());
        }
        click(cast);
        QTRY_VERIFY_WITH_TIMEOUT(castShown(), deadline());
        QVERIFY(app->settle());
    }

    // The six modules' tabs, in place (and one pushed), cast again and again: a new
    // moment chosen on the panel, the cast, the chart closed (back, or 重新排盘
    // in place), the tab left for another and shown again. The application
    // lives on and each cast shows its chart.
    void moduleTabsCastAgain_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("pushed");
        for (const auto& [tab, panel] : kModuleTabs) {
            QTest::newRow(qPrintable(QString::fromUtf8(tab) + QStringLiteral(" in place")))
                << QString::fromUtf8(tab) << QString::fromLatin1(panel) << false;
        }
        // Pushed, the panel waits beneath the chart; once is enough.
        QTest::newRow("奇门 pushed") << QStringLiteral("奇门") << QStringLiteral("inputPage") << true;
    }
    void moduleTabsCastAgain()
    {
        QFETCH(QString, tab);
        QFETCH(QString, panel);
        QFETCH(bool, pushed);
        startApp();
        QQuickItem* home = app->topPage();
        sharedController<SettingsController>()->setServiceModeVal(pushed ? 0 : 1);
        QQuickItem* page = nullptr;
        app->openModuleTab(tab, panel, page);
        QVERIFY(page);
        const QString other = tab == u"梅花" ? QStringLiteral("六爻") : QStringLiteral("梅花");
        for (int round = 0; round < 2; ++round) {
            anotherMoment(page);
            if (QTest::currentTestFailed())
                return;
            QQuickItem* cast = shownNamed(page, QStringLiteral("castButton"));
            QVERIFY(cast);
            click(cast);
            if (pushed) {
                QTRY_VERIFY_WITH_TIMEOUT(app->settle() && app->topPage() != home, deadline());
                QQuickItem* back = shownNamed(app->topPage(), QStringLiteral("chartBackButton"));
                QVERIFY(back);
                click(back);
                QTRY_VERIFY_WITH_TIMEOUT(app->topPage() == home, deadline());
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(shownNamed(page, QStringLiteral("chartPage")), deadline());
                QVERIFY(app->settle());
                click(shownNamed(page, QStringLiteral("recastButton")));
                QTRY_VERIFY_WITH_TIMEOUT(!shownNamed(page, QStringLiteral("chartPage")), deadline());
            }
            QVERIFY(app->settle());
            QQuickItem* away = nullptr;
            app->openModuleTab(other, QStringLiteral("inputPage"), away);
            QVERIFY(away && !page->isVisible());
            app->openModuleTab(tab, panel, page);
            QVERIFY(page);
        }
    }
    // A cast in place on each module tab, by Enter on the cast button or a
    // click on it: the chart takes the panel's place, and the focus its first
    // stop (not the recast button at the corner, nor the rail's footer),
    // marked after the key and unmarked after the click, in view.
    void castInPlaceFocusesTheChartsFirstStop_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("byKey");
        for (const auto& [tab, panel] : kModuleTabs) {
            for (const bool byKey : {true, false}) {
                QTest::newRow(qPrintable(QString::fromUtf8(tab) + (byKey ? " by Enter" : " by a click")))
                    << QString::fromUtf8(tab) << QString::fromLatin1(panel) << byKey;
            }
        }
    }
    void castInPlaceFocusesTheChartsFirstStop()
    {
        QFETCH(QString, tab);
        QFETCH(QString, panel);
        QFETCH(bool, byKey);
        startApp();
        QQuickItem* page = nullptr;
        QQuickItem* cast = moduleCastButton(tab, panel, false, page);
        QVERIFY(cast);
        press(cast, byKey, QPoint(1270, 200));
        QQuickItem* chart = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chart = shownNamed(page, QStringLiteral("chartPage"))), deadline());
        QTRY_VERIFY_WITH_TIMEOUT(chart->isAncestorOf(focused()), deadline());
        verifyResting(byKey);
        QVERIFY(chart->isAncestorOf(focused()));
        if (byKey)
            QVERIFY(focusStopOf(focused())->isAncestorOf(shownFocusMark(app->window)));
        QVERIFY(focusedInView());
        verifyFirstStopIn(chart);
    }

    // 重新排盘 by Enter on each module tab in place, in both themes, after a
    // cast by Enter: the panel comes back and the focus is on its cast
    // button, marked, in view. The chart after the cast and the panel after
    // 重新排盘 are pictured.
    void recastByKeyFocusesTheCastButton_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("dark");
        for (const bool dark : {false, true}) {
            for (const auto& [tab, panel] : kModuleTabs) {
                QTest::newRow(qPrintable(QString::fromUtf8(tab) + (dark ? " dark" : " light")))
                    << QString::fromUtf8(tab) << QString::fromLatin1(panel) << dark;
            }
        }
    }
    void recastByKeyFocusesTheCastButton()
    {
        QFETCH(QString, tab);
        QFETCH(QString, panel);
        QFETCH(bool, dark);
        startApp(QStringLiteral("/home"), dark);
        QQuickItem* page = nullptr;
        QPointer<QQuickItem> cast = moduleCastButton(tab, panel, false, page);
        QVERIFY(cast);
        press(cast, true, QPoint(1270, 200));
        QQuickItem* chart = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chart = shownNamed(page, QStringLiteral("chartPage"))), deadline());
        QTRY_VERIFY_WITH_TIMEOUT(chart->isAncestorOf(focused()), deadline());
        verifyResting(true);
        const QString shot = QStringLiteral("shots-focus/%1-%2-%3.png").arg(QString::fromUtf8(QTest::currentDataTag()).section(u' ', 0, 0), dark ? "dark" : "light");
        QVERIFY(app->saveScreenshot(shot.arg(QStringLiteral("cast-by-key"))));
        QQuickItem* recast = shownNamed(page, QStringLiteral("recastButton"));
        QVERIFY(recast);
        // From nothing focused, Shift+Tab goes back from the rail's footer.
        QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(110, 50));
        QVERIFY(app->settle());
        for (int i = 0; i < 8 && focused() != recast; ++i) {
            QQuickItem* before = focused();
            key(Qt::Key_Backtab, Qt::ShiftModifier);
            (void)QTest::qWaitFor([&] { return focused() != before; }, deadline());
        }
        QCOMPARE(focused(), recast);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!shownNamed(page, QStringLiteral("chartPage")), deadline());
        QTRY_COMPARE_WITH_TIMEOUT(focused(), cast.data(), deadline());
        verifyResting(true);
        QVERIFY(cast->isAncestorOf(shownFocusMark(app->window)));
        QVERIFY(focusedInView());
        QVERIFY(app->saveScreenshot(shot.arg(QStringLiteral("after-recast"))));
    }

    // A click on each rail entry and on each module tab, then one Tab: the
    // mark is on the first stop after the clicked composite (the page's
    // first stop, the panel's first stop), and Shift+Tab goes back to the
    // composite.
    void clickOnARailEntryOrTabThenTab_data()
    {
        QTest::addColumn<bool>("moduleTabs");
        QTest::newRow("rail entries") << false;
        QTest::newRow("module tabs") << true;
    }
    void clickOnARailEntryOrTabThenTab()
    {
        QFETCH(bool, moduleTabs);
        startApp();
        QList<QPair<QQuickItem*, QString>> targets;
        QQuickItem* groupBox = nullptr;
        if (moduleTabs) {
            click(findItemByName(app->window->contentItem(), QStringLiteral("railEntry6")));
            QQuickItem* bar = nullptr;
            QTRY_VERIFY((bar = findItemByName(app->window->contentItem(), QStringLiteral("moduleTabBar")))
                        && bar->isVisible());
            QVERIFY(app->settle());
            groupBox = findItemByName(app->window->contentItem(), QStringLiteral("moduleTabGroup"));
            const std::function<void(QQuickItem*)> seek = [&](QQuickItem* item) {
                if (item->inherits("QQuickTabButton"))
                    targets << qMakePair(item, QStringLiteral("moduleTab_") + item->property("text").toString());
                for (QQuickItem* c : item->childItems())
                    seek(c);
            };
            seek(bar);
        } else {
            groupBox = findItemByName(app->window->contentItem(), QStringLiteral("railGroup"));
            for (int i = 0; i < 7; ++i) {
                targets << qMakePair(findItemByName(app->window->contentItem(), QStringLiteral("railEntry%1").arg(i)),
                                     QStringLiteral("entryPage%1").arg(i));
            }
        }
        QVERIFY(groupBox && targets.size() >= 7);
        // Each from a focus left on a control of the page before (the first
        // entry from nothing focused).
        for (const auto& [target, pageName] : targets) {
            QVERIFY(target);
            const QString what = target->objectName() + target->property("text").toString();
            click(target);
            QTRY_VERIFY_WITH_TIMEOUT(focused() == target, deadline());
            QQuickItem* page = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((page = shownNamed(app->window->contentItem(), pageName)), deadline());
            QVERIFY(app->settle());
            QVERIFY2(!shownFocusMark(app->window), qPrintable(what));
            key(Qt::Key_Tab);
            QTRY_VERIFY2_WITH_TIMEOUT(focused() && page->isAncestorOf(focused()),
                                      qPrintable(what + QStringLiteral(": on ")
                                                 + ovantu::testsupport::describeItem(focused())),
                                      5000);
            verifyResting(true);
            QVERIFY(focusedInView());
            key(Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_VERIFY2_WITH_TIMEOUT(focusStopOf(focused()) == groupBox,
                                      qPrintable(what + QStringLiteral(": Shift+Tab on ")
                                                 + ovantu::testsupport::describeItem(focused())),
                                      5000);
            // On to the next from a control of this page.
            key(Qt::Key_Tab);
            QTRY_VERIFY(focused() && page->isAncestorOf(focused()));
        }
    }
};

QTEST_MAIN(FocusSuccessorTest)
#include "focus_successor_test.moc"
