#pragma once
// What a user could see change of a page or panel state: its readable
// values that compare (lists, maps, texts, numbers), by name; to check that
// nothing beneath a sheet, veil or dialog changed.
#include <QMetaProperty>
#include <QObject>
#include <QVariantMap>

namespace ovantu::testing {

inline QVariantMap snapshotOf(QObject* state)
{
    QVariantMap out;
    const QMetaObject* mo = state->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (!p.isReadable() || (p.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        const QVariant v = p.read(state);
        if (v == v) // a value type without an equality cannot be compared
            out.insert(QString::fromLatin1(p.name()), v);
    }
    return out;
}

} // namespace ovantu::testing
