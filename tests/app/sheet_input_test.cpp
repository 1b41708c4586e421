// Every sheet, menu and dialog of the six chart pages, pushed and in place,
// driven as a user does through the real root page: a click at the control's
// place on screen opens it, then presses (on its entries and on its bare
// places, each where a control of the page lies beneath), wheel turns and
// keys go to the window. After each step nothing of the page beneath has
// changed (its state's selections, chart moment and texts, the tab and the
// route) and nothing went to the service. Also: typing into the Liu Ren 活时
// field after a cast changes neither the chart nor the field; on each page in
// place the tab's 重新/排盘 button covers no control and every text can be
// seen; two quick 分享 taps open one share sheet; the BaZi fields of a pushed
// chart take a click and typed keys.

#include "AnimationClock.h"
#include "AppFixture.h"
#include "ChartModules.h"
#include "Deadline.h"
#include "HeldKey.h"
#include "FakeService.h"
#include "QmlWarnings.h"
#include "StateSnapshot.h"
#include "TestFolder.h"
#include "VisualTree.h"

#include "frame/AppConfig.h"
#include "frame/AppTheme.h"
#include "frame/FeedbackServices.h"
#include "frame/PreferenceStore.h"
#include "frame/SessionSeam.h"
#include "kit/display/ShareImage.h"
#include "service/UserSessionController.h"

#include <QDir>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QSet>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

using namespace ovantu;
using ovantu::testing::FakeService;
using ovantu::testing::kModules;
using ovantu::testing::Module;
using ovantu::testing::moduleNamed;
using ovantu::testing::findItemByName;
using ovantu::testing::snapshotOf;
using ovantu::testing::visibleText;
using ovantu::testsupport::deadline;

namespace {

// Each probe a line of steps (see SheetInputTest::run). A module's probes
// run on one chart page one after the other: those that change the page
// (tap:) come last.
struct Probe {
    const char* tab;
    const char* name;
    const char* steps;
};

const Probe kProbes[] = {
    {"八字", "more", "open:appBarMore|dateHeader/headerButton tab spots press:shareEntry+ tab spots press:cancel"
                     " key:calendarEntry+ tab spots wheel keys esc focused:calendarEntry keys out hit"},
    {"八字", "share at the end", "end open:appBarMore|dateHeader/headerButton press:shareEntry+ press:cancel esc"},
    {"八字", "dialog", "logout end:saveButton open:saveButton tab spots keys esc open:saveButton press:cancelButton"},
    {"六壬", "lesson", "end open:lessonLink tab spots wheel keys press:titleBar press:closeButton hit open:lessonLink out"},
    {"六壬", "dialog", "logout end:saveButton open:saveButton tab spots keys press:cancelButton"},
    {"六壬", "pickers", "tap:resetButton? open:regionRow? tab spots wheel keys press:leftButton"
                        " open:dateRow tab spots wheel keys press:leftButton esc open:monthWillRow tab spots wheel keys esc"
                        " open:guaZhu1Row tab spots wheel keys esc"},
    {"金口", "menu", "open:appBarMenu|dateHeader/headerButton tab spots key:menuCalendar+ tab spots wheel keys esc"
                     " focused:menuCalendar press:menuShare+ spots press:cancel keys out hit"},
    {"金口", "dialog", "logout end:saveButton open:saveButton tab spots keys press:cancelButton"},
    {"六爻", "dialog", "logout end:saveButton open:saveButton tab spots keys press:cancelButton"},
    {"六爻", "pickers", "tap:text:重置? open:dateRow? tab spots wheel keys press:leftButton esc open:regionRow tab spots"
                        " wheel keys esc open:pillarsRow tab spots wheel keys press:leftButton"},
    {"梅花", "more", "open:appBarMore|dateHeader/headerButton tab spots press:menuCalendar spots wheel keys esc"
                     " key:menuShare+ tab spots press:cancel focused:menuShare keys out hit"},
    {"梅花", "growth", "open:chipGrowth spots wheel keys esc"},
    {"梅花", "hexagram text", "open:hexagramRow/tile_main tab spots wheel keys press:closeButton"},
    {"梅花", "dialog", "logout end:saveButton open:saveButton tab spots keys press:cancelButton"},
    {"奇门", "palace", "open:palaceGrid@0.17,0.17 tab spots wheel keys esc hit open:palaceGrid@0.83,0.83 out"},
    {"奇门", "dialog", "logout end:qimenSaveButton open:qimenSaveButton tab spots keys press:cancelButton"},
    {"奇门", "pickers", "tap:text:重置? open:text:地区? tab spots wheel keys press:leftButton"
                        " open:text:自选 tab spots wheel keys esc"
                        " open:text:卦主一 tab spots wheel keys press:leftButton"},
};

bool isPopup(QObject* o) { return o->inherits("QQuickPopup"); }

// An item a press acts on: a button, a text field or editor, a mouse area
// that takes a button (not one that only sees the wheel) or an item with a
// tap handler, shown and enabled.
bool isControl(QQuickItem* item)
{
    bool control = item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput")
        || item->inherits("QQuickTextEdit")
        || (item->inherits("QQuickMouseArea") && item->property("acceptedButtons").toInt() != Qt::NoButton);
    for (QObject* c : item->children())
        control = control || (c->inherits("QQuickTapHandler") && c->property("enabled").toBool());
    return control;
}

// The first control at or below `item` under the scene point: whole-page
// tap catchers (the focus-taking backgrounds) do not count.
QQuickItem* controlUnder(QQuickItem* item, const QPointF& scene, qreal pageArea)
{
    if (!item->isVisible() || !item->isEnabled() || item->opacity() == 0)
        return nullptr;
    if (isControl(item) && item->contains(item->mapFromScene(scene)) && item->width() * item->height() < pageArea / 3)
        return item;
    const QList<QQuickItem*> children = item->childItems();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem* found = controlUnder(*it, scene, pageArea))
            return found;
    }
    return nullptr;
}

QQuickItem* contentOf(QObject* popup) { return popup->property("contentItem").value<QQuickItem*>(); }

QPoint pointOf(QQuickItem* item, qreal fx = 0.5, qreal fy = 0.5)
{
    return item->mapToScene(QPointF(item->width() * fx, item->height() * fy)).toPoint();
}

// The first visible item at a path "a/b" (b inside a) under `root`, or the
// text "text:…"; "x|y" tries x, then y.
QQuickItem* itemAt(QQuickItem* root, const QString& paths)
{
    for (const QString& path : paths.split(u'|')) {
        if (path.startsWith(u"text:")) {
            if (QQuickItem* text = visibleText(root, path.mid(5)))
                return text;
            continue;
        }
        QQuickItem* item = root;
        for (const QString& name : path.split(u'/'))
            item = item ? findItemByName(item, name) : nullptr;
        if (item && item->isVisible() && item->width() > 0)
            return item;
    }
    return nullptr;
}

// The page's tallest shown vertical Flickable: the one its rows scroll in.
QQuickItem* scrollerOf(QQuickItem* page)
{
    QQuickItem* best = nullptr;
    for (QQuickItem* f : page->findChildren<QQuickItem*>()) {
        if (f->inherits("QQuickFlickable") && f->isVisible()
            && f->property("contentHeight").toReal() > f->height() + 1 && (!best || f->height() > best->height()))
            best = f;
    }
    return best;
}

} // namespace

// Whether a share sheet copied or saved its picture: its saves go to a
// folder of the test's own, and each copy or save says so by a toast.
class NothingShared {
public:
    explicit NothingShared(kitdisplay::ShareImageDialogState* share)
    {
        share->setSaveFolderForTesting(m_saved.path());
    }
    bool ready() const { return m_saved.isValid(); }
    // Empty while nothing was copied or saved, else what was.
    QString problem() const
    {
        QStringList seen = QDir(m_saved.path()).entryList(QDir::Files);
        for (const QList<QVariant>& toast : m_toasts)
            seen << toast.value(0).toString();
        return seen.join(u", ");
    }

private:
    QTemporaryDir m_saved;
    QSignalSpy m_toasts{sharedController<ToastService>(), &ToastService::shown};
};

// Input that reaches a popup while it rises, as input queued meanwhile does
// (a second tap on the row that opened it, a key pressed at once): a click
// at the middle of `aim` where it stands at that moment, or, without an
// aim, the key.
struct QueuedInput {
    QQuickWindow* window = nullptr;
    QPointer<QQuickItem> aim;
    Qt::Key key = Qt::Key_Return;

    void send() const
    {
        if (aim)
            QTest::mouseClick(window, Qt::LeftButton, {},
                              aim->mapToScene(QPointF(aim->width() / 2, aim->height() / 2)).toPoint());
        else
            QTest::keyClick(window, key);
    }
};

class SheetInputTest : public QObject {
    Q_OBJECT

    FakeService service;
    std::unique_ptr<AppFixture> app;
    // What the running app shows: the mode it started in, and the module
    // whose chart page is up.
    bool appInPlace = false;
    QString castTab;
    QPointer<QQuickItem> page;
    QPointer<QObject> beneath; // the chart page's state
    QPointer<QObject> host;    // the tab host's state, in place
    QPointer<QQuickItem> recast; // the tab's 重新/排盘 button, in place

