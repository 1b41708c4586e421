// The 奇门 tab on the shared module tab host: in place and pushed.
#include "Deadline.h"
#include "QmlWarnings.h"
#include "Settle.h"
#include "TabHostTesting.h"
#include "TestStore.h"

#include "base/DebugLog.h"
#include "frame/SettingsController.h"
#include "service/UserSessionController.h"

#include <QDateTime>
#include <QQuickItem>
#include <functional>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

using ovantu::testsupport::deadline;

// Statically linked QML plugins have to be named like this, or the linker may drop them and the
// imports fail at run time.
Q_IMPORT_QML_PLUGIN(Ovantu_QiMenPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;

namespace {

using testsupport::kTabHostMoment;

// Describes this module to the shared tab host checks: its QML module, page, route and state
// property, plus hooks that fill the form, cast and inspect the chart. The hooks capture nothing,
// so the returned value can be copied freely.
testsupport::TabHostModule qiMen()
{
    testsupport::TabHostModule m{"Ovantu.QiMen", "QiMenTabPage", "/qimen/detail", "state"};
    m.cast = [](QObject* panel) {
        bool handed = false;
        // Two separate outcomes: invokeMethod tells whether the method was found and called,
        // handed whether the form accepted the cast.
        QVERIFY(QMetaObject::invokeMethod(panel, "onCast", Q_RETURN_ARG(bool, handed)));
        QVERIFY(handed);
    };
    m.setEntries = [](QObject* panel) {
        // The argument types have to match the invokable's double and int, since a call by name
        // does not convert them.
        QVERIFY(QMetaObject::invokeMethod(panel, "confirmDate", Q_ARG(double, double(kTabHostMoment)), Q_ARG(int, 0)));
    };
    m.checkEntriesKept = [](QObject* panel) {
        QCOMPARE(qint64(panel->property("chosenMilliseconds").toDouble()), kTabHostMoment);
    };
    m.checkChartHoldsCast = [](QQuickItem* page, const QVariantMap& cast, bool pushed) {
        QCOMPARE(cast.value("dateTime").toDateTime().toMSecsSinceEpoch(), kTabHostMoment);
        auto* state = page->property("state").value<QObject*>();
        // The value is null when the page has no such property or it holds no object, so it is
        // checked before use.
        QVERIFY(state);
        QCOMPARE(state->property("isNavigated").toBool(), pushed);
        // The page cast the handed moment at once.
        QVERIFY(state->property("hasCast").toBool() || pushed);
        // The chart time and nine palaces are required in both modes, while hasCast may still be
        // false on a pushed page.
        QCOMPARE(qint64(state->property("chartMilliseconds").toDouble()), kTabHostMoment);
        QCOMPARE(state->property("palaces").toList().size(), 9);
    };
    return m;
}

// Every item at or below `item` in the visual tree (sheets included, through
// the overlay) that `match` accepts.
QList<QQuickItem*> itemsWhere(QQuickItem* item, const std::function<bool(QQuickItem*)>& match)
{
    // Parents come before their children and siblings in order, so the first entry is the earliest
    // match in the tree. A null item gives an empty list.
    QList<QQuickItem*> out;
    if (!item)
        return out;
    if (match(item))
        out << item;
    for (QQuickItem* child : item->childItems())
        out << itemsWhere(child, match);
    return out;
}

bool isType(QQuickItem* item, const char* type)
{
    // Types defined in QML carry a generated suffix on their class name, so only the start is
    // compared. A longer type name with the same start matches too.
    return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(type));
}

// The visible text item showing exactly `text`.
QQuickItem* shownText(QQuickWindow* window, const QString& text)
{
    const auto found = itemsWhere(window->contentItem(), [&](QQuickItem* i) {
        return i->isVisible() && i->inherits("QQuickText") && i->property("text").toString() == text;
    });
    // QList::value gives a null pointer when nothing matched, which lets callers poll until the
    // text appears.
    return found.value(0);
}

// The radio of the input form labelled `label`: its label text takes the
// tap; an unlabelled radio (时间, 真时: a dot of its own) by its value.
QQuickItem* radioTarget(QQuickItem* panel, const QString& label, int value)
{
    // Without a label, the object name tells the two dots apart: value 1 is true solar time, other
    // values the clock time.
    if (label.isEmpty()) {
        const QString name = value == 1 ? QStringLiteral("trueSolarRadio") : QStringLiteral("timeRadio");
        return itemsWhere(panel, [&](QQuickItem* i) {
                   return isType(i, "RadioDot") && i->isVisible() && i->objectName() == name;
               }).value(0);
    }
    // Label and value must both match, so a radio that shares just one of them is passed over.
    const auto radios = itemsWhere(panel, [&](QQuickItem* i) {
        return isType(i, "LabeledRadio") && i->isVisible() && i->property("label").toString() == label
            && i->property("value").toInt() == value;
    });
    if (radios.isEmpty())
        return nullptr;
    if (!label.isEmpty())
        return itemsWhere(radios.first(), [&](QQuickItem* i) {
                   return i->inherits("QQuickText") && i->property("text").toString() == label;
               }).value(0);
    return itemsWhere(radios.first(), [](QQuickItem* i) { return isType(i, "RadioDot"); }).value(0);
}

} // namespace

