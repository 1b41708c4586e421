// A cast map the chart page refuses, handed over pushed and in place: each of
// the six pages shows its toast "排盘失败" over the empty chart, never a chart
// of the present moment that could pass for the cast asked for, and no 保存.

#include "../../service/ServiceTestSupport.h"
#include "Settle.h"
#include "ChartPageQml.h"
#include "QmlWarnings.h"
#include "TestFolder.h"
#include "frame/FeedbackServices.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Ovantu_QiMenPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_LiuRenPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_LiuYaoPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_BaZi_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_JinKouPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_MeiHua_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_HexagramPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;
using namespace ovantu::testing;

namespace {

QDateTime china(int y, int m, int d, int h = 12)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone(8 * 3600));
}

struct RefusedPage {
    const char* kind; // the name in casePageKinds()
    // A map of the page's input page that its chart page refuses.
    QVariantMap refused;
    // The page shows its chart area in place (not its prompt).
    std::function<bool(QObject* state)> chartShownInPlace = {};
};

const std::vector<RefusedPage>& refusedPages()
{
    static const std::vector<RefusedPage> pages{
        // Before the calendar's first year.
        {"BaZi", {{"dateTime", china(1850, 1, 1)}, {"xb", 1}}},
        // No options at all.
        {"JinKou",
         {{"dateTime", china(2024, 7, 10)}, {"flag", 1}, {"type", 1}}},
        // Given pillars with three of the eight.
        {"LiuRen",
         {{"type", 2}, {"dateTime", china(2001, 5, 5)}, {"canShu", QVariantMap{{"dry", QVariantList{0, 0, 2}}}}},
         [](QObject* s) { return s->property("resultShown").toBool(); }},
        // Three lines of six.
        {"LiuYao",
         {{"type", 1}, {"dateTime", china(2024, 7, 10)}, {"zgVal", QVariantList{1, 1, 1}},
          {"dlVal", QVariantList{0, 0, 0, 0, 0, 0}}}},
        // Before the calendar's first year.
        {"QiMen",
         {{"dateTime", china(1850, 1, 1)},
          {"canShu", QVariantMap{{"isFp", false}, {"dateStr", china(1850, 1, 1)}, {"juType", 0}, {"selectJu", 0},
                                 {"emptyType", 0}, {"horseType", 0}, {"attachType", 1}}},
          {"flag", 1}},
         [](QObject* s) { return s->property("hasCast").toBool(); }},
        // No such way of casting.
        {"MeiHua", {{"type", 99}, {"dateTime", china(2024, 7, 10)}}},
    };
    return pages;
}

} // namespace

class RefusedHandoverGui : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void refusedMapShowsTheEmptyChart_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("pushed");
        for (int i = 0; i < int(refusedPages().size()); ++i) {
            QTest::addRow("%s pushed", refusedPages()[std::size_t(i)].kind) << i << true;
            QTest::addRow("%s in place", refusedPages()[std::size_t(i)].kind) << i << false;
        }
    }

    void refusedMapShowsTheEmptyChart()
    {
        QFETCH(int, page);
        QFETCH(bool, pushed);
        const RefusedPage& p = refusedPages()[std::size_t(page)];
        const CasePageKind& kind = casePageKindNamed(p.kind);
        const ChartPageQml& qml = chartPageQmlOf(p.kind);
        ServiceWorld world;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);

        QQmlComponent windowComponent(&engine);
        windowComponent.setData("import QtQuick\nimport QtQuick.Window\nimport Ovantu.Controls\n"
                                "Window { width: 1280; height: 768; visible: true; color: Theme.pageBackground\n"
                                "  ToastHost { z: 1 } }",
                                QUrl());
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(windowComponent.create()));
        QVERIFY(window);
        // Pushed: the route's arguments hold the map; in place: the page's own `result`.
        QQmlComponent pageComponent(&engine);
        pageComponent.setData(QStringLiteral("import QtQuick\nimport %1\n%2 {}").arg(qml.import, qml.type).toUtf8(), QUrl());
        const QVariantMap initial = pushed
            ? QVariantMap{{"routeArguments", QVariantMap{{"isNavigated", true}, {"id", 0}, {"index", 0}, {"result", p.refused}}}}
            : QVariantMap{{"result", p.refused}};
        std::unique_ptr<QObject> pageObject(pageComponent.createWithInitialProperties(initial));
        QVERIFY2(pageObject, qPrintable(pageComponent.errorString()));
        auto* item = qobject_cast<QQuickItem*>(pageObject.get());
        item->setParentItem(window->contentItem());
        item->setSize(window->size());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* state = item->property(qml.stateProperty).value<QObject*>();
        QVERIFY(state);

        QVERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("排盘失败"));
        QVERIFY2(kind.chartEmpty(state), "a chart is shown for a refused map");
        // Nothing to save: 保存 would store the empty chart.
        QVERIFY(!state->property("canSave").toBool());
        if (!pushed && p.chartShownInPlace)
            QVERIFY2(p.chartShownInPlace(state), "in place the page stays on its prompt");
        QVERIFY(ovantu::testsupport::waitSettled(window.get()));
        QVERIFY(window->grabWindow().save(ovantu::testsupport::shotFile(
            QStringLiteral("refused_%1_%2.png").arg(QString::fromLatin1(p.kind).toLower(), pushed ? "pushed" : "inplace"))));
    }
};

QTEST_MAIN(RefusedHandoverGui)
#include "refused_handover_gui.moc"
