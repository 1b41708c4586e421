// The 报数 number dialogs of the 金口 and 六壬 input pages in the running
// app, in both service modes, driven as a user does: a click on the 报数
// segment and on "点击输入数字" opens the dialog, digits typed at once go into
// its field and Enter confirms as 确认 does, before a cast and again after
// one (the chart pushed and popped, or shown in place and left by 重新排盘).
// The dialog opens on the last number, all of it selected: what is typed
// replaces it, an arrow key or a click edits it.
// A click inside the dialog beside the field drops the field's focus and
// keys then go nowhere; digits typed before 取消 stay. The page beneath is
// dimmed dark by the dialogs' barrier in the dark theme and nothing of it
// changes while the dialog is up; the dialog reads in both themes.

#include "AnimationClock.h"
#include "AppFixture.h"
#include "Deadline.h"
#include "QmlWarnings.h"
#include "ReadabilityTesting.h"
#include "StateSnapshot.h"
#include "TestFolder.h"
#include "VisualTree.h"

#include "frame/AppTheme.h"
#include "frame/PreferenceStore.h"
#include "service/UserSessionController.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>

#include <functional>

using namespace ovantu;
using ovantu::testing::findItemByName;
using ovantu::testing::snapshotOf;
using ovantu::testing::visibleText;
using ovantu::testsupport::deadline;

namespace {

QPoint pointOf(QQuickItem* item, qreal fx = 0.5, qreal fy = 0.5)
{
    return item->mapToScene(QPointF(item->width() * fx, item->height() * fy)).toPoint();
}

// The first visible item under `root` that `match` accepts, by the visual
// tree (a Repeater's delegates have no object parent).
QQuickItem* firstItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& match)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (match(root))
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = firstItem(child, match))
            return found;
    }
    return nullptr;
}

} // namespace

class NumberDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    QPointer<QQuickItem> panel;   // the module's input page
    QPointer<QObject> panelState; // its state
    QPointer<QQuickItem> tabHost; // the module tab
    QPointer<QObject> dialog;     // the number dialog

    void startApp(bool inPlace, bool dark)
    {
        app.reset();
        app = std::make_unique<AppFixture>();
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), inPlace ? 1 : 0);
        installModules();
        QVERIFY(app->start());
        sharedController<AppTheme>()->setDark(dark);
        app->navigator()->start(QStringLiteral("/home"));
        QVERIFY(app->settle());
        // Logged in: 排盘 casts only then.
        sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
    }

    void click(const QPoint& at) { QTest::mouseClick(app->window, Qt::LeftButton, {}, at); }

    // Keys typed into the window, one by one.
    void type(const QString& keys)
    {
        for (QChar c : keys)
            QTest::keyClick(app->window, c.toLatin1());
    }

    // The module's tab and its input page.
    void openTab(const QString& tab)
    {
        QQuickItem* keep = nullptr;
        app->openModuleTab(tab, QStringLiteral("inputPage"), keep);
        if (!keep)
            return;
        panel = findItemByName(keep, QStringLiteral("inputPage"));
        panelState = panel->property("inputState").value<QObject*>();
        QVERIFY(panelState);
        for (QQuickItem* p = panel; p; p = p->parentItem()) {
            if (p->property("hostState").value<QObject*>())
                tabHost = p;
        }
        QVERIFY(tabHost);
        dialog = panel->findChild<QObject*>(QStringLiteral("numberDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), deadline());
        QVERIFY(app->settle());
    }

    // The app started, the module's tab and its 报数 mode shown.
    void showNumberMode(const QString& tab, bool inPlace, bool dark)
    {
        startApp(inPlace, dark);
        if (QTest::currentTestFailed())
            return;
        openTab(tab);
        if (QTest::currentTestFailed())
            return;
        chooseNumberMode();
    }

    // The 报数 segment of the mode switch.
    void chooseNumberMode()
    {
        QQuickItem* segment = firstItem(panel, [](QQuickItem* i) {
            return i->inherits("QQuickTabButton") && i->property("text").toString() == QStringLiteral("报数");
        });
        QVERIFY(segment);
        click(pointOf(segment));
        QTRY_COMPARE_WITH_TIMEOUT(panelState->property("inputMode").toInt(), 2, deadline());
        QVERIFY(app->settle());
    }

    // Where a toast shows, a little wider; empty while none does.
    QRect toastBox() const
    {
        // The overlay the popups stand on lies under the window's content item.
        QQuickItem* bubble = findItemByName(app->window->contentItem(), QStringLiteral("toastBubble"));
        if (!bubble || !bubble->isVisible())
            return {};
        return bubble->mapRectToScene(QRectF(0, 0, bubble->width(), bubble->height())).toAlignedRect().adjusted(-4, -4, 4, 4);
    }

    QQuickItem* dialogContent() const { return dialog->property("contentItem").value<QQuickItem*>(); }

    QQuickItem* field() const
    {
        return firstItem(dialogContent(), [](QQuickItem* i) { return i->inherits("QQuickTextInput"); });
    }

    QString fieldText() const { return field()->property("text").toString(); }

    // A click on "点击输入数字", as a user opens the dialog.
    void openDialog()
    {
        QQuickItem* hint = visibleText(panel, QStringLiteral("点击输入数字"));
        QVERIFY(hint);
        const QPoint at = pointOf(hint);
        QVERIFY2(at.y() > 0 && at.y() < app->window->height(), "the 报数 row lies outside the window");
        click(at);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
    }

    // 排盘, then back to the input page: the pushed chart page's back
    // control, or 重新排盘 in place.
    void castAndComeBack(bool inPlace)
    {
        QQuickItem* cast = firstItem(panel, [](QQuickItem* i) { return i->objectName() == u"castButton"; });
        QVERIFY(cast);
        click(pointOf(cast));
        if (inPlace) {
            QObject* host = tabHost->property("hostState").value<QObject*>();
            QTRY_VERIFY_WITH_TIMEOUT(host->property("showingChart").toBool(), deadline());
            QTRY_COMPARE_WITH_TIMEOUT(host->property("panelValue").toReal(), 1.0, deadline());
            QQuickItem* recast = findItemByName(tabHost, QStringLiteral("recastButton"));
            QVERIFY(recast && recast->isVisible());
            click(pointOf(recast));
            QTRY_VERIFY_WITH_TIMEOUT(!host->property("showingChart").toBool(), deadline());
            QTRY_COMPARE_WITH_TIMEOUT(host->property("panelValue").toReal(), 1.0, deadline());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 2, deadline());
            backFromChart();
        }
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), deadline());
        QVERIFY(app->settle());
    }

    // A click on the pushed chart page's back control: the input page again.
    void backFromChart()
    {
        QVERIFY(app->settle());
        QQuickItem* back = findItemByName(app->topPage(), QStringLiteral("chartBackButton"));
        QVERIFY(back);
        click(pointOf(back));
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 1, deadline());
        QVERIFY(app->settle());
    }

    // The app started, `tab`'s 报数 mode shown and its opener of the dialog
    // (`name`) reached by Tab; null (the test failed) when Tab never reaches
    // it.
    QQuickItem* tabToOpener(const QString& tab, const QString& name)
    {
        showNumberMode(tab, false, false);
        if (QTest::currentTestFailed())
            return nullptr;
        QQuickItem* opener = findItemByName(panel, name);
        if (!opener) {
            QTest::qFail(qPrintable(name + QStringLiteral(" is not on the page")), __FILE__, __LINE__);
            return nullptr;
        }
        for (int i = 0; i < 80 && !holdsFocus(opener); ++i)
            QTest::keyClick(app->window, Qt::Key_Tab);
        if (!holdsFocus(opener)) {
            QTest::qFail(qPrintable(name + QStringLiteral(" was never reached by Tab")), __FILE__, __LINE__);
            return nullptr;
        }
        return opener;
    }

    bool holdsFocus(QQuickItem* item) const
    {
        QQuickItem* f = app->window->activeFocusItem();
        return f && (f == item || item->isAncestorOf(f));
    }

    // Keys 30 ms apart, as a fast typist's. Paced by hand: Qt 6.4's
    // keyClick takes its delay for a repeat count.
    void typePaced(std::initializer_list<int> keys)
    {
        for (int key : keys) {
            QTest::keyClick(app->window, Qt::Key(key));
            QTest::qWait(30);
        }
    }

    // 排盘 pressed, the chart pushed: the 报数 reading it was cast with
    // (its map comes as the route's "result").
    QVariantMap castReading()
    {
        QQuickItem* cast = firstItem(panel, [](QQuickItem* i) { return i->objectName() == u"castButton"; });
        if (!cast)
            return {};
        click(pointOf(cast));
        if (!QTest::qWaitFor([&] { return app->navigator()->depth() == 2; }, deadline()))
            return {};
        return app->topPage()
            ->property("routeArguments")
            .toMap()
            .value(QStringLiteral("result"))
            .toMap()
            .value(QStringLiteral("canShu"))
            .toMap();
    }

