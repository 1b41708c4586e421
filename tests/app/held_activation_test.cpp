// Enter and Space act once per press, however long they are held, and a
// request a press sent waits for its answer: the account forms send one
// request for a held Enter and none for a second Enter while the first is
// out; a double-click on 保存 inserts one case and one on an export writes
// one export, as a held Enter on it does; a held Enter or Space on a switch
// flips it once; the BaZi form's radios, whose Enter a Shortcut takes, cast
// once, pushed and in place, on the first Enter since the window opened and
// after a short one. And what types still repeats: a held Space in a field
// types spaces.

#include "AppFixture.h"
#include "Deadline.h"
#include "FakeService.h"
#include "HeldKey.h"
#include "KeyCasting.h"
#include "LoggedInApp.h"
#include "OpenerTables.h"
#include "QmlWarnings.h"
#include "ServedByFake.h"
#include "RowOpening.h"
#include "StateSnapshot.h"

#include "frame/AppConfig.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "frame/SettingsController.h"
#include "service/ApiRepository.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <algorithm>

using namespace ovantu;
using namespace ovantu::testsupport;
using ovantu::testing::FakeReply;
using ovantu::testing::FakeService;
using ovantu::testing::findItemByName;
using Json = nlohmann::ordered_json;

namespace {

// How many times the loading overlay rose since the counter was made: one
// for each request a form sent.
class OverlayRises {
public:
    OverlayRises()
    {
        auto* overlay = sharedController<LoadingOverlay>();
        m_connection = QObject::connect(overlay, &LoadingOverlay::visibleChanged, [this, overlay] {
            if (overlay->isVisible())
                ++count;
        });
    }
    ~OverlayRises() { QObject::disconnect(m_connection); }
    int count = 0;

private:
    QMetaObject::Connection m_connection;
};

// How many saves the chart pages of `window` sent since the counter was
// made: each send takes 保存 away (canSave) until its answer is in.
class SavesSent : public QObject {
    Q_OBJECT
public:
    explicit SavesSent(QQuickWindow* window)
    {
        const int slot = metaObject()->indexOfSlot("check()");
        for (QObject* state : pageStates(window)) {
            const int at = state->metaObject()->indexOfProperty("canSave");
            if (at < 0)
                continue;
            const QMetaProperty canSave = state->metaObject()->property(at);
            m_states << state;
            m_could << canSave.read(state).toBool();
            QMetaObject::connect(state, canSave.notifySignalIndex(), this, slot);
        }
    }
    bool watching() const { return !m_states.isEmpty(); }
    bool canSave() const
    {
        return std::any_of(m_states.begin(), m_states.end(),
                           [](const QPointer<QObject>& state) { return state && state->property("canSave").toBool(); });
    }
    int count = 0;

public slots:
    void check()
    {
        for (int i = 0; i < m_states.size(); ++i) {
            const bool could = m_states.at(i) && m_states.at(i)->property("canSave").toBool();
            if (m_could.at(i) && !could)
                ++count;
            m_could[i] = could;
        }
    }

private:
    QList<QPointer<QObject>> m_states;
    QList<bool> m_could;
};

bool overlayGone()
{
    return QTest::qWaitFor([] { return !sharedController<LoadingOverlay>()->isVisible(); }, deadline());
}

QString pathOf(const char* endpoint) { return QString::fromLatin1(endpoint); }

// The exports the service was asked for: list queries that say so.
int exportQueries(const FakeService& service)
{
    int count = 0;
    for (const auto& request : service.requests())
        count += request.path == ovantu::testsupport::kCaseList && request.json().value("isExport", 0) == 1;
    return count;
}

} // namespace

class HeldActivationTest : public QObject {
    Q_OBJECT

    FakeService service;
    LoggedInApp shell;
    std::unique_ptr<AppFixture>& app = shell.app;

    QQuickItem* item(const ControlPlace& place) { return shell.item(place); }

    // A fresh window, logged out, on the page of `route`.
    void startLoggedOut(const QString& route)
    {
        app.reset();
        shell.mode = -1;
        app = std::make_unique<AppFixture>();
        QVERIFY(app->start());
        app->navigator()->start(route);
        QVERIFY(app->settle());
    }

