#pragma once

// The palace sheet's state: the title and the interpretation entries of one
// tapped palace, collected once when the sheet opens.

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace ovantu::qimen::pages {

class QiMenPalaceSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString palaceName READ palaceName NOTIFY changed)
    // {name, content} maps in the sheet's order.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
public:
    using QObject::QObject;
    // arguments {isFp, item}
    Q_INVOKABLE void initState(const QVariantMap& arguments);
    QString palaceName() const { return m_palaceName; }
    QVariantList entries() const { return m_entries; }
signals:
    void changed();
private:
    QString m_palaceName;
    QVariantList m_entries;
};

} // namespace ovantu::qimen::pages