class QiMenTabHostGui : public QObject {
    Q_OBJECT
    TestStore m_store;
private slots:
    // Runs before every test function and data row. The call in initTestCase covers the setup,
    // which comes before the first init.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        setDebugLog(silentDebugPrint);
        // A form without a saved token refuses to cast and opens the login dialog instead.
        sharedController<UserSessionController>()->saveToken("t");
    }
    void comparisonMode() { testsupport::checkComparisonMode(qiMen()); }

    // 定局 on the chosen ju left on 默认 chooses no ju: 排盘 casts the handed
    // moment (真时) and 寄宫 by 茅山, and the chart and its record say so.
    void defaultChosenJuCastsByMaoShan_data()
    {
        QTest::addColumn<bool>("pushed");
        QTest::newRow("pushed") << true;
        QTest::newRow("in place") << false;
    }
    void defaultChosenJuCastsByMaoShan()
    {
        QFETCH(bool, pushed);
        // The mode is set before the window is built, so the host starts in it: 0 pushes the chart
        // as a page, 1 shows it in place.
        sharedController<SettingsController>()->setServiceModeVal(pushed ? 0 : 1);
        testsupport::TabHostWindow w(qiMen());
        QVERIFY(w.ready());
        // Wait until the panel has fully faded in before looking for things to tap.
        QTRY_COMPARE_WITH_TIMEOUT(w.panelValue(), 1.0, deadline());
        QObject* form = w.panelState;

        QQuickItem* trueSolar = radioTarget(w.panelItem, QString(), 1);
        QVERIFY2(trueSolar, "no 真时 radio");
        w.tap(trueSolar);
        // A tap takes effect through the event loop, so the property is polled rather than read
        // once.
        QTRY_COMPARE_WITH_TIMEOUT(form->property("sunTimeOption").toInt(), 1, deadline());
        QQuickItem* fourCorners = radioTarget(w.panelItem, QStringLiteral("寄四维法"), 2);
        QVERIFY2(fourCorners, "no 寄四维法 radio");
        // 寄四维法 is value 2, not the default of 1, so the later attachType checks can tell a kept
        // choice from a reset one.
        w.tap(fourCorners);
        QTRY_COMPARE_WITH_TIMEOUT(form->property("attachChoice").toInt(), 2, deadline());
        // The chosen-ju radio (labelled with its ju) opens the ju wheel on
        // 默认; 确定 leaves it there.
        QQuickItem* chosenJu = radioTarget(w.panelItem, form->property("selectedJuLabel").toString(), 3);
        QVERIFY2(chosenJu, "no chosen-ju radio");
        w.tap(chosenJu);
        QTRY_COMPARE_WITH_TIMEOUT(form->property("wayChoice").toInt(), 3, deadline());
        QQuickItem* done = nullptr;
        // The assignment is repeated on every poll, so done holds the item as soon as the sheet
        // shows it. The extra parentheses keep it one macro argument.
        QTRY_VERIFY_WITH_TIMEOUT((done = shownText(w.window, QStringLiteral("确定"))), deadline());
        QVERIFY(ovantu::testsupport::waitSettled(w.window)); // the sheet slides in
        w.tap(done);
        // The sheet has to be gone before 排盘 is tapped, or it could still take the tap.
        QTRY_VERIFY_WITH_TIMEOUT(!shownText(w.window, QStringLiteral("确定")), deadline());
        QCOMPARE(form->property("selectedJu").toInt(), 0);

        QQuickItem* cast = shownText(w.window, QStringLiteral("排盘"));
        QVERIFY(cast);
        w.tap(cast);
        QQuickItem* page = nullptr;
        QVariantMap handed;
        // The cast reaches the page by two routes: a pushed page finds it in its route arguments
        // under result, a page in place has it as its own result property.
        if (pushed) {
            QTRY_COMPARE_WITH_TIMEOUT(w.stack->property("depth").toInt(), 2, deadline());
            page = w.topPage();
            handed = page->property("routeArguments").toMap().value("result").toMap();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(w.host->property("showingChart").toBool(), deadline());
            QTRY_VERIFY_WITH_TIMEOUT((page = w.chartItem()), deadline());
            handed = page->property("result").toMap();
        }
        const QVariantMap canShu = handed.value("canShu").toMap();
        // The form still hands out method 3 with ju 0. The change to method 0 shows only in the
        // chart's state, checked further down.
        QCOMPARE(canShu.value("juType").toInt(), 3);
        QCOMPARE(canShu.value("selectJu").toInt(), 0);
        const qint64 moment = handed.value("dateTime").toDateTime().toMSecsSinceEpoch();
        // 真时 of Beijing's 116.45° runs behind the clock.
        QVERIFY(moment < qint64(form->property("chosenMilliseconds").toDouble()));

        auto* state = page->property("state").value<QObject*>();
        QVERIFY(state);
        QVERIFY(state->property("hasCast").toBool() || pushed);
        // With no ju chosen the chart takes method 0, and its label follows: 茅山转盘 is ju type 0 on
        // a rotating plate.
        QCOMPARE(state->property("methodLabel").toString(), QStringLiteral("茅山转盘"));
        QCOMPARE(state->property("juType").toInt(), 0);
        QCOMPARE(state->property("selectJu").toInt(), 0);
        QCOMPARE(state->property("attachType").toInt(), 2);
        // The handed moment is already true solar time, so the chart must use it as it stands and
        // not correct it again.
        QCOMPARE(qint64(state->property("chartMilliseconds").toDouble()), moment);
        QCOMPARE(state->property("palaces").toList().size(), 9);
        QVERIFY(!state->property("header").toMap().value("juText").toString().isEmpty());
        QVariantMap record;
        // The record has to carry the resolved method 0 and not the 3 that was handed over, so
        // that it agrees with the chart on screen.
        QVERIFY(QMetaObject::invokeMethod(state, "chartRecordMap", Q_RETURN_ARG(QVariantMap, record)));
        QCOMPARE(record.value("juType").toInt(), 0);
        QCOMPARE(record.value("selectJu").toInt(), 0);
        QCOMPARE(record.value("attachType").toInt(), 2);
        QCOMPARE(record.value("time").toLongLong(), moment);
        QCOMPARE(form->property("selectedJuLabel").toString(), QStringLiteral("默认"));
        QTRY_COMPARE_WITH_TIMEOUT(w.panelValue(), 1.0, deadline()); // past the fade
        // Each row has its own picture name, so one does not overwrite the other.
        w.shoot(pushed ? QStringLiteral("maoshan-pushed") : QStringLiteral("maoshan-in-place"));
        // The form's choices are kept settings: back to a new page's.
        QVERIFY(QMetaObject::invokeMethod(form, "onSunTimeChanged", Q_ARG(int, 0)));
        QVERIFY(QMetaObject::invokeMethod(form, "onOptionChanged", Q_ARG(QString, QStringLiteral("wayType")), Q_ARG(int, 0)));
        QVERIFY(QMetaObject::invokeMethod(form, "onOptionChanged", Q_ARG(QString, QStringLiteral("attachType")), Q_ARG(int, 1)));
        // The settings controller is shared too, so the mode goes back to 0 for what runs next.
        sharedController<SettingsController>()->setServiceModeVal(0);
    }
    void regularMode() { testsupport::checkRegularMode(qiMen()); }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(QiMenTabHostGui)
#include "tab_host_gui.moc"