    // Fills the account form of `form` ("login", "register", "reset") and
    // puts the caret in its password field.
    void fillForm(const QString& form)
    {
        QQuickItem* page = app->topPage();
        QVERIFY(page);
        const auto field = [&](const char* name) {
            QQuickItem* found = findItemByName(page, QString::fromLatin1(name));
            if (!found)
                qWarning("no %s", name);
            return found;
        };
        if (form == u"register") {
            click(field("toRegister"));
            QVERIFY(app->settle());
            typeKeys(field("registerEmailField"), QStringLiteral("new@example.com"));
            typeKeys(field("registerCodeField"), QStringLiteral("1111"));
            typeKeys(field("registerPasswordField"), QStringLiteral("abc123"));
            click(findItemByName(field("registerAgreement"), QStringLiteral("agreementBox")));
        } else if (form == u"login") {
            typeKeys(field("loginEmailField"), QStringLiteral("user@example.com"));
            typeKeys(field("loginPasswordField"), QStringLiteral("wrong1"));
            click(findItemByName(field("loginAgreement"), QStringLiteral("agreementBox")));
        } else {
            typeKeys(field("emailField"), QStringLiteral("user@example.com"));
            typeKeys(field("codeField"), QStringLiteral("1111"));
            typeKeys(field("passwordField"), QStringLiteral("abc123"));
        }
        QVERIFY(app->settle());
        const char* password = form == u"register" ? "registerPasswordField"
                             : form == u"login"    ? "loginPasswordField"
                                                   : "passwordField";
        QQuickItem* input = textInputIn(field(password));
        QVERIFY(input);
        click(input);
        QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), deadline());
    }

    // The 八字 form in the module tab, in `serviceMode`, in a fresh window.
    QQuickItem* baZiForm(int serviceMode)
    {
        app.reset();
        shell.start(serviceMode);
        QQuickItem* tab = nullptr;
        app->openModuleTab(QStringLiteral("八字"), QStringLiteral("inputForm"), tab);
        return tab;
    }

    QObject* hostIn(QQuickItem* page)
    {
        for (QQuickItem* c : page ? page->findChildren<QQuickItem*>() : QList<QQuickItem*>{}) {
            if (QObject* host = c->property("hostState").value<QObject*>())
                return host;
        }
        return nullptr;
    }

    // Every readable value of the window's page states.
    QList<QVariantMap> statesNow() const
    {
        QList<QVariantMap> values;
        for (QObject* state : pageStates(app->window))
            values << ovantu::testing::snapshotOf(state);
        return values;
    }

