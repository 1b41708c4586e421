/*
 * Registers core classes with the QML type system without adding anything to the classes
 * themselves: each gadget struct names a foreign class and the element name QML sees. The
 * singleton structs route create() through sharedForQml(), which fixes the ownership of the
 * instance before the engine receives it. The two page-state structs at the end carry neither
 * create() nor the singleton mark, so QML instantiates them like ordinary elements.
 */
#pragma once

// QML faces of the application core's shared instances. Each singleton's
// create() hands QML the registry's one instance (the engine must not own
// it), so C++ and every page see the same object.

#include "frame/AppTheme.h"
#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "frame/LibraryLogic.h"
#include "frame/Navigator.h"
#include "frame/PageState.h"
#include "frame/ScreenAdapter.h"
#include "frame/SettingsController.h"

#include <QJSEngine>
#include <QtQml/qqml.h>

class QQmlEngine;

namespace ovantu::qml {

// T must derive from QObject, because setObjectOwnership() takes a QObject pointer. A further
// singleton only needs a struct whose create() calls this with its class.
template <typename T>
T* sharedForQml()
{
    T* instance = sharedController<T>();
    // Ownership has to be set explicitly and before the return: the engine otherwise takes over an
    // object that a singleton's create() returns and deletes it on teardown, leaving C++ with a
    // dangling instance.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

struct SettingsForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::SettingsController)
    QML_NAMED_ELEMENT(Settings)
    QML_SINGLETON
public:
    // The engine finds this factory by its name and signature, so both parameters stay although
    // the shared instance depends on neither engine.
    static ovantu::SettingsController* create(QQmlEngine*, QJSEngine*) { return sharedForQml<ovantu::SettingsController>(); }
};

struct NavigatorForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::Navigator)
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON
public:
    static ovantu::Navigator* create(QQmlEngine*, QJSEngine*) { return sharedForQml<ovantu::Navigator>(); }
};

struct ToastForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::ToastService)
    QML_NAMED_ELEMENT(Toast)
    QML_SINGLETON
public:
    static ovantu::ToastService* create(QQmlEngine*, QJSEngine*) { return sharedForQml<ovantu::ToastService>(); }
};

struct LoadingForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::LoadingOverlay)
    QML_NAMED_ELEMENT(Loading)
    QML_SINGLETON
public:
    static ovantu::LoadingOverlay* create(QQmlEngine*, QJSEngine*) { return sharedForQml<ovantu::LoadingOverlay>(); }
};

struct ThemeForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::AppTheme)
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
public:
    static ovantu::AppTheme* create(QQmlEngine*, QJSEngine*) { return sharedForQml<ovantu::AppTheme>(); }
};

struct AdaptForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::ScreenAdapter)
    QML_NAMED_ELEMENT(Adapt)
    QML_SINGLETON
public:
    static ovantu::ScreenAdapter* create(QQmlEngine*, QJSEngine*) { return sharedForQml<ovantu::ScreenAdapter>(); }
};

struct BaseControllerForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::BaseController)
    QML_NAMED_ELEMENT(BaseController)
    QML_SINGLETON
public:
    static ovantu::BaseController* create(QQmlEngine*, QJSEngine*) { return sharedForQml<ovantu::BaseController>(); }
};

struct LibraryLogicForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::LibraryLogic)
    QML_NAMED_ELEMENT(LibraryLogic)
    QML_SINGLETON
public:
    static ovantu::LibraryLogic* create(QQmlEngine*, QJSEngine*) { return sharedForQml<ovantu::LibraryLogic>(); }
};

// Page states that QML pages create for themselves.
struct PageStateForeign {
    // Without QML_SINGLETON each use of the element in QML makes a separate object, which then
    // belongs to the page that declares it.
    Q_GADGET
    QML_FOREIGN(ovantu::PageState)
    QML_NAMED_ELEMENT(PageState)
};

struct TabHostStateForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::TabHostState)
    QML_NAMED_ELEMENT(TabHostState)
};

} // namespace ovantu::qml
