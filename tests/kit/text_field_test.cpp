// The chart pages' question and judgement field under the application's
// style: a typed line shows whole inside the box, with and without the
// floating label.

#include "Deadline.h"
#include "FocusWalk.h"
#include "QmlWarnings.h"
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

using ovantu::testsupport::deadline;

// References the statically linked plugin by name so the linker keeps it; without both imports the
// QML modules used below could not be found.
Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

namespace {

// The window a QML document makes, shown and exposed; null (with the
// component's errors logged) when it does not build.
std::unique_ptr<QObject> showDocument(QQmlEngine& engine, const QByteArray& qml)
{
    // The root made here still depends on this engine, so a caller declares the engine first and
    // lets the root be destroyed before it.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The empty URL gives the document no base address, so it names its types through module
    // imports and not through relative paths.
    component.setData(qml, QUrl());
    std::unique_ptr<QObject> root(component.create());
    if (!root)
        qWarning().noquote() << component.errorString();
    // A timeout here is not reported. A null root or one that is no window skips the wait, and the
    // caller's own cast and QVERIFY catch both.
    if (auto* window = qobject_cast<QQuickWindow*>(root.get()))
        (void)QTest::qWaitForWindowExposed(window);
    return root;
}

} // namespace

class TextFieldTest : public QObject {
    Q_OBJECT
private slots:
    // QTestLib runs this before each test function and each data row, but after initTestCase(),
    // which therefore makes the call itself as well.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
        // The style has to be chosen before any document that imports Qt Quick Controls is loaded,
        // hence here and not in a test.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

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
        // The field's text is bound to stateText, and stateText changes through onEdited, so each
        // typed character makes the round trip through the signal. %1 becomes the QML literal true
        // or false.
        std::unique_ptr<QObject> root = showDocument(engine, QStringLiteral(R"(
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
                                                                .toUtf8());
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window);
        auto* field = window->findChild<QQuickItem*>(QStringLiteral("field"));
        auto* editor = field->findChild<QQuickItem*>(QStringLiteral("editor"));
        QVERIFY(editor);
        QTest::mouseClick(window, Qt::LeftButton, {},
                          field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
        // Key events go to the window, which hands them to the item with active focus. Typing
        // before the editor has it would lose characters.
        QTRY_VERIFY_WITH_TIMEOUT(editor->hasActiveFocus(), deadline());
        // The byte array yields the eleven characters alone; looping over a plain string literal
        // would also send its closing zero.
        for (char c : QByteArrayLiteral("wen cai yun"))
            QTest::keyClick(window, c);
        QCOMPARE(field->property("stateText").toString(), QStringLiteral("wen cai yun"));

        // The clipping view around the editor, not scrolled while the text fits.
        QQuickItem* view = editor->parentItem();
        // The flickable is matched by class name, as its C++ class is private to Qt Quick. The
        // walk ends at null when no ancestor fits, which the next check reports.
        while (view && !view->inherits("QQuickFlickable"))
            view = view->parentItem();
        QVERIFY(view);
        QCOMPARE(view->property("contentY").toReal(), 0.0);
        // After typing, the cursor stands at the end of the line and its rectangle gives the
        // line's position and height. All three rectangles are mapped to the scene so that they
        // can be compared.
        const QRectF line = editor->mapRectToScene(editor->property("cursorRectangle").toRectF());
        const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        const QRectF box = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        QVERIFY2(shown.contains(line), qPrintable(QStringLiteral("line %1,%2 %3 high; shown %4..%5")
                                                      .arg(line.x()).arg(line.y()).arg(line.height())
                                                      .arg(shown.top()).arg(shown.bottom())));
        // Together with the check before it this nests cursor, view and box; touching edges still
        // count as inside.
        QVERIFY(box.contains(shown));
        window->grabWindow().save(ovantu::testsupport::shotFile(
            QStringLiteral("kit_text_field_%1.png").arg(floating ? "floating" : "hint")));
    }

    // Tab walks through the field as through any control: it is reached
    // with the shared mark, handed on, and Shift+Tab comes back; a typed
    // Tab adds nothing to the text.
    void tabWalksThroughTheField()
    {
        QQmlEngine engine;
        std::unique_ptr<QObject> root = showDocument(engine, QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Controls
import Ovantu.Controls
import Ovantu.Kit
ApplicationWindow {
    width: 600; height: 300; visible: true
    color: Theme.pageBackground
    Column {
        x: 20; y: 20; width: 500; spacing: 16
        PlainTapButton { objectName: "before"; Text { text: "之前"; padding: 8 } }
        LimitedTextField {
            objectName: "field"
            width: 500
            label: "所问之事"
            property string stateText
            text: stateText
            onEdited: (t) => stateText = t
        }
        PlainTapButton { objectName: "after"; Text { text: "之后"; padding: 8 } }
    }
}
)"));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window);
        // The point lies near the bottom right corner of the 600 by 300 window, right of the
        // column, which ends at x 520.
        const ovantu::testsupport::FocusWalkReport walk = ovantu::testsupport::walkFocus(window, QPoint(590, 290));
        QVERIFY2(walk.ok(), qPrintable(walk.describe()));
        // One stop each for the two buttons and the field: the editor inside the field must not
        // add a second one.
        QCOMPARE(walk.stops.size(), 3);

        auto* field = window->findChild<QQuickItem*>(QStringLiteral("field"));
        auto* editor = field->findChild<QQuickItem*>(QStringLiteral("editor"));
        // Clicking fixes where the next keys start from, whichever item the walk left focused.
        QTest::mouseClick(window, Qt::LeftButton, {},
                          field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(editor->hasActiveFocus(), deadline());
        for (char c : QByteArrayLiteral("abc"))
            QTest::keyClick(window, c);
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(window->activeFocusItem(), window->findChild<QQuickItem*>(QStringLiteral("after")),
                                  deadline());
        // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(editor->hasActiveFocus(), deadline());
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(window->activeFocusItem(), window->findChild<QQuickItem*>(QStringLiteral("before")),
                                  deadline());
        // Checked last, after the field has been left once by Tab and once by Shift+Tab, so a
        // character added by either would show.
        QCOMPARE(field->property("stateText").toString(), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TextFieldTest)
#include "text_field_test.moc"
