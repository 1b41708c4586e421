/*
 * Presents one hexagram's texts to QML as properties. Setting the key looks up the shared entry,
 * which the getters then read on demand; the marks affect only the highlighting of the line cards.
 * A single signal announces every change, so bindings on any property are evaluated again after
 * either setter.
 */
#include "hexagram/pages/HexagramTextContent.h"

#include "base/DebugLog.h"

#include <QVariantMap>

namespace ovantu::hexagram {
namespace {

QString text(std::string_view v)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

} // namespace

HexagramTextContent::HexagramTextContent(QObject* parent)
    : QObject(parent)
{
}

void HexagramTextContent::setHexagramKey(const QString& key)
{
    if (key == m_key)
        return;
    m_key = key;
    // The lookup must come before the signal, or bindings that react to it would read the texts of
    // the previous key.
    lookUp();
    emit contentChanged();
}

void HexagramTextContent::setMarks(const QVariantList& marks)
{
    if (marks == m_marks)
        return;
    m_marks = marks;
    emit contentChanged();
}

void HexagramTextContent::lookUp()
{
    // The UTF-8 bytes are held in a named local so that the view passed to hexagramText() stays
    // valid during the call.
    const QByteArray key = m_key.toUtf8();
    const auto* entry = hexagramText(std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
    m_entry = entry;
    debugLog("----map64-info-------:" + (entry ? toJson(*entry).dump() : std::string("null")));
}

bool HexagramTextContent::found() const { return m_entry != nullptr; }
QString HexagramTextContent::name() const { return m_entry ? text(m_entry->m) : QString(); }
QString HexagramTextContent::judgement() const { return m_entry ? text(m_entry->y) : QString(); }
QString HexagramTextContent::tuan() const { return m_entry ? text(m_entry->t) : QString(); }
QString HexagramTextContent::image() const { return m_entry ? text(m_entry->x) : QString(); }
bool HexagramTextContent::hasYong() const { return m_entry && m_entry->hasYong(); }
QString HexagramTextContent::yong() const { return m_entry ? text(m_entry->yong) : QString(); }

bool HexagramTextContent::isMovingMark(const QVariant& mark)
{
    // The type is tested before the value because QVariant would also convert a text "1" or a true
    // to the number 1.
    switch (mark.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return mark.toLongLong() == 1;
    case QMetaType::Double: // numbers from JavaScript
        return mark.toDouble() == 1.0;
    default:
        return false;
    }
}

QVariantList HexagramTextContent::lineCards() const
{
    QVariantList cards;
    if (!m_entry)
        return cards;
    const auto& yao = m_entry->yao;
    for (int p = 0; p < 6; ++p) {
        // Cards run from the top while the stored lines run from the bottom, so card 0 shows
        // yao[5]. The marks already start at the top and are read at p; positions beyond a short
        // mark list are not highlighted.
        const auto& line = yao[static_cast<std::size_t>(5 - p)]; // list position p is line index 5 - p
        const bool moving = p < m_marks.size() && isMovingMark(m_marks.at(p));
        cards.append(QVariantMap{{"statement", text(line.y)}, {"image", text(line.x)}, {"highlighted", moving}});
    }
    return cards;
}

QString HexagramTextContent::keyInUse(const QString& ownKey, const QVariantMap& routeArguments)
{
    if (!ownKey.isEmpty())
        return ownKey;
    const QVariant idx = routeArguments.value(QStringLiteral("idx"));
    // An "idx" of another type, such as a number, is ignored rather than converted.
    return idx.typeId() == QMetaType::QString ? idx.toString() : QString();
}

} // namespace ovantu::hexagram