private slots:
    void initTestCase()
    {
        failOnQmlWarnings();
        QVERIFY(servedBy(service));
        QVERIFY(QGuiApplication::styleHints()->mouseDoubleClickInterval() > 300);
        service.setDefaultReply(kCaseList, caseListReply(caseRecords(3)));
    }
    void init()
    {
        failOnQmlWarnings();
        service.clearRequests();
    }
    void cleanupTestCase()
    {
        app.reset();
        setTokenDecipher({});
    }

    void heldEnterInAFormSendsOnce_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("log-in") << QStringLiteral("/login/login") << QStringLiteral("login") << pathOf(endpoints::emailPwdLogin);
        QTest::newRow("registration") << QStringLiteral("/login/login") << QStringLiteral("register")
                                      << pathOf(endpoints::emailCodePwdReg);
        QTest::newRow("reset") << QStringLiteral("/resetpwd/resetpwd") << QStringLiteral("reset")
                               << pathOf(endpoints::emailCodeResetPwd);
    }
    // Enter held 1.5 s in 密码 with a wrong password or code: one request,
    // one wrong try counted.
    void heldEnterInAFormSendsOnce()
    {
        QFETCH(QString, route);
        QFETCH(QString, form);
        QFETCH(QString, endpoint);
        service.setDefaultReply(endpoint, FakeReply::envelope(500, QStringLiteral("验证码错误")));
        startLoggedOut(route);
        fillForm(form);
        if (QTest::currentTestFailed())
            return;
        OverlayRises rises;
        HeldKey enter(app->window, Qt::Key_Return, QStringLiteral("\r"));
        enter.press();
        QVERIFY(service.waitForRequests(1));
        QVERIFY(overlayGone());
        enter.repeatAndRelease(1500);
        QVERIFY(app->settle());
        QVERIFY(overlayGone());
        QCOMPARE(rises.count, 1);
        QCOMPARE(service.requestsTo(endpoint), 1);
    }

    // A second Enter while the answer to the first is out sends nothing;
    // the answer, once in, is shown.
    void secondEnterWaitsForTheAnswer()
    {
        const QString endpoint = pathOf(endpoints::emailPwdLogin);
        service.setDefaultReply(endpoint, FakeReply::envelope(500, QStringLiteral("密码错误")));
        startLoggedOut(QStringLiteral("/login/login"));
        fillForm(QStringLiteral("login"));
        if (QTest::currentTestFailed())
            return;
        service.holdRepliesTo(endpoint);
        QTest::keyClick(app->window, Qt::Key_Return);
        QVERIFY(service.waitForRequests(1));
        // A person's second stroke, 100 ms after the first.
        QTest::qWait(100);
        QTest::keyClick(app->window, Qt::Key_Return);
        QTest::keyClick(app->window, Qt::Key_Enter, Qt::KeypadModifier);
        service.releaseHeld();
        QVERIFY(overlayGone());
        QVERIFY(app->settle());
        QCOMPARE(service.requestsTo(endpoint), 1);
    }

    void doubleClickOnSaveInsertsOnce_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("route");
        QTest::newRow("八字") << QStringLiteral("八字") << QStringLiteral("inputForm") << QStringLiteral("/bazi/detail");
        QTest::newRow("梅花") << QStringLiteral("梅花") << QStringLiteral("inputPage") << QStringLiteral("/meihua/detail");
    }
    // 保存 double-clicked on a pushed chart: one insert, no update.
    void doubleClickOnSaveInsertsOnce()
    {
        QFETCH(QString, tab);
        QFETCH(QString, panel);
        QFETCH(QString, route);
        service.setDefaultReply(pathOf(endpoints::insertCase), FakeReply::envelope(200, QStringLiteral("保存成功"), 555));
        service.setDefaultReply(pathOf(endpoints::updateCase), FakeReply::envelope(200, QStringLiteral("修改成功"), 1));
        shell.start(0);
        QQuickItem* page = nullptr;
        app->openModuleTab(tab, panel, page);
        QVERIFY(page);
        shell.press({.within = QStringLiteral("moduleTab_") + tab, .name = QStringLiteral("castButton")});
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), route, deadline());
        QVERIFY(app->settle());
        QQuickItem* save = item({.within = app->topPage()->objectName(), .name = QStringLiteral("saveButton")});
        QVERIFY(save && scrollIntoView(save));
        QVERIFY(app->settle());
        SavesSent saves(app->window);
        QVERIFY(saves.watching());
        const QPointF at = save->mapToScene(QPointF(save->width() / 2, save->height() / 2));
        const ulong first = freshPressTimestamp();
        tapAt(app->window, at, first);
        QCOMPARE(saves.count, 1);
        QVERIFY(service.waitForRequests(1));
        // The answer is in: 保存 could send again.
        QTRY_VERIFY_WITH_TIMEOUT(saves.canSave(), deadline());
        QVERIFY(app->settle());
        // The second press of the double-click, 250 ms after the first.
        tapAt(app->window, at, first + 250);
        QVERIFY(app->settle());
        QCOMPARE(saves.count, 1);
        // A later click of its own saves again (an update): the rule keeps
        // off only the double-click's second press.
        tapAt(app->window, at, first + 2000);
        QCOMPARE(saves.count, 2);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(pathOf(endpoints::updateCase)), 1, deadline());
        QCOMPARE(service.requestsTo(pathOf(endpoints::insertCase)), 1);
        shell.backHome();
    }

    // Each 案例导出: a double-click and a held Enter write one export each.
    void exportsOncePerPress()
    {
        shell.start(0);
        shell.press({.name = QStringLiteral("railEntry4")});
        shell.press({.within = QStringLiteral("entryPage4"), .name = QStringLiteral("exportAction")});
        QTRY_COMPARE_WITH_TIMEOUT(app->topPage()->objectName(), QStringLiteral("caseExportPage"), deadline());
        QVERIFY(app->settle());
        ulong at = freshPressTimestamp();
        for (const int dataType : {1, 2, 4}) {
            QQuickItem* button = item({.within = QStringLiteral("caseExportPage"), .name = QStringLiteral("export%1").arg(dataType)});
            QVERIFY(button);
            const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
            service.clearRequests();
            OverlayRises rises;
            tapAt(app->window, centre, at);
            QTRY_COMPARE_WITH_TIMEOUT(exportQueries(service), 1, deadline());
            QVERIFY(overlayGone());
            QVERIFY(app->settle());
            tapAt(app->window, centre, at + 250);
            QVERIFY(overlayGone());
            QVERIFY(app->settle());
            QCOMPARE(rises.count, 1);
            QCOMPARE(exportQueries(service), 1);

            // Held Enter on the same button (a click put the focus there).
            HeldKey enter(app->window, Qt::Key_Return, QStringLiteral("\r"));
            enter.press();
            QTRY_COMPARE_WITH_TIMEOUT(exportQueries(service), 2, deadline());
            QVERIFY(overlayGone());
            enter.repeatAndRelease(1500);
            QVERIFY(overlayGone());
            QVERIFY(app->settle());
            QCOMPARE(rises.count, 2);
            QCOMPARE(exportQueries(service), 2);
            at += 5000;
        }
        shell.backHome();
    }

    void heldKeyFlipsASwitchOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    // 功能设置's 早晚子时区分 held: flipped once, stored so.
    void heldKeyFlipsASwitchOnce()
    {
        QFETCH(int, key);
        shell.start(0);
        shell.press({.name = QStringLiteral("railEntry0")});
        shell.press({.within = QStringLiteral("entryPage0"), .name = QStringLiteral("functionSettingsRow")});
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->currentPath(), QStringLiteral("/settings/function"), deadline());
        QVERIFY(app->settle());
        auto* settings = sharedController<SettingsController>();
        const bool before = settings->isZiShi();
        QQuickItem* toggle = item({.within = app->topPage()->objectName(), .text = QStringLiteral("早晚子时区分")});
        QVERIFY(toggle);
        // The switch of the row: Tab reaches it from a click on the row's title.
        QQuickItem* control = nullptr;
        for (QQuickItem* i = toggle; i && !control; i = i->parentItem()) {
            for (QQuickItem* c : i->findChildren<QQuickItem*>()) {
                if (c->activeFocusOnTab() && c->isVisible()) {
                    control = c;
                    break;
                }
            }
        }
        QVERIFY(control);
        QVERIFY(ovantu::testing::tabUntil(app->window, ovantu::testing::focusOn(control), 60));
        HeldKey held(app->window, key, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"));
        held.press();
        held.repeatAndRelease(1500);
        QTRY_COMPARE_WITH_TIMEOUT(settings->isZiShi(), !before, deadline());
        QVERIFY(app->settle());
        QCOMPARE(settings->isZiShi(), !before);
        // The stored setting is the one the switch shows.
        QCOMPARE(PreferenceStore::instance().getBool(QStringLiteral("isZiShi"), before), !before);
        shell.backHome();
    }

    void baZiRadiosCastOnce_data()
    {
        QTest::addColumn<int>("serviceMode");
        QTest::addColumn<bool>("shortEnterFirst");
        QTest::newRow("pushed, the first Enter") << 0 << false;
        QTest::newRow("pushed, after a short Enter") << 0 << true;
        QTest::newRow("in place, the first Enter") << 1 << false;
        QTest::newRow("in place, after a short Enter") << 1 << true;
    }
    // Enter on a radio of the 八字 form sends the form through a Shortcut;
    // held, it casts once and the chart stays as cast.
    void baZiRadiosCastOnce()
    {
        QFETCH(int, serviceMode);
        QFETCH(bool, shortEnterFirst);
        QQuickItem* tab = baZiForm(serviceMode);
        QVERIFY(tab);
        QObject* host = hostIn(tab);
        QVERIFY(host);
        const ControlPlace female{.within = QStringLiteral("moduleTab_八字"), .text = QStringLiteral("女")};
        const auto cast = [&] {
            return serviceMode == 0 ? app->navigator()->depth() == 2
                                    : host->property("showingChart").toBool() && host->property("panelValue").toReal() >= 1.0;
        };
        if (shortEnterFirst) {
            shell.press(female);
            QTest::keyClick(app->window, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(cast(), deadline());
            QVERIFY(app->settle());
            if (serviceMode == 0)
                shell.backHome();
            else
                shell.press({.within = QStringLiteral("moduleTab_八字"), .name = QStringLiteral("recastButton")});
            QTRY_VERIFY_WITH_TIMEOUT(!cast(), deadline());
            QVERIFY(app->settle());
        }
        shell.press(female);
        HeldKey enter(app->window, Qt::Key_Return, QStringLiteral("\r"));
        enter.press();
        QTRY_VERIFY_WITH_TIMEOUT(cast(), deadline());
        QVERIFY(app->settle());
        const QString route = app->navigator()->currentPath();
        const QList<QVariantMap> once = statesNow();
        enter.repeatAndRelease(1500);
        QVERIFY(app->settle());
        QVERIFY(cast());
        QCOMPARE(app->navigator()->currentPath(), route);
        QCOMPARE(openPopups(app->window).size(), 0);
        // The chart's moment and pillars are those of the form's: no
        // repeat stepped it or cast again.
        QCOMPARE(statesNow(), once);
        app.reset();
    }

    // What types still repeats: Space held in 所问之事 types spaces.
    void heldSpaceInAFieldTypesSpaces()
    {
        shell.start(0);
        shell.press({.name = QStringLiteral("railEntry3")});
        shell.press({.within = QStringLiteral("entryPage3"), .name = QStringLiteral("castButton")});
        QQuickItem* question = textInputIn(item({.within = QStringLiteral("entryPage3"), .name = QStringLiteral("questionField")}));
        QVERIFY(question);
        QVERIFY(scrollIntoView(question));
        typeKeys(question, QStringLiteral("a"));
        HeldKey space(app->window, Qt::Key_Space, QStringLiteral(" "));
        space.press();
        space.repeatAndRelease(1000);
        QVERIFY(app->settle());
        QCOMPARE(question->property("text").toString(), QStringLiteral("a") + QString(1 + space.repeats(), u' '));
        QTest::keyClick(app->window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(app->window, Qt::Key_Delete);
    }
};

QTEST_MAIN(HeldActivationTest)
#include "held_activation_test.moc"
