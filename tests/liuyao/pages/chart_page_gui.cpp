// The Liu Yao chart page on screen: the placeholder in place, the chart after
// 立即起卦 with a moving line, and the pushed page with its chart at once.
#include "frame/ControllerRegistry.h"
#include "base/DebugLog.h"
#include "liuyao/pages/LiuYaoChartPageState.h"
#include "liuyao/pages/LiuYaoInputPageState.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Ovantu_LiuYaoPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using ovantu::liuyaopages::LiuYaoChartPageState;

namespace {
const char* kWindow = R"(
import QtQuick
import QtQuick.Controls
import Ovantu.LiuYao
ApplicationWindow {
    width: 1280; height: 800; visible: true
    property alias page: page
    LiuYaoChartPage { id: page; objectName: "page"; anchors.fill: parent; routeArguments: %1 }
}
)";
const char* kTabWindow = R"(
import QtQuick
import QtQuick.Controls
import Ovantu.LiuYao
ApplicationWindow {
    width: 1280; height: 800; visible: true
    LiuYaoTabPage { objectName: "tab"; anchors.fill: parent }
}
)";
} // namespace

class LiuYaoChartPageGui : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ovantu::setDebugLog(ovantu::silentDebugPrint);
    }

    void inPlaceShowsThePlaceholderThenTheChart()
    {
        auto [engine, window] = open("({})");
        auto* page = window->findChild<QQuickItem*>("page");
        QVERIFY(page);
        auto* state = page->property("state").value<LiuYaoChartPageState*>();
        QVERIFY(state);
        QVERIFY(!state->showsChart());
        save(window, "liuyao-page-placeholder.png");
        state->toggleChosenLine(5);
        state->toggleChosenMoving(5);
        state->onGuaZhuPicked(1, 1, 1);
        state->onCastNow();
        QVERIFY(state->showsChart());
        QCOMPARE(state->zhuGuaArrText().value("guaMing").toString(), QStringLiteral("天风姤"));
        save(window, "liuyao-page-cast.png");
        state->selectRecastMode(false);
        state->onReset();
        state->selectRecastMode(true);
        save(window, "liuyao-page-coins.png");
        delete window;
        delete engine;
    }

    void pushedShowsTheChartAtOnce()
    {
        auto [engine, window] = open("({ isNavigated: true, id: 0, index: 0, result: {} })");
        auto* state = window->findChild<QQuickItem*>("page")->property("state").value<LiuYaoChartPageState*>();
        QVERIFY(state->showsChart());
        save(window, "liuyao-page-pushed.png");
        delete window;
        delete engine;
    }

    void tabHostShowsTheInputPanel()
    {
        auto* engine = new QQmlEngine;
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(engine);
        component.setData(kTabWindow, QUrl());
        auto* window = qobject_cast<QQuickWindow*>(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* input = window->findChild<QQuickItem*>("inputPage");
        QVERIFY(input);
        auto* state = input->property("state").value<ovantu::liuyaopages::LiuYaoInputPageState*>();
        QVERIFY(state);
        QTest::qWait(350);
        save(window, "liuyao-input-time.png");
        state->selectMode(1);
        state->toggleChosenMoving(2);
        save(window, "liuyao-input-chosen.png");
        state->selectMode(2);
        save(window, "liuyao-input-coins.png");
        delete window;
        delete engine;
    }

private:
    std::pair<QQmlEngine*, QQuickWindow*> open(const char* arguments)
    {
        auto* engine = new QQmlEngine;
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(engine);
        component.setData(QString::fromUtf8(kWindow).arg(QString::fromUtf8(arguments)).toUtf8(), QUrl());
        QObject* root = component.create();
        if (!root)
            qWarning() << component.errors();
        auto* window = qobject_cast<QQuickWindow*>(root);
        if (window)
            (void)QTest::qWaitForWindowExposed(window);
        return {engine, window};
    }

    void save(QQuickWindow* window, const char* name)
    {
        QTest::qWait(50);
        const QImage image = window->grabWindow();
        QVERIFY(!image.isNull());
        image.save(QDir::temp().filePath(QString::fromUtf8(name)));
    }
};

QTEST_MAIN(LiuYaoChartPageGui)
#include "chart_page_gui.moc"
