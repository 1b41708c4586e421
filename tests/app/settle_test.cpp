// The one wait of the GUI tests, on the real application: whatever a page,
// tab, sheet or overlay does on appearing, the wait reports it as moving
// for as long as it runs, and once the wait returns it has ended.

#include "AppFixture.h"
#include "Deadline.h"
#include "QmlWarnings.h"
#include "Settle.h"
#include "VisualTree.h"

#include "frame/PreferenceStore.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

using namespace ovantu;
using ovantu::testing::findItemByName;
using ovantu::testsupport::deadline;

namespace {

// Each look, taken while something is known to move, must find the window
// reporting it; `missed` names the looks that did not.
struct MotionWatch {
    QQuickWindow* window = nullptr;
    int looks = 0;
    QStringList missed{};

    void look(const QString& what)
    {
        ++looks;
        if (testsupport::movingParts(window).isEmpty())
            missed << what;
    }
};

QObject* tabHostState(QQuickItem* root)
{
    if (!root)
        return nullptr;
    const QVariant host = root->property("hostState");
    if (host.isValid() && host.value<QObject*>())
        return host.value<QObject*>();
    for (QQuickItem* child : root->childItems()) {
        if (QObject* found = tabHostState(child))
            return found;
    }
    return nullptr;
}

} // namespace

class SettleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

private slots:
    void initTestCase() { testsupport::failOnQmlWarnings(); }
    void init()
    {
        testsupport::failOnQmlWarnings();
        app = std::make_unique<AppFixture>();
        QVERIFY(app->start());
        app->navigator()->start(QStringLiteral("/home"));
        QVERIFY(app->settle());
    }
    void cleanup() { app.reset(); }

    // The module tab's body fades in over 300 ms, driven from C++: the wait
    // holds until it stands at full opacity.
    void tabHostFade()
    {
        QQuickItem* entry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((entry = findItemByName(app->window->contentItem(), QStringLiteral("railEntry6"))),
                                 deadline());
        click(entry);
        QQuickItem* bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = findItemByName(app->window->contentItem(), QStringLiteral("moduleTabBar")))
                    && bar->isVisible(), deadline());
        QVERIFY(app->settle());
        QQuickItem* button = nullptr;
        std::function<void(QQuickItem*)> seek = [&](QQuickItem* item) {
            if (item->inherits("QQuickTabButton") && item->property("text").toString() == QStringLiteral("金口"))
                button = item;
            for (QQuickItem* c : item->childItems())
                seek(c);
        };
        seek(bar);
        QVERIFY(button);

        MotionWatch watch{app->window};
        QObject* state = nullptr;
        QMetaObject::Connection fading;
        // The tab's host is built by the click; watch its fade from the
        // first value it takes.
        QMetaObject::Connection built = connect(app->window, &QQuickWindow::afterAnimating, this, [&] {
            if (state)
                return;
            QQuickItem* page = findItemByName(app->window->contentItem(), QStringLiteral("moduleTab_金口"));
            if (!(state = tabHostState(page)))
                return;
            fading = connect(state, SIGNAL(panelValueChanged()), this, SLOT(noteFade()));
            m_watch = &watch;
            m_state = state;
        });
        click(button);
        QVERIFY(app->settle());
        disconnect(built);
        disconnect(fading);
        m_watch = nullptr;
        QVERIFY(state);
        QCOMPARE(state->property("panelValue").toDouble(), 1.0);
        QVERIFY2(watch.missed.isEmpty(), qPrintable(watch.missed.join(QLatin1Char('\n'))));
        QVERIFY(testsupport::movingParts(app->window).isEmpty());
    }

    // A sheet rises 200 ms from the bottom: until it stands in its place the
    // window is not at rest.
    void sheetRise()
    {
        QQuickItem* page = nullptr;
        app->openModuleTab(QStringLiteral("金口"), QStringLiteral("inputPage"), page);
        QVERIFY(page);
        QQuickItem* row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = findItemByName(page, QStringLiteral("timeRow"))) && row->isVisible(),
                                 deadline());
        QObject* sheet = nullptr;
        for (QObject* o : page->findChildren<QObject*>()) {
            if (o->inherits("QQuickPopup") && o->property("slide").isValid()
                && QString::fromLatin1(o->metaObject()->className()).startsWith(QLatin1String("DateTimePickerSheet")))
                sheet = o;
        }
        QVERIFY(sheet);
        MotionWatch watch{app->window};
        m_watch = &watch;
        m_state = sheet;
        connect(sheet, SIGNAL(slideChanged()), this, SLOT(noteSlide()));
        click(row);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("visible").toBool(), deadline());
        QVERIFY(app->settle());
        m_watch = nullptr;
        QVERIFY(sheet->property("opened").toBool());
        QCOMPARE(sheet->property("slide").toDouble(), 0.0);
        QVERIFY2(watch.missed.isEmpty(), qPrintable(watch.missed.join(QLatin1Char('\n'))));

        // Closed by Escape, it falls 150 ms: at rest only once it is gone.
        m_watch = &watch;
        QTest::keyClick(app->window, Qt::Key_Escape);
        QVERIFY(app->settle());
        m_watch = nullptr;
        QVERIFY(!sheet->property("visible").toBool());
        QVERIFY2(watch.missed.isEmpty(), qPrintable(watch.missed.join(QLatin1Char('\n'))));
    }

    // A pushed page slides in over the designed 250 ms.
    void pageSlide()
    {
        QObject* root = app->window->findChild<QObject*>(QStringLiteral("appRoot"));
        QVERIFY(root);
        root->setProperty("transitionMs", 250);
        QQuickItem* stack = app->stack();
        QVERIFY(stack);
        MotionWatch watch{app->window};
        m_watch = &watch;
        QMetaObject::Connection moving = connect(app->window, &QQuickWindow::afterAnimating, this, [&] {
            if (stack->property("busy").toBool())
                watch.look(QStringLiteral("page stack busy"));
        });
        app->navigator()->pushNamed(QStringLiteral("/settings/navigate"));
        QTRY_VERIFY_WITH_TIMEOUT(app->topPage() && app->topPage()->objectName() != u"home", deadline());
        QVERIFY(app->settle());
        disconnect(moving);
        m_watch = nullptr;
        QVERIFY(!stack->property("busy").toBool());
        QCOMPARE(app->topPage()->x(), 0.0);
        QVERIFY2(watch.missed.isEmpty(), qPrintable(watch.missed.join(QLatin1Char('\n'))));
    }

public slots:
    // Not tests: where the watched change signals of the pages land.
    void noteFade()
    {
        if (m_watch && m_state && m_state->property("panelValue").toDouble() < 1.0)
            m_watch->look(QStringLiteral("panel at %1").arg(m_state->property("panelValue").toDouble()));
    }
    void noteSlide()
    {
        if (m_watch && m_state && m_state->property("slide").toDouble() != 0.0)
            m_watch->look(QStringLiteral("sheet %1 below its place").arg(m_state->property("slide").toDouble()));
    }

private:
    MotionWatch* m_watch = nullptr;
    QObject* m_state = nullptr;
};

QTEST_MAIN(SettleTest)
#include "settle_test.moc"
