#pragma once

#include "Deadline.h"
#include "Settle.h"
#include "TestFolder.h"
#include "TestStore.h"
#include "VisualTree.h"

#include "app/AppRoot.h"
#include "frame/AppConfig.h"
#include "frame/Navigator.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

// A left click at the item's centre, as a user's.
inline void click(QQuickItem* item)
{
    QVERIFY(item);
    QQuickWindow* window = item->window();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// The first text input or editor at or below `item` (the field itself, or the
// area inside its frame).
inline QQuickItem* textInputIn(QQuickItem* item)
{
    if (!item || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput"))
        return item;
    for (QQuickItem* c : item->childItems()) {
        if (QQuickItem* found = textInputIn(c))
            return found;
    }
    return nullptr;
}

// Focuses the field by a click, then types `text` as an input method commits
// it (the way Chinese reaches a field).
inline void typeInto(QQuickItem* field, const QString& text)
{
    QQuickItem* input = textInputIn(field);
    QVERIFY(input);
    click(input);
    QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), ovantu::testsupport::deadline());
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(input->window(), &event);
}

// Focuses the field by a click, then types Latin text key by key.
inline void typeKeys(QQuickItem* field, const QString& text)
{
    QQuickItem* input = textInputIn(field);
    QVERIFY(input);
    click(input);
    QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), ovantu::testsupport::deadline());
    for (QChar c : text)
        QTest::keyClick(input->window(), c.toLatin1());
}

// The real root page in an offscreen window over a fresh preference store.
// Fill the store before calling start().
struct AppFixture {
    TestStore store;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;

    bool start()
    {
        // The style is process-wide and may only be set before the first load.
        static const bool styled = [] {
            QQuickStyle::setStyle(QStringLiteral("Material"));
            return true;
        }();
        (void)styled;
        // A test program run on its own, outside CTest's environment, still
        // writes its exports and pictures into its own folder, never into
        // the user's Downloads.
        if (qEnvironmentVariableIsEmpty("OVANTU_DOWNLOAD_FOLDER")) {
            const QString folder = QDir(ovantu::testsupport::testFolder()).filePath(QStringLiteral("Downloads"));
            qputenv("OVANTU_DOWNLOAD_FOLDER", folder.toUtf8());
            ovantu::AppConfig::reload();
        }
        const ovantu::AppRootStart start = ovantu::prepareAppRoot();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->setInitialProperties({{QStringLiteral("initialRoute"), start.initialRoute}});
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Ovantu/App/qml/Main.qml")));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        if (!window)
            return false;
        window->resize(1280, 768);
        // Tests need no slide animation, only its end state.
        if (QObject* root = window->findChild<QObject*>(QStringLiteral("appRoot")))
            root->setProperty("transitionMs", 1);
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    ~AppFixture()
    {
        // The engine goes before the registry empties, since QML holds the
        // shared instances.
        engine.reset();
        ovantu::ControllerRegistry::instance().clear();
    }

    ovantu::Navigator* navigator() const { return ovantu::sharedController<ovantu::Navigator>(); }

    QQuickItem* stack() const { return window->findChild<QQuickItem*>(QStringLiteral("pageStack")); }

    QQuickItem* topPage() const
    {
        QQuickItem* s = stack();
        return s ? s->property("currentItem").value<QQuickItem*>() : nullptr;
    }

    // Waits until nothing on the window moves: the page stack's slides, the
    // tab host's fades, the sheets and overlays have ended.
    bool settle() const
    {
        return QTest::qWaitFor([this] { return stack() != nullptr; }, ovantu::testsupport::deadline())
            && ovantu::testsupport::waitSettled(window);
    }

    // The page of the rail's entry `entry` (0 账号 … 6 模块), as a click on
    // the entry shows it; null when none shows within seconds.
    QQuickItem* railPage(int entry) const
    {
        using ovantu::testing::findItemByName;
        // Found once the window is at rest: what ends then (a page that
        // leaves the stack) may take the rail it held with it.
        if (!settle())
            return nullptr;
        QQuickItem* rail = findItemByName(window->contentItem(), QStringLiteral("railEntry%1").arg(entry));
        if (!rail)
            return nullptr;
        click(rail);
        QQuickItem* holder = nullptr;
        (void)QTest::qWaitFor([&] {
            holder = findItemByName(window->contentItem(), QStringLiteral("entryPage%1").arg(entry));
            return holder && holder->isVisible() && holder->property("item").value<QQuickItem*>();
        }, ovantu::testsupport::deadline());
        return holder ? holder->property("item").value<QQuickItem*>() : nullptr;
    }

    // The module tab `tab` ("金口"), as a user opens it: the rail's seventh
    // entry, then the tab's button; `keep` is the tab's page once it holds
    // the item named `panelName`.
    void openModuleTab(const QString& tab, const QString& panelName, QQuickItem*& keep) const
    {
        using ovantu::testing::findItemByName;
        keep = nullptr;
        QQuickItem* entry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((entry = findItemByName(window->contentItem(), QStringLiteral("railEntry6"))),
                                 ovantu::testsupport::deadline());
        QVERIFY(settle());
        click(entry);
        QQuickItem* bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = findItemByName(window->contentItem(), QStringLiteral("moduleTabBar"))) && bar->isVisible(),
                                 ovantu::testsupport::deadline());
        QQuickItem* button = nullptr;
        std::function<void(QQuickItem*)> seek = [&](QQuickItem* item) {
            if (item->inherits("QQuickTabButton") && item->property("text").toString() == tab)
                button = item;
            for (QQuickItem* c : item->childItems())
                seek(c);
        };
        seek(bar);
        QVERIFY(button);
        click(button);
        QQuickItem* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = findItemByName(window->contentItem(), QStringLiteral("moduleTab_") + tab))
                    && findItemByName(page, panelName), ovantu::testsupport::deadline());
        QVERIFY(settle());
        keep = page;
    }

    bool saveScreenshot(const QString& name) const
    {
        if (!settle())
            return false;
        return window->grabWindow().save(ovantu::testsupport::shotFile(name));
    }
};
