#pragma once

#include "base/DebugLog.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace ovantu::qml {

// The process's debug log for QML (`DebugLog.print(text)`): the lines a page
// writes for the developer go where the C++ ones go, which start-up silences.
class DebugLogForQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DebugLog)
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE void print(const QString& text) const { debugLog(text.toStdString()); }
};

} // namespace ovantu::qml
