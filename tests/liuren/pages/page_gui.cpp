// The Liu Ren chart page on screen: the open parameter band with its
// placeholder, then the cast chart; screenshots under the temp folder.
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "liuren/pages/LiuRenInputPageState.h"
#include "service/UserSessionController.h"
#include "calendar/DateTime.h"
#include "liuren/pages/LiuRenChartPageState.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Ovantu_LiuRenPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)

using namespace ovantu;
using namespace ovantu::liurenpages;

namespace {

const char* const kWindow = R"(
import QtQuick
import Ovantu.LiuRen
Window {
    width: 400; height: 900; visible: true; color: "#f4f4f4"
    LiuRenChartPage { objectName: "page"; anchors.fill: parent; routeArguments: ({}) }
}
)";

const char* const kTabWindow = R"(
import QtQuick
import Ovantu.LiuRen
Window {
    width: 400; height: 900; visible: true; color: "#f4f4f4"
    LiuRenTabPage { objectName: "tab"; anchors.fill: parent }
}
)";

} // namespace

class PageGuiTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QQmlEngine* m_engine = nullptr;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
        LiuRenChartPageState::setClockForTesting(
            [] { return calendar::epochMillisecondsOfChinaDateTime({2024, 7, 10, 20, 53, 0, 0}); });
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void chartPageOpenThenCast()
    {
        QQmlComponent component(m_engine);
        component.setData(kWindow, QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        auto* page = window->findChild<QQuickItem*>("page");
        QVERIFY(page);
        auto* state = qvariant_cast<LiuRenChartPageState*>(page->property("chartState"));
        QVERIFY(state);
        QVERIFY(!state->resultShown());
        QVERIFY(window->grabWindow().save(QDir::temp().filePath("liurenpages-open.png")));
        state->onCastNow();
        QTest::qWait(50);
        QVERIFY(state->resultShown());
        QVERIFY(window->grabWindow().save(QDir::temp().filePath("liurenpages-cast.png")));
        auto* sheet = window->findChild<QObject*>("lessonSheet");
        QVERIFY(sheet);
        QMetaObject::invokeMethod(sheet, "openOn", Q_ARG(QVariant, QVariant(state->siKe())));
        QTest::qWait(300);
        QVERIFY(sheet->property("visible").toBool());
        QVERIFY(window->grabWindow().save(QDir::temp().filePath("liurenpages-lesson.png")));
    }

    void tabHostShowsTheInputPage()
    {
        QQmlComponent component(m_engine);
        component.setData(kTabWindow, QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        QTest::qWait(400); // past the 300 ms fade-in
        auto* input = window->findChild<QQuickItem*>("inputPage");
        QVERIFY(input && input->isVisible());
        QVERIFY(window->grabWindow().save(QDir::temp().filePath("liurenpages-input.png")));
    }

    void comparisonModeShowsTheChartInPlace()
    {
        sharedController<SettingsController>()->setServiceModeVal(1);
        sharedController<UserSessionController>()->saveToken("t");
        QQmlComponent component(m_engine);
        component.setData(kTabWindow, QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        auto* tab = window->findChild<QQuickItem*>("tab");
        auto* input = window->findChild<QQuickItem*>("inputPage");
        QVERIFY(tab && input);
        auto* inputState = qvariant_cast<LiuRenInputPageState*>(input->property("inputState"));
        QVERIFY(inputState);
        inputState->onCastLiuRen();
        QTRY_VERIFY_WITH_TIMEOUT(tab->property("chartShown").toBool(), 2000);
        QTest::qWait(400);
        QVERIFY(!input->isVisible());
        QVERIFY(window->grabWindow().save(QDir::temp().filePath("liurenpages-tab-chart.png")));
        sharedController<SettingsController>()->setServiceModeVal(0);
    }
};

QTEST_MAIN(PageGuiTest)
#include "page_gui.moc"