    // The state of what lies beneath the sheets and what went out.
    QVariantMap before;
    QString route;
    int depth = 0;
    int sent = 0;
    QList<QPointer<QObject>> stack; // the open popups, the top one last
    int overControls = 0;           // presses that landed over a control of the page
    int shots = 0;
    ulong wheelTime = 1000;

    QList<QObject*> openPopups() const
    {
        // A page in place is made by the tab host with no object parent: its
        // sheets are found from the page.
        QList<QObject*> all = app->window->findChildren<QObject*>();
        if (page)
            all += page->findChildren<QObject*>();
        QList<QObject*> out;
        for (QObject* o : all) {
            if (isPopup(o) && o->property("visible").toBool() && !o->inherits("QQuickToolTip")
                && !QString::fromLatin1(o->metaObject()->className()).startsWith(u"ToastHost") && !out.contains(o))
                out << o;
        }
        return out;
    }

    // Waits until every shown popup has finished opening or closing, then
    // follows the popups that opened or closed since the last step.
    void follow()
    {
        QVERIFY(app->settle());
        QVERIFY2(QTest::qWaitFor([this] {
                     return std::ranges::all_of(openPopups(), [](QObject* p) { return p->property("opened").toBool(); });
                 }, deadline()), "a sheet did not finish opening or closing");
        const QList<QObject*> now = openPopups();
        stack.removeIf([&](const QPointer<QObject>& p) { return !p || !now.contains(p.data()); });
        bool opened = false;
        for (QObject* p : now) {
            if (!stack.contains(p)) {
                stack << p;
                opened = true;
                // A sheet covers its own page (in place: not the home rail
                // beside it).
                QQuickItem* content = contentOf(p);
                const QRectF sheet = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
                const QRectF own = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
                QVERIFY2(sheet.left() >= own.left() - 1 && sheet.right() <= own.right() + 1,
                         qPrintable(QStringLiteral("%1 lies outside its page").arg(p->metaObject()->className())));
                // It has the keys at once, on a control of its own.
                QVERIFY2(QTest::qWaitFor([&] { return focusInside(p); }, deadline()),
                         qPrintable(QStringLiteral("%1 opened without the keys: they are on %2")
                                        .arg(p->metaObject()->className(), focusName())));
            }
        }
        if (opened) {
            // What the user sees of each sheet, in the light theme pushed and
            // in the dark theme in place.
            QVERIFY(app->settle());
            const QString name = QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-');
            app->window->grabWindow().save(ovantu::testsupport::shotFile(QStringLiteral("shots-sheets/%1-%2.png").arg(name).arg(++shots)));
        }
    }

    void remember()
    {
        before = snapshotOf(beneath);
        if (host)
            before.insert(QStringLiteral("host.showingChart"), host->property("showingChart"));
        route = app->navigator()->currentPath();
        depth = app->navigator()->depth();
        sent = int(service.requests().size());
    }

