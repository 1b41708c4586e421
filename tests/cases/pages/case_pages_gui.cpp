// The five chart pages opened on a case, offscreen in both themes: while the
// load is pending and after a case that cannot be read (保存 disabled in both).
// Pictures in the test's own folder as case_<page>_<state>_<theme>.png.

#include "../../service/ServiceTestSupport.h"
#include "Settle.h"
#include "ChartPageQml.h"
#include "QmlWarnings.h"
#include "TestFolder.h"
#include "VisualTree.h"
#include "frame/AppTheme.h"
#include "frame/FeedbackServices.h"
#include "service/BijiController.h"
#include "service/UserSessionController.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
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

struct QmlPage {
    const char* saveButton;
    // The 复制 control ("" where the page has none; Jin Kou's is in its menu sheet).
    const char* copyControl;
    // The state's text of the casting method shown over the chart ("" where none is shown).
    const char* methodProperty;
};

// In the order of casePageKinds().
const QmlPage kQmlPages[] = {
    {"saveButton", "", ""},
    {"saveButton", "menuCopy", "dataTypeText"},
    {"saveButton", "copyButton", "castTypeText"},
    {"saveButton", "copyButton", ""},
    {"qimenSaveButton", "qimenCopyButton", "methodLabel"},
    {"saveButton", "", "methodLabel"},
};

// The 复制 control, also one in a closed sheet (its items are not under the window's content).
QQuickItem* copyControlOf(QQuickWindow* w, const QmlPage& page)
{
    if (!*page.copyControl)
        return nullptr;
    if (QQuickItem* onPage = findItemByName(w->contentItem(), QLatin1String(page.copyControl)))
        return onPage;
    return w->findChild<QQuickItem*>(QLatin1String(page.copyControl));
}

} // namespace

class CasePagesGuiTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QQmlEngine> m_engine;

    QQuickWindow* open(const ChartPageQml& page)
    {
        const QString qml = QStringLiteral("import QtQuick\nimport QtQuick.Window\nimport Ovantu.Controls\nimport %1\n"
                                           "Window { width: 1280; height: 768; visible: true\n"
                                           "  %2 { objectName: \"page\"; anchors.fill: parent;"
                                           " routeArguments: ({ isNavigated: true, id: 9, index: 0 }) }\n"
                                           "  ToastHost {} }")
                                .arg(QLatin1String(page.import), QLatin1String(page.type));
        QQmlComponent component(m_engine.get());
        component.setData(qml.toUtf8(), QUrl());
        QObject* root = component.create();
        if (!root)
            qWarning() << component.errorString();
        auto* window = qobject_cast<QQuickWindow*>(root);
        if (window)
            (void)QTest::qWaitForWindowExposed(window);
        return window;
    }

    static void shoot(QQuickWindow* w, const QString& name)
    {
        QVERIFY(ovantu::testsupport::waitSettled(w));
        QVERIFY(w->grabWindow().save(ovantu::testsupport::shotFile(name)));
    }

private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }

    void duringTheLoadAndAfterAnUnreadableCase_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dark");
        for (int i = 0; i < int(casePageKinds().size()); ++i) {
            QTest::addRow("%s light", casePageKinds()[std::size_t(i)].name) << i << false;
            QTest::addRow("%s dark", casePageKinds()[std::size_t(i)].name) << i << true;
        }
    }

    void duringTheLoadAndAfterAnUnreadableCase()
    {
        QFETCH(int, kind);
        QFETCH(bool, dark);
        const CasePageKind& k = casePageKinds()[std::size_t(kind)];
        const QmlPage& qml = kQmlPages[kind];
        ServiceWorld world;
        // A new engine per row: the world's fresh registry holds the theme its singletons take.
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        sharedController<AppTheme>()->setDark(dark);
        sharedController<BijiController>(); // before the login: its start sends no list query
        sharedController<UserSessionController>()->saveToken(QStringLiteral("token-1"));
        Json record = freshRecord(k);
        record["time"] = "soon";
        world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), storedCase(9, k.dataType, "问财运如何", "三日内有信", record)));
        // Hold the reply back until the first picture is taken.
        world.service.clearRequests();

        const ChartPageQml& chartPage = chartPageQmlOf(k.name);
        std::unique_ptr<QQuickWindow> w(open(chartPage));
        QVERIFY(w);
        auto* page = w->findChild<QObject*>(QStringLiteral("page"));
        QVERIFY(page);
        auto* state = page->property(chartPage.stateProperty).value<QObject*>();
        QVERIFY(state);
        CaseBinding* binding = k.binding(state);
        auto* saveButton = findItemByName(w->contentItem(), QLatin1String(qml.saveButton));
        QVERIFY(saveButton);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QString name = QString::fromLatin1(k.name).toLower();
        QVERIFY(binding->isLoading());
        QVERIFY(!saveButton->isEnabled());
        QQuickItem* copy = copyControlOf(w.get(), qml);
        QCOMPARE(copy != nullptr, *qml.copyControl != 0);
        // The first chart, until the reply: its method and its 复制.
        if (*qml.methodProperty)
            QVERIFY(!state->property(qml.methodProperty).toString().isEmpty());
        if (copy)
            QVERIFY(copy->isEnabled());
        // The picture during the load: the grab spins the loop, so the reply may
        // arrive meanwhile; the picture is taken at once.
        QVERIFY(w->grabWindow().save(ovantu::testsupport::shotFile(QStringLiteral("case_%1_loading_%2.png").arg(name, theme))));

        QVERIFY(waitUntil([binding] { return !binding->isLoading(); }));
        QVERIFY(k.chartEmpty(state));
        QVERIFY(!saveButton->isEnabled());
        // Over the empty chart: no method and nothing to copy.
        if (*qml.methodProperty)
            QCOMPARE(state->property(qml.methodProperty).toString(), QString());
        if (copy)
            QVERIFY(!copy->isEnabled());
        QCOMPARE(sharedController<ToastService>()->text(), QStringLiteral("案例数据无法读取"));
        QCOMPARE(questionOf(k, state), QStringLiteral("问财运如何"));
        shoot(w.get(), QStringLiteral("case_%1_unreadable_%2.png").arg(name, theme));
        w.reset();
        m_engine.reset();
    }
};

QTEST_MAIN(CasePagesGuiTest)
#include "case_pages_gui.moc"