private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void cleanup()
    {
        app.reset();
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), 0);
    }

    // The dialog opened by a click with its rise held near its end by the
    // test's clock. A digit typed meanwhile ("queued during the rise") does
    // nothing while it rises and goes into the field once the dialog stands
    // open, as the same digit typed then ("pressed after it"). A press on
    // 取消 meanwhile does nothing, then or once the dialog stands open: it
    // stays open on the page's number; pressed once it stands open, 取消
    // closes it.
    void risingDialogKeepsTypedDigits_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("queued");
        for (const char* tab : {"金口", "六壬"}) {
            for (bool byKey : {true, false}) {
                for (bool queued : {true, false})
                    QTest::addRow("%s %s %s", tab, byKey ? "7" : "取消", queued ? "queued during the rise" : "pressed after it")
                        << QString::fromUtf8(tab) << byKey << queued;
            }
        }
    }
    void risingDialogKeepsTypedDigits()
    {
        QFETCH(QString, tab);
        QFETCH(bool, byKey);
        QFETCH(bool, queued);
        showNumberMode(tab, false, false);
        if (QTest::currentTestFailed())
            return;
        const QString number = panelState->property("numberText").toString();
        QQuickItem* hint = visibleText(panel, QStringLiteral("点击输入数字"));
        QVERIFY(hint);
        ovantu::testsupport::AnimationClock clock;
        QString why;
        QVERIFY2(ovantu::testsupport::openHeld(clock, [&] { click(pointOf(hint)); },
                                               [&]() -> QObject* {
                                                   return dialog->property("visible").toBool() ? dialog.data() : nullptr;
                                               }, &why),
                 qPrintable(why));
        QQuickItem* cancel = findItemByName(dialogContent(), QStringLiteral("numberCancel"));
        QVERIFY(cancel);
        const auto send = [&] {
            if (byKey)
                QTest::keyClick(app->window, '7');
            else
                click(pointOf(cancel));
        };
        if (queued) {
            QSignalSpy closing(dialog, SIGNAL(aboutToHide()));
            send();
            // A pause kept on purpose: the dialog's closing, had the press
            // reached it, has its time to start.
            QTest::qWait(300);
            QVERIFY2(closing.isEmpty(), "a press on 取消 closed the rising dialog");
            QCOMPARE(fieldText(), number);
            QVERIFY2(ovantu::testsupport::stillRising(dialog), "the rise ended while the clock was held");
            QVERIFY2(ovantu::testsupport::standsOpen(clock, dialog), "the dialog did not stand open once its rise went on");
            if (byKey) {
                QTRY_COMPARE_WITH_TIMEOUT(fieldText(), number + u'7', deadline());
            } else {
                // Had the press waited for the rise's end, it would close the
                // dialog now.
                QTest::qWait(300);
                QCOMPARE(fieldText(), number);
            }
            QVERIFY(dialog->property("visible").toBool());
            if (!byKey)
                QCOMPARE(panelState->property("numberText").toString(), number);
            QTest::keyClick(app->window, Qt::Key_Escape);
        } else {
            QVERIFY2(ovantu::testsupport::standsOpen(clock, dialog), "the dialog did not stand open");
            send();
            if (byKey) {
                QCOMPARE(fieldText(), number + u'7');
                QTest::keyClick(app->window, Qt::Key_Escape);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
    }

    // A fast typist's Enter on the dialog's opener, then 1 3 7 and Enter
    // 30 ms apart, all while the dialog still rises (its rise held by the
    // test's clock): nothing is lost once it stands open. The field takes
    // 137, the last Enter confirms it, and the page casts 137: the hour 辰
    // on both pages.
    void digitsTypedDuringTheRiseAreCast_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("opener");
        QTest::newRow("金口") << QStringLiteral("金口") << QStringLiteral("numberRow");
        QTest::newRow("六壬") << QStringLiteral("六壬") << QStringLiteral("numberHint");
    }
    void digitsTypedDuringTheRiseAreCast()
    {
        QFETCH(QString, tab);
        QFETCH(QString, opener);
        QVERIFY(tabToOpener(tab, opener));
        ovantu::testsupport::AnimationClock clock;
        QString why;
        QVERIFY2(ovantu::testsupport::openHeld(clock, [&] { QTest::keyClick(app->window, Qt::Key_Return); },
                                               [&]() -> QObject* {
                                                   return dialog->property("visible").toBool() ? dialog.data() : nullptr;
                                               }, &why),
                 qPrintable(why));
        typePaced({Qt::Key_1, Qt::Key_3, Qt::Key_7, Qt::Key_Return});
        QVERIFY2(ovantu::testsupport::stillRising(dialog), "the rise ended while the clock was held");
        QCOMPARE(panelState->property("numberText").toString(), QString());
        clock.run();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        QCOMPARE(panelState->property("numberText").toString(), QStringLiteral("137"));
        // 137 is the hour 辰.
        QCOMPARE(panelState->property("sc").toInt(), 4);
        if (tab == u"六壬")
            QVERIFY(visibleText(panel, QStringLiteral("137 (辰时)")));
        else
            QCOMPARE(panelState->property("dfIndex").toInt(), 4);
        // The chart is cast for that hour (金口: its 地分).
        const QVariantMap result = castReading();
        QCOMPARE(result.value(QStringLiteral("sc")).toInt(), 4);
        if (tab == u"金口")
            QCOMPARE(result.value(QStringLiteral("dfIndex")).toInt(), 4);
    }

    // A second number replaces the first: 137 confirmed, the dialog opened
    // again by Enter on its opener shows it all selected, and 2 5 Enter typed
    // 30 ms apart during the rise (held by the test's clock) make it 25,
    // which the cast carries (the hour 子; 金口: its 地分). Opened by a
    // click, 3 and Escape: the page's number is 3 (六壬: beside the hour
    // confirmed). Opened again, Right puts the caret after the 3: 9 and
    // Enter make 39 (the hour 寅).
    void typedNumberReplacesTheLast_data() { digitsTypedDuringTheRiseAreCast_data(); }
    void typedNumberReplacesTheLast()
    {
        QFETCH(QString, tab);
        QFETCH(QString, opener);
        QQuickItem* hint = tabToOpener(tab, opener);
        QVERIFY(hint);
        const auto closed = [&] { return !dialog->property("visible").toBool(); };
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        typePaced({Qt::Key_1, Qt::Key_3, Qt::Key_7, Qt::Key_Return});
        QTRY_VERIFY_WITH_TIMEOUT(closed(), deadline());
        QCOMPARE(panelState->property("numberText").toString(), QStringLiteral("137"));
        QTRY_VERIFY_WITH_TIMEOUT(holdsFocus(hint), deadline());
        QVERIFY(app->settle());

        QPointer<QQuickItem> input;
        {
            ovantu::testsupport::AnimationClock clock;
            QString why;
            QVERIFY2(ovantu::testsupport::openHeld(clock, [&] { QTest::keyClick(app->window, Qt::Key_Return); },
                                                   [&]() -> QObject* { return closed() ? nullptr : dialog.data(); },
                                                   &why),
                     qPrintable(why));
            typePaced({Qt::Key_2, Qt::Key_5, Qt::Key_Return});
            QVERIFY2(ovantu::testsupport::stillRising(dialog), "the rise ended while the clock was held");
            // The field as the closed dialog leaves it.
            input = field();
            QVERIFY(input);
            clock.run();
            QTRY_VERIFY_WITH_TIMEOUT(closed(), deadline());
        }
        QCOMPARE(input->property("text").toString(), QStringLiteral("25"));
        QCOMPARE(panelState->property("numberText").toString(), QStringLiteral("25"));
        // 25 is the hour 子.
        QCOMPARE(panelState->property("sc").toInt(), 0);
        if (tab == u"六壬")
            QVERIFY(visibleText(panel, QStringLiteral("25 (子时)")));
        const QVariantMap result = castReading();
        QCOMPARE(result.value(QStringLiteral("sc")).toInt(), 0);
        if (tab == u"金口")
            QCOMPARE(result.value(QStringLiteral("dfIndex")).toInt(), 0);
        backFromChart();
        if (QTest::currentTestFailed())
            return;

        // By a click: 3 replaces 25, and Escape keeps it.
        click(pointOf(hint));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        typePaced({Qt::Key_3, Qt::Key_Escape});
        QTRY_VERIFY_WITH_TIMEOUT(closed(), deadline());
        QCOMPARE(panelState->property("numberText").toString(), QStringLiteral("3"));
        QCOMPARE(panelState->property("sc").toInt(), 0);
        if (tab == u"六壬")
            QVERIFY(visibleText(panel, QStringLiteral("3 (子时)")));
        QVERIFY(app->settle());

        // Right ends the selection with the caret after it: the number is
        // edited, not replaced.
        click(pointOf(hint));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), deadline());
        typePaced({Qt::Key_Right, Qt::Key_9, Qt::Key_Return});
        QTRY_VERIFY_WITH_TIMEOUT(closed(), deadline());
        QCOMPARE(panelState->property("numberText").toString(), QStringLiteral("39"));
        // 39 is the hour 寅.
        QCOMPARE(panelState->property("sc").toInt(), 2);
        if (tab == u"六壬")
            QVERIFY(visibleText(panel, QStringLiteral("39 (寅时)")));
    }

    // Digits typed straight after the click that opens the dialog, Backspace
    // and Enter, before a cast and after one.
    void typedAtOnceAndConfirmedByEnter_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("inPlace");
        for (const char* tab : {"金口", "六壬"}) {
            for (bool inPlace : {false, true})
                QTest::addRow("%s-%s", tab, inPlace ? "in-place" : "pushed") << QString::fromUtf8(tab) << inPlace;
        }
    }
    void typedAtOnceAndConfirmedByEnter()
    {
        QFETCH(QString, tab);
        QFETCH(bool, inPlace);
        showNumberMode(tab, inPlace, false);
        if (QTest::currentTestFailed())
            return;
        openDialog();
        if (QTest::currentTestFailed())
            return;
        type(QStringLiteral("130"));
        QCOMPARE(fieldText(), QStringLiteral("130"));
        QTest::keyClick(app->window, Qt::Key_Backspace);
        QCOMPARE(fieldText(), QStringLiteral("13"));
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        // 13 is the hour 子 on both pages.
        QCOMPARE(panelState->property("sc").toInt(), 0);
        QCOMPARE(panelState->property("numberText").toString(), QStringLiteral("13"));

        castAndComeBack(inPlace);
        if (QTest::currentTestFailed())
            return;
        openDialog();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fieldText(), QStringLiteral("13"));
        QTest::keyClick(app->window, Qt::Key_End);
        QTest::keyClick(app->window, Qt::Key_Backspace);
        QTest::keyClick(app->window, '5');
        QCOMPARE(fieldText(), QStringLiteral("15"));
        // The keypad's Enter too.
        QTest::keyClick(app->window, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        QCOMPARE(panelState->property("sc").toInt(), 2);
    }

    // The dialog by keys: Tab goes round the field, 取消 and 确认 and
    // Shift+Tab back, the keys never on the page; Escape is 取消 (the digits
    // typed stay, the hour as it was); Enter on the focused 取消 cancels too,
    // on 确认 it confirms.
    void keysGoRoundAndEscapeCancels_data()
    {
        QTest::addColumn<QString>("tab");
        for (const char* tab : {"金口", "六壬"})
            QTest::newRow(tab) << QString::fromUtf8(tab);
    }
    void keysGoRoundAndEscapeCancels()
    {
        QFETCH(QString, tab);
        showNumberMode(tab, false, false);
        if (QTest::currentTestFailed())
            return;
        const int hour = panelState->property("sc").toInt();
        openDialog();
        if (QTest::currentTestFailed())
            return;
        type(QStringLiteral("14"));
        const auto name = [&] {
            QQuickItem* f = app->window->activeFocusItem();
            return f ? (f->inherits("QQuickTextInput") ? QStringLiteral("field") : f->objectName()) : QString();
        };
        QCOMPARE(name(), QStringLiteral("field"));
        const QStringList round{"numberCancel", "numberConfirm", "field"};
        for (const QString& next : round) {
            QTest::keyClick(app->window, Qt::Key_Tab);
            QCOMPARE(name(), next);
        }
        for (const QString& back : {QStringLiteral("numberConfirm"), QStringLiteral("numberCancel"), QStringLiteral("field")}) {
            QTest::keyClick(app->window, Qt::Key_Backtab);
            QCOMPARE(name(), back);
        }
        QCOMPARE(fieldText(), QStringLiteral("14"));
        QTest::keyClick(app->window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        QCOMPARE(panelState->property("numberText").toString(), QStringLiteral("14"));
        QCOMPARE(panelState->property("sc").toInt(), hour);
        // Opened again on the digits; Enter on 取消 cancels.
        openDialog();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fieldText(), QStringLiteral("14"));
        QTest::keyClick(app->window, Qt::Key_Tab);
        QCOMPARE(name(), QStringLiteral("numberCancel"));
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        QCOMPARE(panelState->property("sc").toInt(), hour);
        // Enter on 确认 confirms: 14 is the hour 丑.
        openDialog();
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(app->window, Qt::Key_Tab);
        QTest::keyClick(app->window, Qt::Key_Tab);
        QCOMPARE(name(), QStringLiteral("numberConfirm"));
        QTest::keyClick(app->window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        QCOMPARE(panelState->property("sc").toInt(), 1);
    }

    // A click inside the dialog beside the field drops its focus: keys go
    // neither to the field nor to the page; 取消 keeps the digits typed and
    // the hour as it was. While the dialog is up the page beneath, dimmed
    // dark by the barrier, changes nothing; the dialog reads in both themes.
    void focusCancelDimmingAndReadability_data()
    {
        QTest::addColumn<QString>("tab");
        for (const char* tab : {"金口", "六壬"})
            QTest::newRow(tab) << QString::fromUtf8(tab);
    }
    void focusCancelDimmingAndReadability()
    {
        QFETCH(QString, tab);
        showNumberMode(tab, false, true);
        if (QTest::currentTestFailed())
            return;
        auto* theme = sharedController<AppTheme>();
        QVERIFY(theme->isDark());
        const int hourBefore = panelState->property("sc").toInt();
        // The segments' press effects over.
        QVERIFY(app->settle());
        // A pause kept on purpose: the style's press effects are drawn by the
        // scene graph, with no animation a wait could name, and fade within it.
        QTest::qWait(1000);
        const QImage bare = app->window->grabWindow();
        const QRect toastThen = toastBox();
        const QVariantMap before = snapshotOf(panelState);

        openDialog();
        if (QTest::currentTestFailed())
            return;
        QQuickItem* content = dialogContent();
        QQuickItem* box = content->parentItem();
        const QRect dialogBox = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toAlignedRect();
        QVERIFY(app->settle());
        const QImage dimmed = app->window->grabWindow();
        const QRect toastNow = toastBox();
        QVERIFY(dimmed.save(ovantu::testsupport::shotFile(QStringLiteral("number-dialog-%1-dark.png").arg(tab))));

        // Dimmed, not lightened: outside the dialog every pixel is the bare
        // page's under 40 % black.
        int compared = 0;
        for (int y = 5; y < bare.height(); y += 37) {
            for (int x = 5; x < bare.width(); x += 41) {
                // The toasts stand above every dialog.
                if (dialogBox.adjusted(-4, -4, 4, 4).contains(x, y) || toastThen.contains(x, y)
                    || toastNow.contains(x, y))
                    continue;
                const QColor was = bare.pixelColor(x, y);
                const QColor now = dimmed.pixelColor(x, y);
                for (const auto& [a, b] : {std::pair{was.red(), now.red()}, std::pair{was.green(), now.green()},
                                           std::pair{was.blue(), now.blue()}}) {
                    QVERIFY2(qAbs(b - a * 0.6) <= 2.0,
                             qPrintable(QStringLiteral("at %1,%2: %3 → %4, not 0.6 of it")
                                            .arg(x).arg(y).arg(was.name(), now.name())));
                }
                ++compared;
            }
        }
        QVERIFY(compared > 100);

        QString problems = testsupport::unreadableTexts(app->window, {}, 4,
                                                        QStringLiteral("number-dialog-%1-readable-dark").arg(tab),
                                                        content);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        // Typed at once; a click on the title drops the field's focus and the
        // keys after it go nowhere.
        QTest::keyClick(app->window, '7');
        QCOMPARE(fieldText(), QStringLiteral("7"));
        QQuickItem* title = visibleText(content, QStringLiteral("输入数字"));
        QVERIFY(title);
        click(pointOf(title));
        QTRY_VERIFY_WITH_TIMEOUT(!field()->hasActiveFocus(), deadline());
        QVERIFY(dialog->property("opened").toBool());
        type(QStringLiteral("89"));
        QTest::keyClick(app->window, Qt::Key_Backspace);
        QCOMPARE(fieldText(), QStringLiteral("7"));
        // A click on the barrier, at the page's corner, closes nothing.
        click(QPoint(app->window->width() - 20, app->window->height() - 20));
        QVERIFY(app->settle());
        QVERIFY(dialog->property("opened").toBool());
        // The field takes a click and keys again.
        click(pointOf(field()));
        QTRY_VERIFY_WITH_TIMEOUT(field()->hasActiveFocus(), deadline());
        QTest::keyClick(app->window, '2');
        QCOMPARE(fieldText(), QStringLiteral("72"));

        // Nothing beneath changed but the number as typed.
        QVariantMap after = snapshotOf(panelState);
        QCOMPARE(after.take(QStringLiteral("numberText")).toString(), QStringLiteral("72"));
        after.remove(QStringLiteral("numberLine"));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key() == u"numberText" || it.key() == u"numberLine")
                continue;
            QVERIFY2(after.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1 changed beneath the dialog").arg(it.key())));
        }

        // 取消: the digits stay, the hour is the one before.
        QQuickItem* cancel = visibleText(content, QStringLiteral("取消"));
        QVERIFY(cancel);
        QVERIFY(pointOf(cancel).x() < pointOf(visibleText(content, QStringLiteral("确认"))).x());
        click(pointOf(cancel));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), deadline());
        QCOMPARE(panelState->property("numberText").toString(), QStringLiteral("72"));
        QCOMPARE(panelState->property("sc").toInt(), hourBefore);
        openDialog();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fieldText(), QStringLiteral("72"));
        QTRY_VERIFY_WITH_TIMEOUT(field()->hasActiveFocus(), deadline());

        // The light theme: a picture to look at, and readable but for 确认 in
        // the light theme's primary, which every dialog's accept label takes
        // (2.8 : 1 on the dialog's light grey), and the number as it opens,
        // selected: white on the primary, as the design's green buttons are.
        theme->setDark(false);
        testsupport::Readability light;
        light.fixedPairs = {{theme->primary(), QColor(0xF2, 0xF2, 0xF2)}, {theme->onPrimary(), theme->primary()}};
        problems = testsupport::unreadableTexts(app->window, light, 4,
                                                QStringLiteral("number-dialog-%1-readable-light").arg(tab), content);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }
};

QTEST_MAIN(NumberDialogTest)
#include "number_dialog_test.moc"
