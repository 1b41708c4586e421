/*
 * Checks that the QML singletons of Ovantu.Service are the very objects that sharedController
 * returns. State is set from C++ first, a small QML object binds to it, and the bound values are
 * read back. A later change from C++ must then reach the live binding.
 */
#include "QmlWarnings.h"
#include "ServiceTestSupport.h"
#include "service/BijiController.h"
#include "service/UserSessionController.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Ovantu_ServicePlugin)

using namespace ovantu;
using namespace ovantu::testing;

// QML reaches the registry's instances, not copies of them.
class QmlTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void singletonsAreTheSharedControllers()
    {
        // The world comes before the first sharedController call, and the state is set before the
        // component exists, so its bindings already see it on their first evaluation.
        ServiceWorld world;
        sharedController<UserSessionController>()->saveToken(QStringLiteral("tok"));
        sharedController<BijiController>()->setDataType(3);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Ovantu.Service\nQtObject {\n"
                          "  property bool loggedIn: UserSessionController.loggedIn\n"
                          "  property int dataType: BijiController.dataType\n"
                          "  property int tabCount: BijiController.tabs.length\n"
                          "  property string account: LoginController.mailAccount\n}",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        // A failed import or unknown property gives a null object; the error string then says why,
        // before the reads below dereference it.
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("loggedIn").toBool(), true);
        QCOMPARE(object->property("dataType").toInt(), 3);
        QCOMPARE(object->property("tabCount").toInt(), 7); // one chip per kind of saved record
        // Nothing is created anew here: the binding must re-evaluate by itself, while a value
        // copied at creation would stay true.
        sharedController<UserSessionController>()->clearToken();
        QCOMPARE(object->property("loggedIn").toBool(), false);
    }
};

QTEST_GUILESS_MAIN(QmlTest)
#include "qml_test.moc"