    void checkNothingBeneathChanged(const QString& step)
    {
        QVariantMap after = snapshotOf(beneath);
        if (host)
            after.insert(QStringLiteral("host.showingChart"), host->property("showingChart"));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QVERIFY2(after.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1 changed %2 beneath the sheet: %3 → %4")
                                    .arg(step, it.key(), it.value().toString(), after.value(it.key()).toString())));
        }
        QCOMPARE(app->navigator()->currentPath(), route);
        QCOMPARE(app->navigator()->depth(), depth);
        if (int(service.requests().size()) != sent)
            QFAIL(qPrintable(step + QStringLiteral(": a request went to the service: ")
                             + service.requests().constLast().path));
    }

    QObject* top() const { return stack.isEmpty() ? nullptr : stack.last().data(); }

    // The keys are on a control (a Tab stop or a field) of the popup; on the
    // popup's own key scope only where it has no control at all (the growth
    // stages, a table that neither scrolls nor takes a tap).
    bool focusInside(QObject* popup) const
    {
        QQuickItem* content = contentOf(popup);
        QQuickItem* focused = app->window->activeFocusItem();
        if (!content || !focused)
            return false;
        if (focused == content) {
            const QList<QQuickItem*> inside = content->findChildren<QQuickItem*>();
            return std::none_of(inside.begin(), inside.end(), [](QQuickItem* i) {
                return i->activeFocusOnTab() && i->isVisible() && i->isEnabled();
            });
        }
        return content->isAncestorOf(focused) && (focused->activeFocusOnTab() || focused->inherits("QQuickTextInput"));
    }
    QString focusName() const
    {
        QQuickItem* focused = app->window->activeFocusItem();
        if (!focused)
            return QStringLiteral("nothing");
        return focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                               : focused->objectName();
    }
    // Tab goes round the top sheet's controls and back to where it started,
    // Shift+Tab the same way back; the keys never leave the sheet.
    void tabRound(QObject* sheet)
    {
        QQuickItem* start = app->window->activeFocusItem();
        QVERIFY(focusInside(sheet));
        QList<QQuickItem*> forth;
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(app->window, Qt::Key_Tab);
            QVERIFY2(focusInside(sheet), qPrintable(QStringLiteral("Tab %1 left the sheet for %2").arg(i + 1).arg(focusName())));
            forth << app->window->activeFocusItem();
            if (forth.last() == start)
                break;
        }
        QVERIFY2(forth.last() == start, "Tab did not come round");
        for (int i = forth.size() - 2; i >= -1; --i) {
            QTest::keyClick(app->window, Qt::Key_Backtab);
            QVERIFY2(focusInside(sheet), qPrintable(QStringLiteral("Shift+Tab left the sheet for %1").arg(focusName())));
            QCOMPARE(app->window->activeFocusItem(), i >= 0 ? forth[i] : start);
        }
    }
    // Tab until the top sheet's control NAME has the keys.
    bool tabTo(QObject* sheet, const QString& name)
    {
        for (int i = 0; i < 60; ++i) {
            if (app->window->activeFocusItem() && app->window->activeFocusItem()->objectName() == name)
                return true;
            QTest::keyClick(app->window, Qt::Key_Tab);
            if (!focusInside(sheet))
                return false;
        }
        return false;
    }

    void click(const QPoint& at) { QTest::mouseClick(app->window, Qt::LeftButton, {}, at); }

    qreal pageArea() const { return page->width() * page->height(); }

    // A click on the sheet's item: at a place of it where a control of the
    // page lies beneath, if it has one.
    void pressOn(QQuickItem* target)
    {
        for (qreal fy : {0.5, 0.2, 0.8}) {
            for (qreal fx : {0.5, 0.3, 0.7, 0.1, 0.9}) {
                const QPoint at = pointOf(target, fx, fy);
                if (controlUnder(page, at, pageArea())) {
                    ++overControls;
                    click(at);
                    return;
                }
            }
        }
        click(pointOf(target));
    }

    void wheelAt(const QPoint& at, const QList<int>& angles)
    {
        const QPointF p(at);
        for (int angle : angles) {
            QWheelEvent event(p, app->window->mapToGlobal(p), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Notches 100 ms apart, as a hand turns them.
            wheelTime += 100;
            event.setTimestamp(wheelTime);
            QGuiApplication::sendEvent(app->window, &event);
        }
    }

    // Turns the wheel over the page's rows until they rest at their top or end
    // (or, given `shown`, until that item's middle is on screen).
    void scrollPage(bool toEnd, QQuickItem* shown = nullptr)
    {
        QQuickItem* scroller = scrollerOf(page);
        if (!scroller)
            return;
        // Over the rows, where no inner view (a row that scrolls sideways, a
        // text area) would take the turn instead.
        const auto innerViewAt = [&](const QPointF& at) {
            for (QQuickItem* f : scroller->findChildren<QQuickItem*>()) {
                if (f->inherits("QQuickFlickable") && f->isVisible() && f->contains(f->mapFromScene(at)))
                    return true;
            }
            return false;
        };
        QPoint at = pointOf(scroller);
        for (qreal fx : {0.5, 0.02, 0.98, 0.25, 0.75}) {
            if (!innerViewAt(pointOf(scroller, fx, 0.5))) {
                at = pointOf(scroller, fx, 0.5);
                break;
            }
        }
        const char* rest = toEnd ? "atYEnd" : "atYBeginning";
        const auto onScreen = [&] { return shown && pointOf(shown).y() < app->window->height() - 40; };
        for (int turn = 0; turn < 60 && !scroller->property(rest).toBool() && !onScreen(); ++turn) {
            wheelAt(at, {toEnd ? -360 : 360});
            // kept on purpose: the pace of a hand between turns
            QTest::qWait(20);
        }
        // Short on purpose: on this Qt a view's `moving` can stay set long
        // after its turns have ended, and the rows are read as they stand.
        (void)QTest::qWaitFor([&] { return !scroller->property("moving").toBool(); }, 1500);
    }

    // One probe: a line of steps.
    //   open:PATH[@fx,fy]  a click on the page's item (at that fraction of it)
    //                      opens a sheet or dialog
    //   tap:PATH[?]        a click on the page's item (with "?": if it is shown)
    //   hit                checks that a press so far landed over a control of the page
    //   logout             the session ends (保存 then asks for a login)
    //   end[:PATH]         the page's rows scrolled to their end by the wheel
    //                      (or until the item is on screen)
    //   press:NAME         a click on the top sheet's item NAME
    //   spots              clicks on the top sheet where it has no control
    //                      and the page beneath has one
    //   wheel              mouse wheel notches over the top sheet's middle
    //   keys               "7", "a" and Backspace typed
    //   esc                Escape (closes the top sheet)
    //   out                a click on the barrier above the top sheet (closes it)
    //   tab                Tab round the top sheet and Shift+Tab back: the keys
    //                      stay on its controls
    //   key:NAME[+]        Tab to the top sheet's control NAME, then Enter
    //                      (with "+": it opens another sheet)
    //   focused:NAME       the keys are back on NAME, its focus mark shown
    // Every sheet, once open, has the keys on a control of its own.
    void run(const QString& probe)
    {
        stack.clear();
        overControls = 0;
        remember();
        for (const QString& step : probe.split(u' ', Qt::SkipEmptyParts)) {
            const QString what = step.section(u':', 0, 0);
            QString path = step.section(u':', 1);
            if (what == u"open" || what == u"tap") {
                const bool optional = path.endsWith(u'?');
                if (optional)
                    path.chop(1);
                qreal fx = 0.5, fy = 0.5;
                if (path.contains(u'@')) {
                    const QStringList at = path.section(u'@', 1).split(u',');
                    fx = at.value(0).toDouble();
                    fy = at.value(1).toDouble();
                    path = path.section(u'@', 0, 0);
                }
                QQuickItem* opener = itemAt(page, path);
                // Not on this page (a pushed page has no form), or scrolled away.
                if ((!opener || !app->window->contentItem()->contains(pointOf(opener, fx, fy))) && optional) {
                    if (what == u"tap")
                        continue;
                    QSKIP(qPrintable(path + QStringLiteral(" is not shown on this page")));
                }
                QVERIFY2(opener, qPrintable(QStringLiteral("no page item ") + path));
                click(pointOf(opener, fx, fy));
                follow();
                if (QTest::currentTestFailed())
                    return;
                if (what == u"open")
                    QVERIFY2(top(), qPrintable(step + QStringLiteral(" opened nothing")));
                if (what == u"tap")
                    QVERIFY(app->settle());
                remember();
                continue;
            }
            if (step == u"hit") {
                QVERIFY2(overControls > 0, "no press landed over a control of the page");
                continue;
            }
            if (step == u"logout") {
                sharedController<UserSessionController>()->clearToken();
                remember();
                continue;
            }
            if (what == u"end") {
                QQuickItem* shown = path.isEmpty() ? nullptr : itemAt(page, path);
                scrollPage(true, shown);
                remember();
                continue;
            }
            QObject* sheet = top();
            QVERIFY2(sheet, qPrintable(step + QStringLiteral(": no sheet is open")));
            QQuickItem* content = contentOf(sheet);
            QVERIFY(content);
            if (what == u"press") {
                // NAME+: the press opens another sheet, maybe a moment later.
                const bool opens = path.endsWith(u'+');
                if (opens)
                    path.chop(1);
                QQuickItem* target = itemAt(content, path);
                QVERIFY2(target, qPrintable(step));
                const qsizetype shown = openPopups().size();
                pressOn(target);
                if (opens)
                    QTRY_VERIFY_WITH_TIMEOUT(openPopups().size() > shown, deadline());
            } else if (step == u"spots") {
                int pressed = 0;
                for (qreal fy : {0.02, 0.25, 0.5, 0.75, 0.98}) {
                    for (qreal fx : {0.005, 0.25, 0.5, 0.75, 0.995}) {
                        const QPoint at = pointOf(content, fx, fy);
                        if (pressed < 4 && !controlUnder(content, at, 1e12) && controlUnder(page, at, pageArea())) {
                            click(at);
                            ++pressed;
                        }
                    }
                }
                overControls += pressed;
            } else if (step == u"tab") {
                tabRound(sheet);
            } else if (what == u"key") {
                const bool opens = path.endsWith(u'+');
                if (opens)
                    path.chop(1);
                QVERIFY2(tabTo(sheet, path), qPrintable(step + QStringLiteral(": Tab does not reach it")));
                const qsizetype shown = openPopups().size();
                QTest::keyClick(app->window, Qt::Key_Return);
                if (opens)
                    QTRY_VERIFY_WITH_TIMEOUT(openPopups().size() > shown, deadline());
            } else if (what == u"focused") {
                QQuickItem* focused = app->window->activeFocusItem();
                QVERIFY2(focused && focused->objectName() == path,
                         qPrintable(step + QStringLiteral(": the keys are on ") + focusName()));
                QVERIFY2(focused->property("visualFocus").toBool(), qPrintable(step + QStringLiteral(": no mark")));
            } else if (step == u"wheel") {
                wheelAt(pointOf(content), {-120, -120, 120});
            } else if (step == u"keys") {
                QTest::keyClick(app->window, '7');
                QTest::keyClick(app->window, 'a');
                QTest::keyClick(app->window, Qt::Key_Backspace);
            } else if (step == u"esc") {
                QTest::keyClick(app->window, Qt::Key_Escape);
                QVERIFY(QTest::qWaitFor([sheet] { return !sheet->property("visible").toBool(); },
                                        deadline()));
            } else if (step == u"out") {
                const QPoint edge = content->mapToScene(QPointF(content->width() / 2, 0)).toPoint();
                const QPoint at(edge.x(), edge.y() / 2);
                overControls += controlUnder(page, at, pageArea()) ? 1 : 0;
                click(at);
                QVERIFY(QTest::qWaitFor([sheet] { return !sheet->property("visible").toBool(); },
                                        deadline()));
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
            follow();
            if (QTest::currentTestFailed())
                return;
            checkNothingBeneathChanged(probe.section(u' ', 0, 0) + QStringLiteral(" → ") + step);
            if (QTest::currentTestFailed())
                return;
        }
        // Every sheet the probe opened is closed again, and the probe pressed
        // over controls of the page.
        for (QObject* p : openPopups())
            QVERIFY2(false, qPrintable(QStringLiteral("still open: ") + p->metaObject()->className()));
    }

    // The root page on the home route, the module's tab chosen by a click on
    // its tab button, the panel's cast handed to the tab: the chart page
    // (pushed in the regular mode, in place in the comparison mode).
    // The app started afresh in the mode (read once, at the tab's start).
    void startApp(bool inPlace)
    {
        app.reset();
        page = nullptr;
        castTab.clear();
        app = std::make_unique<AppFixture>();
        PreferenceStore::instance().setInt(QStringLiteral("isServiceModeVal"), inPlace ? 1 : 0);
        // Each sheet is seen in both themes: pushed pages light, pages in place dark.
        PreferenceStore::instance().setInt(QStringLiteral("theme"), inPlace ? 0 : 1);
        installModules();
        QVERIFY(app->start());
        appInPlace = inPlace;
        app->navigator()->start(QStringLiteral("/home"));
        QVERIFY(app->settle());
    }

    void castPage(const Module& m, bool inPlace)
    {
        // The running app serves the next module too: a pushed chart page
        // goes back by its back button.
        if (!app || appInPlace != inPlace || !openPopups().isEmpty()) {
            startApp(inPlace);
            if (QTest::currentTestFailed())
                return;
        } else if (app->navigator()->depth() > 1) {
            QQuickItem* back = itemAt(app->topPage(), QStringLiteral("chartBackButton"));
            QVERIFY(back);
            click(pointOf(back));
            QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 1, deadline());
            QVERIFY(app->settle());
        }
        page = nullptr;
        castTab.clear();
        QQuickItem* keep = nullptr;
        app->openModuleTab(QString::fromUtf8(m.tab), QString::fromUtf8(m.panelName), keep);
        if (!keep)
            return;
        QQuickItem* panel = findItemByName(keep, QString::fromUtf8(m.panelName));
        QObject* panelState = panel->property(m.panelState).value<QObject*>();
        QVERIFY(panelState);
        QQuickItem* tabHost = nullptr;
        for (QQuickItem* p = panel; p; p = p->parentItem()) {
            if (p->property("hostState").value<QObject*>())
                tabHost = p;
        }
        QVERIFY(tabHost);
        QObject* tabState = tabHost->property("hostState").value<QObject*>();
        // Logged in (a dialog probe before logged out): most panels cast only then.
        sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
        // In place, a tab that shows its chart already keeps it.
        if (!inPlace || !tabState->property("showingChart").toBool())
            m.cast(panelState);
        if (QTest::currentTestFailed())
            return;
        if (inPlace) {
            host = tabState;
            QTRY_VERIFY_WITH_TIMEOUT((page = tabHost->property("chartItem").value<QQuickItem*>()),
                                     deadline());
            recast = findItemByName(tabHost, QStringLiteral("recastButton"));
            QTRY_COMPARE_WITH_TIMEOUT(host->property("panelValue").toReal(), 1.0, deadline());
        } else {
            host = nullptr;
            QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->depth(), 2, deadline());
            QVERIFY(app->settle());
            page = app->topPage();
        }
        QVERIFY(app->settle());
        QVERIFY(page);
        beneath = page->property(m.pageState).value<QObject*>();
        QVERIFY2(beneath, m.pageState);
        castTab = QString::fromUtf8(m.tab);
    }

    // The chart page of the module in that mode: the one up, when the last
    // probe left it as it found it, or a new cast.
    void showPage(const QString& tab, bool inPlace)
    {
        if (!app || !page || castTab != tab || appInPlace != inPlace || !openPopups().isEmpty())
            castPage(moduleNamed(tab), inPlace);
        if (QTest::currentTestFailed())
            return;
        sharedController<UserSessionController>()->saveToken(QStringLiteral("T-1"));
        scrollPage(false);
        service.clearRequests();
    }

    // One row per chart module, by its tab.
    static void moduleRows()
    {
        QTest::addColumn<QString>("tab");
        for (const Module& m : kModules)
            QTest::newRow(m.tab) << QString::fromUtf8(m.tab);
    }

    // The module's chart page in place; for the first module of the rows on
    // an app started afresh, so the pages are fresh casts, not those the
    // probes left.
    void showFreshInPlace(const QString& tab)
    {
        if (tab == QString::fromUtf8(kModules[0].tab))
            app.reset();
        showPage(tab, true);
    }

    // The share sheet's preview as drawn against the composed picture scaled
    // into it: the mean absolute difference per channel (corners aside,
    // where the preview is rounded), and whether the preview is one colour.
    struct PreviewLook {
        double difference = 255;
        bool flat = true;
        QString what;
    };
    PreviewLook previewLook(QObject* dialog)
    {
        PreviewLook look;
        auto* share = dialog->property("dialogState").value<kitdisplay::ShareImageDialogState*>();
        QQuickItem* preview = findItemByName(contentOf(dialog), QStringLiteral("preview"));
        if (!share || !preview) {
            look.what = QStringLiteral("no preview");
            return look;
        }
        QImage picture;
        picture.loadFromData(share->composePng());
        const QRect box = preview->mapRectToScene(QRectF(0, 0, preview->width(), preview->height())).toAlignedRect();
        const QImage shown = app->window->grabWindow().convertToFormat(QImage::Format_RGB32);
        if (picture.isNull() || box.width() < 20 || box.height() < 20
            || !QRect(QPoint(0, 0), shown.size()).contains(box)) {
            look.what = QStringLiteral("no picture or a preview off screen");
            return look;
        }
        const QImage expected = picture.convertToFormat(QImage::Format_RGB32)
                                    .scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage drawn = shown.copy(box);
        const int corner = 14;
        double sum[3] = {0, 0, 0};
        qint64 count = 0;
        QSet<QRgb> colours;
        for (int y = 1; y < box.height() - 1; ++y) {
            for (int x = 1; x < box.width() - 1; ++x) {
                const bool nearX = x < corner || x >= box.width() - corner;
                const bool nearY = y < corner || y >= box.height() - corner;
                if (nearX && nearY)
                    continue;
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                sum[0] += std::abs(qRed(a) - qRed(b));
                sum[1] += std::abs(qGreen(a) - qGreen(b));
                sum[2] += std::abs(qBlue(a) - qBlue(b));
                ++count;
                if (colours.size() < 64)
                    colours.insert(a);
            }
        }
        look.difference = std::max({sum[0], sum[1], sum[2]}) / double(std::max<qint64>(1, count));
        look.flat = colours.size() < 8;
        look.what = QStringLiteral("mean difference %1, %2 colours").arg(look.difference).arg(colours.size());
        return look;
    }
    void checkPreview(QObject* dialog, const QString& when)
    {
        // The picture may take a frame or two to show; it must not take long.
        PreviewLook look;
        (void)QTest::qWaitFor([&] { return (look = previewLook(dialog)).difference < 8 && !look.flat; },
                              deadline());
        if (look.difference >= 8 || look.flat)
            app->window->grabWindow().save(ovantu::testsupport::shotFile(QStringLiteral("shots-sheets/preview-failed.png")));
        QVERIFY2(look.difference < 8 && !look.flat, qPrintable(when + QStringLiteral(": ") + look.what));
    }

    // The chart page's menu opened by a click, its 分享 entry and the page's
    // share sheet.
    struct ShareMenu {
        QObject* menu = nullptr;
        QQuickItem* entry = nullptr;
        QObject* dialog = nullptr;
        kitdisplay::ShareImageDialogState* share = nullptr;
    };
    ShareMenu openShareMenu()
    {
        ShareMenu m;
        stack.clear();
        QQuickItem* opener = itemAt(page, QStringLiteral("appBarMore|appBarMenu|dateHeader/headerButton"));
        if (!opener)
            return m;
        click(pointOf(opener));
        follow();
        m.menu = top();
        m.entry = m.menu ? itemAt(contentOf(m.menu), QStringLiteral("shareEntry|menuShare")) : nullptr;
        for (QObject* o : page->findChildren<QObject*>()) {
            if (isPopup(o) && o->property("dialogState").value<kitdisplay::ShareImageDialogState*>()) {
                m.dialog = o;
                m.share = o->property("dialogState").value<kitdisplay::ShareImageDialogState*>();
            }
        }
        return m;
    }
    // The chart page of `tab` in that mode, its menu opened by a click.
    ShareMenu shareMenuOf(const QString& tab, bool inPlace)
    {
        showPage(tab, inPlace);
        if (QTest::currentTestFailed())
            return {};
        return openShareMenu();
    }
    // Escape closes each of the sheets, the top one first.
    void closeByEscape(const QList<QObject*>& sheets)
    {
        for (QObject* sheet : sheets) {
            QTest::keyClick(app->window, Qt::Key_Escape);
            QVERIFY(QTest::qWaitFor([sheet] { return !sheet->property("visible").toBool(); }, deadline()));
        }
        follow();
    }
    static void shareRows()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("inPlace");
        for (bool inPlace : {true, false}) {
            for (const char* tab : {"八字", "金口", "梅花"})
                QTest::addRow("%s %s", tab, inPlace ? "in place" : "pushed") << QString::fromUtf8(tab) << inPlace;
        }
    }

    // The rise of a popup held by the test's clock (AnimationClock) near
    // its end, its controls within a few pixels of their places.
    // "queued during the rise": the input comes while the popup still rises
    // and does nothing then; a press does nothing after the rise either (the
    // popup stays open, nothing beneath changes), a key waits and acts on the
    // popup once it stands open. "pressed after it": the same input once the
    // popup stands open acts on it. The two differ in when the input comes,
    // which the held clock makes certain, not in how quickly a machine draws.
    static const char* riseName(bool queued) { return queued ? "queued during the rise" : "pressed after it"; }

    // The popup that `open` shows, held near the end of its rise (see
    // AnimationClock.h): one not open before, or `known` once shown.
    QObject* openHeld(ovantu::testsupport::AnimationClock& clock, const std::function<void()>& open,
                      QObject* known = nullptr)
    {
        const QList<QObject*> before = openPopups();
        QString why;
        QObject* popup = ovantu::testsupport::openHeld(clock, open, [&]() -> QObject* {
            if (known)
                return known->property("visible").toBool() ? known : nullptr;
            for (QObject* o : openPopups()) {
                if (!before.contains(o))
                    return o;
            }
            return nullptr;
        }, &why);
        if (!popup)
            QTest::qFail(qPrintable(why), __FILE__, __LINE__);
        return popup;
    }

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        QVERIFY(service.start());
        qputenv("OVANTU_API_BASE_URL", service.baseUrl().toUtf8());
        AppConfig::reload();
    }

    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        shots = 0;
    }
    void cleanup()
    {
        // A failed row leaves the app to be started afresh.
        if (QTest::currentTestFailed())
            app.reset();
    }
    void cleanupTestCase()
    {
        app.reset();
        setSessionTokenSource({});
    }

    // A click focuses each BaZi field of a pushed chart and typed keys show
    // in it and in the page state (in place and on a loaded case: the field
    // tests).
    void baZiFieldsTakeClicks()
    {
        showPage(QStringLiteral("八字"), false);
        if (QTest::currentTestFailed())
            return;
        for (const auto& [name, property] : {std::pair{"questionField", "question"}, {"judgementField", "judgement"}}) {
            QQuickItem* field = itemAt(page, QString::fromLatin1(name));
            QVERIFY(field);
            QQuickItem* editor = nullptr;
            for (QQuickItem* c : field->findChildren<QQuickItem*>()) {
                if (c->inherits("QQuickTextEdit"))
                    editor = c;
            }
            QVERIFY(editor);
            // Turned into view by the wheel, as a user does.
            scrollPage(true, editor);
            click(pointOf(editor));
            QTRY_VERIFY2_WITH_TIMEOUT(editor->hasActiveFocus(), name, deadline());
            for (char c : {'a', 'b', '7'})
                QTest::keyClick(app->window, c);
            QCOMPARE(editor->property("text").toString(), QStringLiteral("ab7"));
            QCOMPARE(beneath->property(property).toString(), QStringLiteral("ab7"));
        }
        // The rows go back to their top for the next probe.
        scrollPage(false);
    }

    void pressesStayOnTheSheets_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<QString>("steps");
        for (bool inPlace : {false, true}) {
            for (const Probe& p : kProbes) {
                QTest::addRow("%s %s %s", p.tab, inPlace ? "in place" : "pushed", p.name)
                    << QString::fromUtf8(p.tab) << inPlace << QString::fromUtf8(p.steps);
            }
        }
    }
    void pressesStayOnTheSheets()
    {
        QFETCH(QString, tab);
        QFETCH(bool, inPlace);
        QFETCH(QString, steps);
        showPage(tab, inPlace);
        if (QTest::currentTestFailed())
            return;
        // A field of the page takes the keys first, so keys that get past a
        // sheet would show in it.
        if (QQuickItem* field = itemAt(page, QStringLiteral("questionField"))) {
            if (pointOf(field).y() < app->window->height())
                click(pointOf(field));
        }
        run(steps);
    }

    // In place, the tab's 重新/排盘 button floats over the page's bottom room:
    // it covers no shown, enabled control of the page, with the page's rows
    // at their top and at their end.
    void recastButtonCoversNoControl_data() { moduleRows(); }
    void recastButtonCoversNoControl()
    {
        QFETCH(QString, tab);
        showFreshInPlace(tab);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(recast && recast->isVisible());
        const QRectF button = recast->mapRectToScene(QRectF(0, 0, recast->width(), recast->height()));
        const auto controlsUnder = [&] {
            QStringList hit;
            std::function<void(QQuickItem*, QRectF)> walk = [&](QQuickItem* item, QRectF clip) {
                if (!item->isVisible() || !item->isEnabled() || item->opacity() == 0)
                    return;
                const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                if (item->clip() || item->inherits("QQuickFlickable"))
                    clip = clip.intersected(box);
                // Whole-page tap catchers (the focus-taking backgrounds) are no control.
                if (isControl(item) && box.width() * box.height() < pageArea() / 3
                    && box.intersected(clip).intersects(button))
                    hit << (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                         : item->objectName());
                for (QQuickItem* child : item->childItems())
                    walk(child, clip);
            };
            walk(page, page->mapRectToScene(QRectF(0, 0, page->width(), page->height())));
            return hit;
        };
        QStringList hit = controlsUnder();
        QVERIFY2(hit.isEmpty(), qPrintable(hit.join(u", ")));
        scrollPage(true);
        hit = controlsUnder();
        QVERIFY2(hit.isEmpty(), qPrintable(QStringLiteral("at the end: ") + hit.join(u", ")));
        scrollPage(false);
    }

    // 分享 tapped twice, 0.25 s apart: the entry shows at once that the
    // picture is coming, one capture runs, and one share sheet opens, showing
    // the picture of the page's own regions; nothing beneath changes.
    void twoShareTapsOpenOneSheet_data() { shareRows(); }
    void twoShareTapsOpenOneSheet()
    {
        QFETCH(QString, tab);
        QFETCH(bool, inPlace);
        showPage(tab, inPlace);
        if (QTest::currentTestFailed())
            return;
        const ShareMenu m = openShareMenu();
        QVERIFY(m.menu && m.entry && m.dialog);
        QObject* menu = m.menu;
        QQuickItem* entry = m.entry;
        QObject* dialog = m.dialog;
        QObject* capture = nullptr;
        for (QObject* o : page->findChildren<QObject*>()) {
            if (QByteArray(o->metaObject()->className()).endsWith("ChartCapture"))
                capture = o;
        }
        QVERIFY(capture);
        auto* share = m.share;
        QVERIFY(share);
        const QMetaObject* mo = capture->metaObject();
        QMetaMethod capturedSignal;
        for (int i = 0; i < mo->methodCount(); ++i) {
            if (mo->method(i).methodType() == QMetaMethod::Signal && mo->method(i).name() == "captured")
                capturedSignal = mo->method(i);
        }
        QSignalSpy captures(capture, capturedSignal);
        QSignalSpy opened(dialog, SIGNAL(opened()));
        remember();

        const QPoint at = pointOf(entry);
        click(at);
        QQuickItem* busy = findItemByName(entry, QStringLiteral("busyIndicator"));
        const bool shownComing = busy && busy->isVisible();
        // The app's loop is held for the 0.25 s, as a slow render holds it on
        // a real display: the second tap comes while the first picture is
        // still being taken (offscreen it would be ready in a few ms).
        QThread::msleep(250);
        QCOMPARE(opened.count(), 0);
        QVERIFY2(!busy || busy->isVisible(), "the first picture was ready before the second tap");
        click(at);
        // What the user sees meanwhile (the shot's render also lets the
        // picture be taken).
        app->window->grabWindow().save(ovantu::testsupport::shotFile(QStringLiteral("shots-inplace/share-%1-%2.png")
                                           .arg(tab, inPlace ? QStringLiteral("in-place") : QStringLiteral("pushed"))));
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, deadline());
        QSignalSpy inputs(share, &kitdisplay::ShareImageDialogState::inputsChanged);
        // A pause kept on purpose: long enough for a second capture, had one
        // started, to arrive.
        QTest::qWait(2000);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(captures.count(), 1);
        QCOMPARE(inputs.count(), 0);
        QVERIFY(dialog->property("visible").toBool());
        QVERIFY2(shownComing, "the 分享 entry did not show that the picture was coming");
        QVERIFY(!busy->isVisible());
        // The picture of this page's regions: BaZi's upper block above its
        // lower one, the others their one chart area; 106 px more in place.
        const bool baZi = tab == u"八字";
        QQuickItem* first = findItemByName(page, baZi ? QStringLiteral("upperCapture") : QStringLiteral("chartArea"));
        QQuickItem* second = baZi ? findItemByName(page, QStringLiteral("lowerCapture")) : nullptr;
        QVERIFY(first && (second || !baZi));
        const QSize expected(qRound(first->width()) + (inPlace ? 106 : 0),
                             qRound(first->height()) + (second ? qRound(second->height()) : 0) + 180);
        QCOMPARE(share->previewSize(), expected);
        QCOMPARE(share->stacked(), baZi);
        checkNothingBeneathChanged(QStringLiteral("two 分享 taps"));
        closeByEscape({dialog, menu});
    }

    // The first 分享 on a page that shares, pushed and in place, shows the
    // composed picture in the preview, and keeps it through a resize of the
    // window and back.
    // The share picture shows the chart without the page's own controls:
    // in place, where the header card holds the menu's ⋯ button, the
    // picture holds the card's plain colour there. 分享图片's 复制成功 stands
    // above the sheet and its barrier: its letters are drawn white.
    void sharePictureHoldsNoControlAndItsToastStandsAbove_data() { shareRows(); }
    void sharePictureHoldsNoControlAndItsToastStandsAbove()
    {
        QFETCH(QString, tab);
        QFETCH(bool, inPlace);
        const ShareMenu m = shareMenuOf(tab, inPlace);
        QVERIFY(m.menu && m.entry && m.dialog && m.share);
        QTemporaryDir saved;
        m.share->setSaveFolderForTesting(saved.path());
        click(pointOf(m.entry));
        QTRY_VERIFY_WITH_TIMEOUT(m.dialog->property("opened").toBool(), deadline());
        follow();

        const bool baZi = tab == u"八字";
        QQuickItem* region = findItemByName(page, baZi ? QStringLiteral("upperCapture") : QStringLiteral("chartArea"));
        QVERIFY(region);
        QQuickItem* header = findItemByName(region, QStringLiteral("dateHeader"));
        QQuickItem* button = header ? findItemByName(header, QStringLiteral("headerButton")) : nullptr;
        QVERIFY(button);
        QCOMPARE(button->isVisible(), inPlace);
        if (inPlace) {
            QImage picture;
            QVERIFY(picture.loadFromData(m.share->composePng()));
            picture = picture.convertToFormat(QImage::Format_RGB32);
            const int offset = kitdisplay::kShareOffset;
            const qreal scale = (picture.width() - offset) / region->width();
            const QRectF inRegion = button->mapRectToItem(region, QRectF(0, 0, button->width(), button->height()));
            const QRect box(QPoint(offset + int(inRegion.left() * scale) - 1,
                                   kitdisplay::kShareTitleBand + int(inRegion.top() * scale) - 1),
                            QPoint(offset + int(std::ceil(inRegion.right() * scale)) + 1,
                                   kitdisplay::kShareTitleBand + int(std::ceil(inRegion.bottom() * scale)) + 1));
            QVERIFY(picture.rect().contains(box));
            // The card's own colour, just left of the button.
            const QColor card = picture.pixelColor(box.left() - 4, box.center().y());
            int differing = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    if (std::max({std::abs(c.red() - card.red()), std::abs(c.green() - card.green()),
                                  std::abs(c.blue() - card.blue())}) > 12)
                        ++differing;
                }
            }
            if (differing > 0)
                picture.save(ovantu::testsupport::shotFile(QStringLiteral("shots-sheets/share-picture-%1.png").arg(tab)));
            QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels of the ⋯ button in the picture").arg(differing)));
        }

        // 分享图片: the toast over the sheet, drawn as bright as it is.
        QQuickItem* copy = findItemByName(contentOf(m.dialog), QStringLiteral("分享图片"));
        QVERIFY(copy);
        click(pointOf(copy));
        ToastService* toasts = sharedController<ToastService>();
        QTRY_VERIFY_WITH_TIMEOUT(toasts->property("visible").toBool(), deadline());
        QCOMPARE(toasts->property("text").toString(), QStringLiteral("复制成功"));
        QQuickItem* bubble = findItemByName(app->window->contentItem(), QStringLiteral("toastBubble"));
        QVERIFY(bubble);
        // Its letters white and its bubble dark, as drawn on nothing: under
        // the sheet's barrier both would be dimmed, under the sheet gone.
        QImage shot;
        int brightest = 0;
        qint64 dark = 0;
        qint64 all = 1;
        const auto look = [&] {
            shot = app->window->grabWindow().convertToFormat(QImage::Format_RGB32);
            const QRect box = bubble->mapRectToScene(QRectF(0, 0, bubble->width(), bubble->height()))
                                  .toAlignedRect()
                                  .adjusted(4, 4, -4, -4)
                                  .intersected(shot.rect());
            brightest = 0;
            dark = 0;
            all = std::max(1, box.width() * box.height());
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const int grey = qGray(shot.pixel(x, y));
                    brightest = std::max(brightest, grey);
                    dark += grey < 100 ? 1 : 0;
                }
            }
            return brightest >= 235 && dark * 2 > all;
        };
        const bool bright = QTest::qWaitFor(look, deadline());
        if (!bright)
            shot.save(ovantu::testsupport::shotFile(QStringLiteral("shots-sheets/share-toast-%1.png").arg(tab)));
        QVERIFY2(bright, qPrintable(QStringLiteral("the toast's letters are at most %1 of 255 bright, %2 % of its "
                                                   "bubble dark")
                                        .arg(brightest)
                                        .arg(100 * dark / all)));
        QTest::keyClick(app->window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!m.dialog->property("visible").toBool(), deadline());
        follow();
    }

    void firstShareShowsThePicture_data() { shareRows(); }
    void firstShareShowsThePicture()
    {
        QFETCH(QString, tab);
        QFETCH(bool, inPlace);
        // A page that has not shared yet.
        app.reset();
        showPage(tab, inPlace);
        if (QTest::currentTestFailed())
            return;
        const ShareMenu m = openShareMenu();
        QVERIFY(m.menu && m.entry && m.dialog);
        click(pointOf(m.entry));
        QTRY_VERIFY_WITH_TIMEOUT(m.dialog->property("opened").toBool(), deadline());
        follow();
        checkPreview(m.dialog, QStringLiteral("opened"));
        const QString name = ovantu::testsupport::shotFile(QStringLiteral("shots-sheets/first-share-%1-%2-%3.png")
                                 .arg(tab, inPlace ? QStringLiteral("in-place") : QStringLiteral("pushed"),
                                      inPlace ? QStringLiteral("dark") : QStringLiteral("light")));
        app->window->grabWindow().save(name);
        if (QTest::currentTestFailed())
            return;
        const QSize size = app->window->size();
        app->window->resize(size + QSize(120, 60));
        QTRY_COMPARE_WITH_TIMEOUT(app->window->size(), size + QSize(120, 60), deadline());
        checkPreview(m.dialog, QStringLiteral("resized"));
        app->window->resize(size);
        QTRY_COMPARE_WITH_TIMEOUT(app->window->size(), size, deadline());
        checkPreview(m.dialog, QStringLiteral("resized back"));
        closeByEscape({m.dialog, m.menu});
    }

    // A person's double-click on 分享: two presses, each with its release,
    // whose timestamps lie 250 or 350 ms apart (under the platform's 400 ms),
    // sent as the platform sends them. The second, handled once the share
    // sheet stands where 分享 stood, acts on nothing: one sheet stays open,
    // one capture ran, nothing beneath changed. A press 600 ms after the
    // first still reaches the sheet: on its 取消 it closes it.
    void doubleClickOnShareOpensOneSheet_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("gap");
        for (bool inPlace : {false, true}) {
            for (const char* tab : {"八字", "金口", "梅花"}) {
                for (int gap : {250, 350})
                    QTest::addRow("%s %s %d ms", tab, inPlace ? "in place" : "pushed", gap)
                        << QString::fromUtf8(tab) << inPlace << gap;
            }
        }
    }
    void doubleClickOnShareOpensOneSheet()
    {
        QFETCH(QString, tab);
        QFETCH(bool, inPlace);
        QFETCH(int, gap);
        QVERIFY(gap < QGuiApplication::styleHints()->mouseDoubleClickInterval());
        const ShareMenu m = shareMenuOf(tab, inPlace);
        QVERIFY(m.menu && m.entry && m.dialog && m.share);
        const NothingShared shared(m.share);
        QVERIFY(shared.ready());
        QSignalSpy opened(m.dialog, SIGNAL(opened()));
        remember();
        // Past every timestamp Qt Test gave so far; Qt Test goes on after ours.
        const ulong first = ulong(QTest::lastMouseTimestamp) + 1000;
        QTest::lastMouseTimestamp = int(first) + 3000;
        const auto tapAt = [this](const QPoint& at, ulong timestamp) {
            const QPointF global = app->window->mapToGlobal(QPointF(at));
            qt_handleMouseEvent(app->window, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, Qt::NoModifier, int(timestamp));
            qt_handleMouseEvent(app->window, QPointF(at), global, Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, Qt::NoModifier, int(timestamp + 60));
        };
        const QPoint at = pointOf(m.entry);
        tapAt(at, first);
        QTRY_VERIFY_WITH_TIMEOUT(m.dialog->property("opened").toBool(), deadline());
        follow();
        QQuickItem* under = controlUnder(contentOf(m.dialog), QPointF(at), 1e12);
        const QString underName = under ? under->objectName() : QStringLiteral("nothing of the sheet");
        tapAt(at, first + ulong(gap));
        follow();
        QVERIFY(ovantu::testsupport::waitSettled(app->window));
        app->window->grabWindow().save(ovantu::testsupport::shotFile(
            QStringLiteral("shots-sheets/double-click-share-%1-%2-%3.png")
                .arg(tab, inPlace ? QStringLiteral("in-place") : QStringLiteral("pushed"))
                .arg(gap)));
        QVERIFY2(m.dialog->property("visible").toBool(),
                 qPrintable(QStringLiteral("the second press (on %1) closed the share sheet").arg(underName)));
        QCOMPARE(opened.count(), 1);
        QVERIFY(m.menu->property("visible").toBool());
        // Nothing of the sheet answered it: nothing shared or saved.
        QVERIFY2(shared.problem().isEmpty(),
                 qPrintable(QStringLiteral("the second press (on %1) was answered: %2").arg(underName, shared.problem())));
        checkNothingBeneathChanged(QStringLiteral("a double-click on 分享"));
        // 600 ms after the first press the sheet takes presses again.
        QQuickItem* cancel = itemAt(contentOf(m.dialog), QStringLiteral("cancel"));
        QVERIFY(cancel);
        tapAt(pointOf(cancel), first + 600);
        QVERIFY2(QTest::qWaitFor([&] { return !m.dialog->property("visible").toBool(); }, deadline()),
                 "a press 600 ms after the first did not reach the sheet");
        follow();
        closeByEscape({m.menu});
    }

    // The second tap of a double tap on 分享 reaching the share sheet while
    // it rises, where the sheet's 取消 or 保存图片 now lies: the sheet stays
    // open, nothing is copied or saved, nothing beneath changes; then it
    // answers a tap of its own. A second Enter then waits for the rise's end
    // and presses 分享图片 (the keys open there), nothing beneath changed.
    // Once it stands open the same tap or Enter acts: 取消 closes it,
    // 保存图片 saves, Enter presses 分享图片.
    void queuedSecondTapLeavesTheSheet_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("queued");
        for (bool inPlace : {false, true}) {
            for (const char* tab : {"八字", "梅花"}) {
                for (const char* target : {"cancel", "保存图片", "enter"}) {
                    for (bool queued : {true, false})
                        QTest::addRow("%s %s %s %s", tab, inPlace ? "in place" : "pushed", target, riseName(queued))
                            << QString::fromUtf8(tab) << inPlace << QString::fromUtf8(target) << queued;
                }
            }
        }
    }
    void queuedSecondTapLeavesTheSheet()
    {
        QFETCH(QString, tab);
        QFETCH(bool, inPlace);
        QFETCH(QString, target);
        QFETCH(bool, queued);
        const ShareMenu m = shareMenuOf(tab, inPlace);
        QVERIFY(m.menu && m.entry && m.dialog && m.share);
        const NothingShared shared(m.share);
        QVERIFY(shared.ready());
        const bool byKey = target == u"enter";
        const QueuedInput input{app->window, byKey ? nullptr : findItemByName(contentOf(m.dialog), target)};
        QVERIFY(byKey || input.aim);
        if (byKey)
            QVERIFY(tabTo(m.menu, m.entry->objectName()));
        remember();
        ovantu::testsupport::AnimationClock clock;
        QObject* sheet = openHeld(clock, [&] {
            if (byKey)
                QTest::keyClick(app->window, Qt::Key_Return);
            else
                click(pointOf(m.entry));
        }, m.dialog);
        if (!sheet)
            return;
        const QString what = byKey ? QStringLiteral("an Enter") : QStringLiteral("a tap on ") + target;
        if (queued) {
            QVERIFY2(ovantu::testsupport::stillRising(sheet), "the sheet no longer rose");
            QSignalSpy closing(sheet, SIGNAL(aboutToHide()));
            input.send();
            // A pause kept on purpose: what the input would do (a save, a
            // copy, the sheet closing) has its time to show.
            QTest::qWait(300);
            QVERIFY2(closing.isEmpty(), qPrintable(what + QStringLiteral(" closed the rising sheet")));
            QVERIFY2(shared.problem().isEmpty(), qPrintable(what + QStringLiteral(" was answered: ") + shared.problem()));
            QVERIFY2(ovantu::testsupport::stillRising(sheet), "the rise ended while the clock was held");
            QVERIFY2(ovantu::testsupport::standsOpen(clock, sheet), "the sheet did not stand open once its rise went on");
            if (byKey) {
                QVERIFY2(QTest::qWaitFor([&] { return !shared.problem().isEmpty(); }, deadline()),
                         "an Enter during the rise was not answered once the sheet stood open");
                QVERIFY(sheet->property("visible").toBool());
            } else {
                // Had the press waited for the rise's end, it would act now.
                QTest::qWait(300);
                QVERIFY2(shared.problem().isEmpty(), qPrintable(what + QStringLiteral(" was answered: ") + shared.problem()));
            }
            follow();
            checkNothingBeneathChanged(QStringLiteral("%1 during the rise").arg(what));
            // Open, the sheet takes a tap: 取消 closes it.
            click(pointOf(itemAt(contentOf(sheet), QStringLiteral("cancel"))));
        } else {
            QVERIFY2(ovantu::testsupport::standsOpen(clock, sheet), "the sheet did not stand open");
            input.send();
            if (target == u"cancel") {
                QVERIFY2(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, deadline()),
                         "取消 pressed after the rise did not close the sheet");
            } else {
                QVERIFY2(QTest::qWaitFor([&] { return !shared.problem().isEmpty(); }, deadline()),
                         qPrintable(what + QStringLiteral(" after the rise was not answered")));
                QVERIFY(sheet->property("visible").toBool());
                checkNothingBeneathChanged(QStringLiteral("%1 after the rise").arg(what));
                click(pointOf(itemAt(contentOf(sheet), QStringLiteral("cancel"))));
            }
        }
        QVERIFY(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, deadline()));
        follow();
        closeByEscape({m.menu});
    }

    // The ⋯ sheet open with the keys on its → (two hours later), a click on
    // 分享, and Enter typed at once, while the share picture is taken and the
    // share sheet has yet to stand: the Enter reaches nothing that is going
    // (the chart keeps its hour) and, once the share sheet stands open,
    // presses its first control, 分享图片.
    void enterQueuedBehindTheSharePicture_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("inPlace");
        for (bool inPlace : {false, true})
            QTest::addRow("八字 %s", inPlace ? "in place" : "pushed") << QStringLiteral("八字") << inPlace;
    }
    void enterQueuedBehindTheSharePicture()
    {
        QFETCH(QString, tab);
        QFETCH(bool, inPlace);
        const ShareMenu m = shareMenuOf(tab, inPlace);
        QVERIFY(m.menu && m.entry && m.dialog && m.share);
        const NothingShared shared(m.share);
        QVERIFY(shared.ready());
        QVERIFY(tabTo(m.menu, QStringLiteral("castLater")));
        remember();
        ovantu::testsupport::AnimationClock clock;
        clock.hold();
        click(pointOf(m.entry));
        QTest::keyClick(app->window, Qt::Key_Return);
        QVERIFY2(!m.dialog->property("opened").toBool(), "the share sheet stood open before the Enter");
        QVERIFY2(shared.problem().isEmpty(), qPrintable(QStringLiteral("the Enter was answered at once: ") + shared.problem()));
        clock.run();
        QVERIFY2(ovantu::testsupport::standsOpen(clock, m.dialog), "the share sheet did not stand open");
        QVERIFY2(QTest::qWaitFor([&] { return !shared.problem().isEmpty(); }, deadline()),
                 "the Enter did not press 分享图片 once the share sheet stood open");
        follow();
        checkNothingBeneathChanged(QStringLiteral("an Enter behind the share picture"));
        click(pointOf(itemAt(contentOf(m.dialog), QStringLiteral("cancel"))));
        QVERIFY(QTest::qWaitFor([&] { return !m.dialog->property("visible").toBool(); }, deadline()));
        follow();
        closeByEscape({m.menu});
    }

    // Enter held down on the ⋯ sheet's 分享, as a keyboard holds it: the
    // press opens the share sheet; the platform's repeats, the first once it
    // stands, confirm nothing while the key is down: it stays open, nothing
    // is shared.
    void heldEnterLeavesTheRisingSheetOpen()
    {
        const ShareMenu m = shareMenuOf(QStringLiteral("八字"), false);
        QVERIFY(m.menu && m.entry && m.dialog && m.share);
        const NothingShared shared(m.share);
        QVERIFY(shared.ready());
        QVERIFY(tabTo(m.menu, m.entry->objectName()));
        ovantu::testsupport::HeldKey enter(app->window, Qt::Key_Return, QStringLiteral("\r"));
        enter.press();
        QVERIFY2(QTest::qWaitFor([&] { return m.dialog->property("opened").toBool() && app->settle(); }, deadline()),
                 "the share sheet did not stand open");
        enter.repeatAndRelease(1500);
        QVERIFY(enter.repeats() >= 3);
        follow();
        QVERIFY2(m.dialog->property("visible").toBool(), "the held Enter closed the share sheet");
        QVERIFY2(shared.problem().isEmpty(), qPrintable(QStringLiteral("the held Enter was answered: ") + shared.problem()));
        click(pointOf(itemAt(contentOf(m.dialog), QStringLiteral("cancel"))));
        QVERIFY(QTest::qWaitFor([&] { return !m.dialog->property("visible").toBool(); }, deadline()));
        follow();
        closeByEscape({m.menu});
    }

    // The login question of 保存 (logged out) on the 六壬 chart in place, and
    // the date and region sheets of its band once 重置 has lifted the veil
    // from it, each opened by a click with its
    // rise held near its end: a press on its 取消 (the date sheet has none:
    // on the barrier above it) that comes meanwhile does nothing, then or
    // once it stands open; an Escape meanwhile does nothing while it rises
    // and closes it once it stands open; nothing beneath changes. The same
    // press or key once it stands open closes it.
    void risingPopupTakesKeysOnceOpen_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("queued");
        const struct {
            const char* name;
            const char* opener;
            const char* cancel;
        } popups[] = {{"dialog", "saveButton", "cancelButton"}, {"date", "dateRow", "out"},
                      {"region", "regionRow", "leftButton"}};
        for (const auto& p : popups) {
            for (bool byKey : {false, true}) {
                for (bool queued : {true, false})
                    QTest::addRow("%s %s %s", p.name, byKey ? "Escape" : p.cancel == std::string_view("out") ? "barrier" : "取消",
                                  riseName(queued))
                        << QString::fromLatin1(p.opener) << QString::fromLatin1(p.cancel) << byKey << queued;
            }
        }
    }
    void risingPopupTakesKeysOnceOpen()
    {
        QFETCH(QString, opener);
        QFETCH(QString, cancel);
        QFETCH(bool, byKey);
        QFETCH(bool, queued);
        showPage(QStringLiteral("六壬"), true);
        if (QTest::currentTestFailed())
            return;
        const bool question = opener == u"saveButton";
        QQuickItem* reset = itemAt(page, QStringLiteral("resetButton"));
        if (!question && reset && beneath->property("resultShown").toBool()) {
            click(pointOf(reset));
            QTRY_VERIFY_WITH_TIMEOUT(!beneath->property("resultShown").toBool(), deadline());
            QVERIFY(app->settle());
        }
        QQuickItem* at = itemAt(page, opener);
        QVERIFY2(at, qPrintable(opener));
        if (question) {
            // 保存 asks for a login only without one; it lies at the rows' end.
            sharedController<UserSessionController>()->clearToken();
            scrollPage(true, at);
        }
        stack.clear();
        remember();
        ovantu::testsupport::AnimationClock clock;
        QObject* popup = openHeld(clock, [&] { click(pointOf(at)); });
        if (!popup)
            return;
        const bool outside = cancel == u"out";
        QQuickItem* content = contentOf(popup);
        const QueuedInput input{app->window, byKey || outside ? nullptr : itemAt(content, cancel), Qt::Key_Escape};
        QVERIFY2(byKey || outside || input.aim, qPrintable(cancel));
        // Halfway between the window's top and the sheet's.
        const QPoint above(qRound(content->mapToScene(QPointF(content->width() / 2, 0)).x()),
                           qRound(content->mapToScene(QPointF(0, 0)).y() / 2));
        const auto send = [&] {
            if (outside && !byKey)
                click(above);
            else
                input.send();
        };
        const QString what = byKey ? QStringLiteral("Escape")
                                   : outside ? QStringLiteral("a press on the barrier") : QStringLiteral("a press on 取消");
        if (queued) {
            QSignalSpy closing(popup, SIGNAL(aboutToHide()));
            send();
            // A pause kept on purpose: the popup's closing, had the input
            // reached it, has its time to start.
            QTest::qWait(300);
            QVERIFY2(closing.isEmpty(), qPrintable(what + QStringLiteral(" closed the rising popup")));
            QVERIFY2(ovantu::testsupport::stillRising(popup), "the rise ended while the clock was held");
            QVERIFY2(ovantu::testsupport::standsOpen(clock, popup), "the popup did not stand open once its rise went on");
            if (!byKey) {
                // Had the press waited for the rise's end, it would act now.
                QTest::qWait(300);
                QVERIFY2(popup->property("visible").toBool(), qPrintable(what + QStringLiteral(" closed the popup later")));
                follow();
                checkNothingBeneathChanged(what + QStringLiteral(" during the rise"));
                QTest::keyClick(app->window, Qt::Key_Escape);
            }
        } else {
            QVERIFY2(ovantu::testsupport::standsOpen(clock, popup), "the popup did not stand open");
            send();
        }
        QVERIFY2(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }, deadline()),
                 qPrintable(what + QStringLiteral(" on the open popup did not close it")));
        follow();
        checkNothingBeneathChanged(what);
        if (question)
            scrollPage(false);
    }

    // In place at 1280 × 768 every text of each chart page can be seen: it
    // lies inside the window and clear of the 重新/排盘 button, or in rows
    // that scroll with a vertical scroll bar shown before any turn of the
    // wheel. The Liu Ren 直指 link, turned into view by the wheel, opens its
    // sheet; the Liu Ren page is shot in both themes.
    void inPlaceRowsCanBeSeen_data() { moduleRows(); }
    void inPlaceRowsCanBeSeen()
    {
        QFETCH(QString, tab);
        showFreshInPlace(tab);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app->window->size(), QSize(1280, 768));
        QVERIFY(recast && recast->isVisible());
        // The style fades a bar in.
        QVERIFY(app->settle());
        const auto sceneRectOf = [](QQuickItem* item, const QRectF& local) { return item->mapRectToScene(local); };
        const QRectF button = sceneRectOf(recast, QRectF(0, 0, recast->width(), recast->height()));
        const QRectF window(QPointF(0, 0), QSizeF(app->window->size()));
        // A view's vertical bar is shown: a child bar of the view (or of the
        // scroll view around it) with its handle drawn, along the view's
        // right edge and most of its height.
        const auto barShown = [&](QQuickItem* view) {
            const QRectF box = sceneRectOf(view, QRectF(0, 0, view->width(), view->height()));
            for (QQuickItem* holder : {view, view->parentItem()}) {
                if (!holder)
                    continue;
                for (QQuickItem* c : holder->childItems()) {
                    if (!c->inherits("QQuickScrollBar") || c->property("orientation").toInt() != Qt::Vertical)
                        continue;
                    auto* handle = c->property("contentItem").value<QQuickItem*>();
                    const QRectF bar = sceneRectOf(c, QRectF(0, 0, c->width(), c->height()));
                    if (c->isVisible() && c->property("size").toReal() < 1 && handle && handle->isVisible()
                        && handle->opacity() > 0.5 && c->opacity() > 0.5 && std::abs(bar.right() - box.right()) <= 2
                        && bar.height() >= box.height() / 2)
                        return true;
                }
            }
            return false;
        };
        QStringList hidden;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible() || item->opacity() == 0)
                return;
            const QString text = item->inherits("QQuickText") ? item->property("text").toString().trimmed() : QString();
            if (!text.isEmpty()) {
                QRectF shown = sceneRectOf(item, item->boundingRect());
                bool scrolls = false;
                for (QQuickItem* up = item->parentItem(); up && up != page->parentItem(); up = up->parentItem()) {
                    if (!up->clip() && !up->inherits("QQuickFlickable"))
                        continue;
                    const QRectF box = sceneRectOf(up, QRectF(0, 0, up->width(), up->height()));
                    if (box.adjusted(-1, -1, 1, 1).contains(shown))
                        continue;
                    const bool across = shown.bottom() <= box.bottom() + 1 && shown.top() >= box.top() - 1;
                    const bool vertical = up->inherits("QQuickFlickable")
                        && up->property("contentHeight").toReal() > up->height() + 1 && barShown(up);
                    const bool sideways = across && up->inherits("QQuickFlickable")
                        && up->property("contentWidth").toReal() > up->width() + 1;
                    if (!vertical && !sideways) {
                        hidden << QStringLiteral("%1 (cut by %2)").arg(text.left(12), up->metaObject()->className());
                        return;
                    }
                    // Reached by scrolling: what must show is the view itself.
                    scrolls = scrolls || vertical;
                    shown = box;
                }
                if (!window.adjusted(-1, -1, 1, 1).contains(shown))
                    hidden << QStringLiteral("%1 (below the window)").arg(text.left(12));
                else if (!scrolls && shown.intersects(button))
                    hidden << QStringLiteral("%1 (under the button)").arg(text.left(12));
            }
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(page);
        const QString name = QStringLiteral("shots-inplace/%1").arg(tab);
        QVERIFY(app->saveScreenshot(name + QStringLiteral("-dark.png")));
        if (tab == u"六壬") {
            sharedController<AppTheme>()->setDark(false);
            QVERIFY(app->saveScreenshot(name + QStringLiteral("-light.png")));
            sharedController<AppTheme>()->setDark(true);
        }
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u", ")));
        if (tab != u"六壬")
            return;
        QQuickItem* link = itemAt(page, QStringLiteral("lessonLink"));
        QVERIFY(link);
        scrollPage(true, link);
        QVERIFY(window.contains(pointOf(link)));
        stack.clear();
        remember();
        click(pointOf(link));
        follow();
        QObject* sheet = top();
        QVERIFY2(sheet && sheet->objectName() == u"lessonSheet", "the 直指 link opened nothing");
        checkNothingBeneathChanged(QStringLiteral("the 直指 link"));
        QTest::keyClick(app->window, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([sheet] { return !sheet->property("visible").toBool(); }, deadline()));
        follow();
        scrollPage(false);
    }

    // Liu Ren in place: 5 typed into 活时 and cast by 立即起课; then the veiled
    // band takes no more keys and no band field keeps the focus.
    void liuRenVeilHoldsTheKeys()
    {
        showPage(QStringLiteral("六壬"), true);
        if (QTest::currentTestFailed())
            return;
        QQuickItem* reset = itemAt(page, QStringLiteral("resetButton"));
        QVERIFY(reset);
        click(pointOf(reset));
        QTRY_VERIFY_WITH_TIMEOUT(!beneath->property("resultShown").toBool(), deadline());
        QQuickItem* number = itemAt(page, QStringLiteral("numberField"));
        QVERIFY(number);
        click(pointOf(number));
        QTRY_VERIFY_WITH_TIMEOUT(number->hasActiveFocus(), deadline());
        QTest::keyClick(app->window, '5');
        QCOMPARE(number->property("text").toString(), QStringLiteral("5"));
        click(pointOf(itemAt(page, QStringLiteral("castButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(beneath->property("resultShown").toBool(), deadline());
        QVERIFY(!number->hasActiveFocus());
        QVERIFY(app->settle());
        remember();
        QTest::keyClick(app->window, '7');
        QTest::keyClick(app->window, Qt::Key_Backspace);
        QTest::keyClick(app->window, Qt::Key_Tab);
        QTest::keyClick(app->window, '8');
        QCOMPARE(number->property("text").toString(), QStringLiteral("5"));
        QCOMPARE(beneath->property("numberText").toString(), QStringLiteral("5"));
        checkNothingBeneathChanged(QStringLiteral("keys after the cast"));
    }
};

QTEST_MAIN(SheetInputTest)
#include "sheet_input_test.moc"
