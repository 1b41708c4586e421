// The Qi Men chart page offscreen: prompt, cast chart, palace sheet; pictures under /tmp.
#include "qimen/pages/QiMenChartPageState.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"

Q_IMPORT_QML_PLUGIN(Ovantu_QiMenPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_Kit_DisplayPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using ovantu::ControllerRegistry;
using ovantu::PreferenceStore;
using ovantu::qimen::CivilDateTime;
using ovantu::qimen::pages::QiMenChartPageState;

namespace {

const char* kPage = R"(
import QtQuick
import QtQuick.Window
import Ovantu.QiMen
Window {
    width: 1280; height: 768; visible: true
    property alias page: page
    QiMenChartPage { id: page; objectName: "page"; anchors.fill: parent; routeArguments: ARGS }
}
)";

} // namespace

class ChartPageGuiTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QQmlEngine* m_engine = nullptr;

    QQuickWindow* load(const char* args) {
        QQmlComponent component(m_engine);
        component.setData(QByteArray(kPage).replace("ARGS", args), QUrl());
        QObject* root = component.create();
        if (!root)
            qWarning() << component.errorString();
        auto* window = qobject_cast<QQuickWindow*>(root);
        if (window)
            (void)QTest::qWaitForWindowExposed(window);
        return window;
    }
    static QiMenChartPageState* stateOf(QQuickWindow* w) {
        auto* page = w->findChild<QObject*>("page");
        return page ? page->property("state").value<QiMenChartPageState*>() : nullptr;
    }
    static void shoot(QQuickWindow* w, const char* name) {
        QTest::qWait(50);
        w->grabWindow().save(QDir::temp().filePath(QString::fromLatin1(name)));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void cleanupTestCase() { ControllerRegistry::instance().clear(); }

    void inPlacePromptThenChart() {
        std::unique_ptr<QQuickWindow> w(load("({})"));
        QVERIFY(w);
        QiMenChartPageState* s = stateOf(w.get());
        QVERIFY(s);
        QVERIFY(!s->hasCast());
        QCOMPARE(s->palaces().size(), 9);
        shoot(w.get(), "qimen_page_prompt.png");
        s->setChartDate(CivilDateTime{2024, 7, 9, 15, 8});
        s->onCastNow();
        QVERIFY(s->hasCast());
        shoot(w.get(), "qimen_page_cast.png");
    }

    void pushedShowsTheChartAtOnceAndTheSheet() {
        std::unique_ptr<QQuickWindow> w(load("({ isNavigated: true, id: 0, index: 0, result: {} })"));
        QVERIFY(w);
        QiMenChartPageState* s = stateOf(w.get());
        QVERIFY(s->isNavigated());
        s->setPanType(2);
        s->onCastNow();
        shoot(w.get(), "qimen_page_pushed.png");
        auto* page = w->findChild<QObject*>("page");
        QVariantMap centre;
        for (const QVariant& p : s->palaces())
            if (p.toMap().value("luoshu").toInt() == 5)
                centre = p.toMap();
        QMetaObject::invokeMethod(page, "openPalaceSheet", Q_ARG(bool, true), Q_ARG(QVariant, QVariant(centre)));
        QTest::qWait(400);
        shoot(w.get(), "qimen_page_sheet.png");
    }

    void inputFormAndTabHost() {
        QQmlComponent component(m_engine);
        component.setData(R"(
import QtQuick
import QtQuick.Window
import Ovantu.QiMen
Window {
    width: 1280; height: 768; visible: true
    QiMenTabPage { objectName: "tab"; anchors.fill: parent }
}
)", QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* w = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(400);
        shoot(w, "qimen_tab_form.png");
        auto* tab = w->findChild<QObject*>("tab");
        QVERIFY(tab);
        QCOMPARE(tab->property("showChart").toBool(), false);
    }
};

QTEST_MAIN(ChartPageGuiTest)
#include "chart_page_gui.moc"
