/*
 * Exposes three registry-held controllers to QML as singletons. Each foreign struct names one
 * controller for QML, and its create function goes through sharedForQml, so C++ and QML work on
 * the same instance.
 */
#pragma once

#include "frame/ControllerRegistry.h"
#include "service/BijiController.h"
#include "service/LoginController.h"
#include "service/OssUploadController.h"
#include "service/UserSessionController.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <qqmlintegration.h>

namespace ovantu {

// QML reaches the registry's shared instances through these singletons; the
// registry keeps ownership.
template <typename T>
T* sharedForQml(QQmlEngine*, QJSEngine*)
{
    T* controller = sharedController<T>();
    // The QML engine takes over an object that a singleton factory returns unless it is marked
    // like this; it would then delete the controller at its own shutdown while the registry still
    // held the pointer.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

struct UserSessionControllerForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::UserSessionController)
    QML_NAMED_ELEMENT(UserSessionController)
    QML_SINGLETON
public:
    static UserSessionController* create(QQmlEngine* qml, QJSEngine* js) { return sharedForQml<UserSessionController>(qml, js); }
};

struct BijiControllerForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::BijiController)
    QML_NAMED_ELEMENT(BijiController)
    QML_SINGLETON
public:
    static BijiController* create(QQmlEngine* qml, QJSEngine* js) { return sharedForQml<BijiController>(qml, js); }
};

struct LoginControllerForeign {
    Q_GADGET
    QML_FOREIGN(ovantu::LoginController)
    QML_NAMED_ELEMENT(LoginController)
    QML_SINGLETON
public:
    static LoginController* create(QQmlEngine* qml, QJSEngine* js) { return sharedForQml<LoginController>(qml, js); }
};

} // namespace ovantu
