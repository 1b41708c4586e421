#pragma once

#include "hexagram/HexagramTexts.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <qqmlintegration.h>

namespace ovantu::hexagram {

// The texts of one hexagram as the text page and the inline panel show them:
// the judgement card (judgement, Tuan, great image), six line cards from the
// top line down and, for 乾 and 坤, the 用 card. A line card is highlighted when
// the moving-line mark at its list position is exactly 1. All texts are shown
// as the text map stores them; the view adds no labels.
class HexagramTextContent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString hexagramKey READ hexagramKey WRITE setHexagramKey NOTIFY contentChanged)
    Q_PROPERTY(QVariantList marks READ marks WRITE setMarks NOTIFY contentChanged)
    Q_PROPERTY(bool found READ found NOTIFY contentChanged)
    Q_PROPERTY(QString name READ name NOTIFY contentChanged)
    Q_PROPERTY(QString judgement READ judgement NOTIFY contentChanged)
    Q_PROPERTY(QString tuan READ tuan NOTIFY contentChanged)
    Q_PROPERTY(QString image READ image NOTIFY contentChanged)
    Q_PROPERTY(bool hasYong READ hasYong NOTIFY contentChanged)
    Q_PROPERTY(QString yong READ yong NOTIFY contentChanged)
    // Six maps {statement, image, highlighted}, top line first.
    Q_PROPERTY(QVariantList lineCards READ lineCards NOTIFY contentChanged)
public:
    explicit HexagramTextContent(QObject* parent = nullptr);

    QString hexagramKey() const { return m_key; }
    void setHexagramKey(const QString& key);
    QVariantList marks() const { return m_marks; }
    void setMarks(const QVariantList& marks);

    bool found() const;
    QString name() const;
    QString judgement() const;
    QString tuan() const;
    QString image() const;
    bool hasYong() const;
    QString yong() const;
    QVariantList lineCards() const;

    // The key a page uses: its own key when present and not empty, otherwise the
    // route argument "idx" (a text); "" when neither gives one.
    Q_INVOKABLE static QString keyInUse(const QString& ownKey, const QVariantMap& routeArguments);

    // Whether a mark counts as moving: an integer value of exactly 1.
    static bool isMovingMark(const QVariant& mark);

signals:
    void contentChanged();

private:
    void lookUp();

    QString m_key;
    QVariantList m_marks;
    const HexagramTextEntry* m_entry = nullptr; // the shared entry, or none
};

} // namespace ovantu::hexagram
