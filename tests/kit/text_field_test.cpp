// The chart pages' question and judgement field under the application's
// style: a typed line shows whole inside the box, with and without the
// floating label.

#include "TestFolder.h"
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

class TextFieldTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void typedLineShowsWholeInsideTheBox_data()
    {
        QTest::addColumn<bool>("floating");
        QTest::newRow("floating label") << true;
        QTest::newRow("hint") << false;
    }

    void typedLineShowsWholeInsideTheBox()
    {
        QFETCH(bool, floating);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
import Ovantu.Kit
ApplicationWindow {
    width: 600; height: 200; visible: true
    LimitedTextField {
        objectName: "field"
        x: 20; y: 20; width: 500
        floatingLabel: %1
        label: "所问之事"
        property string stateText
        text: stateText
        onEdited: (t) => stateText = t
    }
}
)")
                              .arg(floating ? "true" : "false")
                              .toUtf8(),
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* field = window->findChild<QQuickItem*>(QStringLiteral("field"));
        auto* editor = field->findChild<QQuickItem*>(QStringLiteral("editor"));
        QVERIFY(editor);
        QTest::mouseClick(window, Qt::LeftButton, {},
                          field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
        QTRY_VERIFY(editor->hasActiveFocus());
        for (char c : QByteArrayLiteral("wen cai yun"))
            QTest::keyClick(window, c);
        QCOMPARE(field->property("stateText").toString(), QStringLiteral("wen cai yun"));

        // The clipping view around the editor, not scrolled while the text fits.
        QQuickItem* view = editor->parentItem();
        while (view && !view->inherits("QQuickFlickable"))
            view = view->parentItem();
        QVERIFY(view);
        QCOMPARE(view->property("contentY").toReal(), 0.0);
        const QRectF line = editor->mapRectToScene(editor->property("cursorRectangle").toRectF());
        const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        const QRectF box = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        QVERIFY2(shown.contains(line), qPrintable(QStringLiteral("line %1,%2 %3 high; shown %4..%5")
                                                      .arg(line.x()).arg(line.y()).arg(line.height())
                                                      .arg(shown.top()).arg(shown.bottom())));
        QVERIFY(box.contains(shown));
        window->grabWindow().save(ovantu::testsupport::shotFile(
            QStringLiteral("kit_text_field_%1.png").arg(floating ? "floating" : "hint")));
    }
};

QTEST_MAIN(TextFieldTest)
#include "text_field_test.moc"
