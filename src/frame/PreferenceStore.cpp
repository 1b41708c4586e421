/*
 * Keeps preferences in memory as typed values, backed by an INI file with one section per type.
 * init() has to succeed first: it vets the file, moves an unreadable one aside and loads the
 * sections, and until then reads give nothing and writes are refused. Getters answer from the
 * memory copy alone, while write() and remove() change both the copy and the QSettings object.
 * Structured values travel as JSON text through readJson() and setJson(), on which the module list
 * and the correction rows build.
 */
#include "frame/PreferenceStore.h"

#include "base/DebugLog.h"
#include "base/JsonDepth.h"
#include "frame/FileReading.h"
#include "frame/FileAside.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

namespace ovantu {
namespace {

// One INI section per value type, so a value reads back with the type it was
// written with (plain INI values are untyped text).
constexpr auto kBoolGroup = "bool";
constexpr auto kIntGroup = "int";
constexpr auto kTextGroup = "text";
constexpr auto kListGroup = "list";
// Sections load in this order, so a key found in two of them takes its value from the later one.
// Code compares these names by address, so a group argument has to be one of these constants and
// not an equal text.
const char* const kGroups[] = {kBoolGroup, kIntGroup, kTextGroup, kListGroup};

// Only LongLong counts as an integer. A plain int would fall into the text section, which is why
// setInt() wraps its value as qint64.
const char* groupOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return kBoolGroup;
    case QMetaType::LongLong:
        return kIntGroup;
    case QMetaType::QStringList:
        return kListGroup;
    default:
        return kTextGroup;
    }
}

QString sectionKey(const char* group, const QString& key)
{
    return QLatin1String(group) + QLatin1Char('/') + key;
}

void logTypeMismatch(const QString& key, const char* wanted)
{
    debugLog(QStringLiteral("preference \"%1\" is not stored as %2; read as absent")
                 .arg(key, QLatin1String(wanted))
                 .toStdString());
}

// Reads one INI section back into typed values; a value that does not convert
// (a hand-edited file) is dropped with a log line.
void loadGroup(QSettings& settings, const char* group, QHash<QString, QVariant>& into)
{
    settings.beginGroup(QLatin1String(group));
    // Only direct children are listed. A key with a slash in it would lie in a subgroup and not be
    // loaded, so keys have to be plain names.
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys) {
        const QVariant raw = settings.value(key);
        if (group == kBoolGroup) {
            // The match is exact: "1" or "True" is dropped. A dropped value is missing from memory
            // only; its line in the file stays until the key is written or removed.
            const QString text = raw.toString();
            if (text == QLatin1String("true") || text == QLatin1String("false"))
                into.insert(key, text == QLatin1String("true"));
            else
                debugLog(("preference dropped, not a boolean: " + key).toStdString());
        } else if (group == kIntGroup) {
            bool ok = false;
            const qint64 v = raw.toString().toLongLong(&ok);
            if (ok)
                into.insert(key, v);
            else
                debugLog(("preference dropped, not an integer: " + key).toStdString());
        } else if (group == kListGroup) {
            // A list of one item can come back from an INI file as plain text, and toStringList()
            // makes it a list of one again.
            into.insert(key, raw.toStringList());
        } else {
            into.insert(key, raw.toString());
        }
    }
    settings.endGroup();
}

// Keeps the unreadable file (or folder) at `path` aside, so nothing of it is
// lost; false when it cannot be moved.
bool keepAside(const QString& path)
{
    const QString aside = keepFileAside(path);
    if (aside.isEmpty()) {
        debugLog(("preference store cannot be opened and cannot be moved aside: " + path).toStdString());
        return false;
    }
    debugLog(("preference file could not be read; kept as " + aside + ", starting on defaults").toStdString());
    return true;
}

// Far above what the preferences hold (a few kilobytes): a larger file is no
// preference file of this app.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

// Why the file at `path` cannot be read as this app's preferences; empty when
// it can (or when there is none yet). It must be a regular file (a FIFO would
// block the start, a folder never reads) of sensible size holding UTF-8 text,
// as the store writes it: a file in another encoding (UTF-16, say) would read
// as junk keys and then be written back over the user's values.
QString unreadableBecause(const QString& path)
{
    const QFileInfo info(path);
    // A link whose target is missing also reports exists() as false, yet something stands at the
    // path, so it goes on to the read and its error is reported.
    if (!info.exists() && !info.isSymLink())
        return {};
    // The limit is 4 * 1024 * 1024 = 4194304 bytes; a file of exactly that size is still read.
    const FileBytes file = readFileBytes(path, kMaxFileBytes);
    if (!file.bytes)
        return file.error;
    // NUL needs a test of its own because it is valid UTF-8, so the decoder below would not
    // object. UTF-16 text with Latin letters is full of NUL bytes, an "A" being stored as 41 and
    // 00 in hexadecimal.
    if (file.bytes->contains('\0'))
        return QStringLiteral("holds NUL bytes");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*file.bytes); // the decoding runs here, when it is converted
    Q_UNUSED(text);
    if (utf8.hasError())
        return QStringLiteral("is not UTF-8 text");
    return {};
}

} // namespace

PreferenceStore& PreferenceStore::instance()
{
    static PreferenceStore store;
    return store;
}

// QSettings writes its pending changes when it is destroyed, so closing the store also saves it.
PreferenceStore::~PreferenceStore() = default;

QString PreferenceStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/preferences.ini");
}

QString PreferenceStore::filePath() const
{
    return m_settings ? m_settings->fileName() : QString();
}

// Opens the store on `path`, or on the default file when `path` is empty. On failure the members
// are untouched, so a store opened earlier stays in use with its values.
bool PreferenceStore::init(const QString& path)
{
    const QString wanted = path.isEmpty() ? defaultFilePath() : path;
    // Asking again for the open file does not reload it, so values already in memory stand.
    if (m_settings && m_settings->fileName() == wanted)
        return true;

    QDir().mkpath(QFileInfo(wanted).absolutePath());
    // This check comes before QSettings touches the path, because opening a FIFO there could
    // block. Once the file is moved aside, the store starts on a path with nothing at it.
    if (const QString problem = unreadableBecause(wanted); !problem.isEmpty()) {
        debugLog(("preference file " + problem + ": " + wanted).toStdString());
        if (!keepAside(wanted))
            return false;
    }
    auto settings = std::make_unique<QSettings>(wanted, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError) {
        // A damaged file (cut off, unreadable) would stop every start until the
        // user deleted it by hand: it is kept aside and the store starts empty.
        settings.reset();
        // The QSettings object is destroyed before the move, so it no longer works on this path
        // while the file is being renamed.
        if (!keepAside(wanted))
            return false;
        // The second attempt meets an empty path; if that fails too, the trouble is not the file's
        // content and init() gives up.
        settings = std::make_unique<QSettings>(wanted, QSettings::IniFormat);
        if (settings->status() != QSettings::NoError) {
            debugLog(("preference store cannot be opened: " + wanted).toStdString());
            return false;
        }
    }
    // Loading into a local table lets the members change together, after every section has been
    // read.
    QHash<QString, QVariant> values;
    for (const char* group : kGroups)
        loadGroup(*settings, group, values);
    m_values = std::move(values);
    m_settings = std::move(settings);
    return true;
}

void PreferenceStore::resetForTesting()
{
    // Pending changes reach the file before the object goes, so a later init() on the same path
    // reads them back.
    if (m_settings)
        m_settings->sync();
    m_settings.reset();
    m_values.clear();
}

// The getters rely on this test for both readiness and presence before they look the key up.
bool PreferenceStore::contains(const QString& key) const
{
    return isReady() && m_values.contains(key);
}

std::optional<QString> PreferenceStore::getString(const QString& key) const
{
    if (!contains(key))
        return std::nullopt;
    const QVariant& v = m_values[key];
    // The stored type has to match exactly, with no conversion: a number saved by setInt() is not
    // readable as text.
    if (v.typeId() != QMetaType::QString) {
        logTypeMismatch(key, "text");
        return std::nullopt;
    }
    return v.toString();
}

std::optional<qint64> PreferenceStore::getInt(const QString& key) const
{
    if (!contains(key))
        return std::nullopt;
    const QVariant& v = m_values[key];
    if (v.typeId() != QMetaType::LongLong) {
        logTypeMismatch(key, "integer");
        return std::nullopt;
    }
    return v.toLongLong();
}

// A missing key, a value of another type and a store that is not ready all give the default, so a
// caller who must tell them apart needs contains() as well.
bool PreferenceStore::getBool(const QString& key, bool defaultValue) const
{
    if (!contains(key))
        return defaultValue;
    const QVariant& v = m_values[key];
    if (v.typeId() != QMetaType::Bool) {
        logTypeMismatch(key, "boolean");
        return defaultValue;
    }
    return v.toBool();
}

std::optional<QStringList> PreferenceStore::getStringList(const QString& key) const
{
    if (!contains(key))
        return std::nullopt;
    const QVariant& v = m_values[key];
    if (v.typeId() != QMetaType::QStringList) {
        logTypeMismatch(key, "text list");
        return std::nullopt;
    }
    return v.toStringList();
}

// The result tells whether the value was accepted, not whether it is on disk; sync() reports on
// that.
bool PreferenceStore::write(const QString& key, const QVariant& value)
{
    if (!isReady() || key.isEmpty())
        return false;
    const char* group = groupOf(value);
    // A key may live in one section only. If "k" changes from text to integer and text/k stayed
    // behind, the next start would load int/k first and then let the old text replace it.
    for (const char* other : kGroups) {
        if (other != group)
            m_settings->remove(sectionKey(other, key));
    }
    m_settings->setValue(sectionKey(group, key), value);
    m_values.insert(key, value);
    return true;
}

bool PreferenceStore::setString(const QString& key, const QString& value)
{
    return write(key, value);
}

bool PreferenceStore::setInt(const QString& key, qint64 value)
{
    return write(key, QVariant::fromValue<qint64>(value));
}

bool PreferenceStore::setBool(const QString& key, bool value)
{
    return write(key, value);
}

bool PreferenceStore::setStringList(const QString& key, const QStringList& value)
{
    return write(key, value);
}

// Every section is cleared, whatever type the key has in memory. A key that does not exist still
// gives true.
bool PreferenceStore::remove(const QString& key)
{
    if (!isReady())
        return false;
    for (const char* group : kGroups)
        m_settings->remove(sectionKey(group, key));
    m_values.remove(key);
    return true;
}

bool PreferenceStore::sync()
{
    if (!isReady())
        return false;
    // This writes pending changes out, but m_values is not read again, so changes made to the file
    // by another program stay unseen until the next init() that loads it.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

// Gives nullopt for a missing key, a value that is not text, and text that is too deep or does not
// parse. A stored JSON null is a value of its own and comes back as such, so callers check the
// kind themselves.
std::optional<QJsonValue> PreferenceStore::readJson(const QString& key) const
{
    if (!isReady()) {
        debugLog(("preference store not ready, JSON read of " + key + " gives nothing").toStdString());
        return std::nullopt;
    }
    const std::optional<QString> text = getString(key);
    if (!text)
        return std::nullopt;
    // A text nested deeper than the app ever writes is not parsed.
    const QByteArray utf8 = text->toUtf8();
    // The depth is checked on the raw text, before the parser has to descend into it.
    if (!isWithinReadDepth(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))) {
        debugLog(("stored JSON of " + key + " is nested too deeply; read as absent").toStdString());
        return std::nullopt;
    }
    // Wrapping the text lets a scalar parse too; only the kind check below decides.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + utf8 + "]", &error);
    // Inside the brackets "5" becomes [5] and passes. Text such as "1,2" would parse as two
    // elements, and blank text as none, so the size has to be exactly one.
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1) {
        debugLog(("stored JSON of " + key + " does not parse; read as absent").toStdString());
        return std::nullopt;
    }
    return doc.array().at(0);
}

// An empty object stands for absent, malformed and truly empty alike.
QJsonObject PreferenceStore::getJsonMap(const QString& key) const
{
    const std::optional<QJsonValue> v = readJson(key);
    if (!v)
        return {};
    if (!v->isObject()) {
        debugLog(("stored JSON of " + key + " is not an object; read as absent").toStdString());
        return {};
    }
    return v->toObject();
}

bool PreferenceStore::setJson(const QString& key, const QJsonValue& value)
{
    if (!isReady())
        return false;
    // QJsonDocument takes only an array or object at the top, so the value is wrapped first. The
    // number 5 is written as "[5]", and cutting one character from each end leaves "5".
    QJsonArray wrapper{value};
    QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    text = text.mid(1, text.size() - 2); // strip the wrapper's brackets
    return setString(key, QString::fromUtf8(text));
}

QList<QVariantList> PreferenceStore::getTabArray() const
{
    const std::optional<QJsonValue> v = readJson(QLatin1String(prefkeys::tabArrStorage));
    if (!v)
        return {};
    QList<QVariantList> result;
    if (v->isArray()) {
        const QJsonArray entries = v->toArray();
        for (const QJsonValue& entry : entries) {
            if (!entry.isArray()) {
                // Clearing makes the sizes differ, since at least this entry was counted. A list
                // of one good entry and a number ends as 0 against 2 and is read as absent.
                result.clear();
                break;
            }
            result.append(entry.toArray().toVariantList());
        }
        // A stored empty array matches at 0 and returns an empty list without a log line;
        // LibraryLogic::onInit() treats that like nothing stored.
        if (result.size() == entries.size())
            return result;
    }
    debugLog("stored module list is not a list of lists; read as absent");
    return {};
}

bool PreferenceStore::saveTabOrder(const QList<QVariantList>& modules)
{
    // Entries are written in the order given, without sorting; their position values carry the
    // order.
    QJsonArray list;
    for (const QVariantList& entry : modules)
        list.append(QJsonArray::fromVariantList(entry));
    return setJson(QLatin1String(prefkeys::tabArrStorage), list);
}

std::optional<QStringList> PreferenceStore::getCityNames() const
{
    return getStringList(QLatin1String(prefkeys::cityName));
}

bool PreferenceStore::setCityNames(const QStringList& names)
{
    return setStringList(QLatin1String(prefkeys::cityName), names);
}

QList<TextMap> PreferenceStore::getCityNameTimes() const
{
    const std::optional<QJsonValue> v = readJson(QLatin1String(prefkeys::cityNameTimes));
    if (!v)
        return {};
    if (!v->isArray()) {
        debugLog("stored correction rows are not a list; read as absent");
        return {};
    }
    QList<TextMap> rows;
    const QJsonArray list = v->toArray();
    for (const QJsonValue& entry : list) {
        if (!entry.isObject()) {
            debugLog("stored correction rows hold a non-object; read as absent");
            // One wrong row discards them all, including those already converted.
            return {};
        }
        TextMap row;
        const QJsonObject object = entry.toObject();
        // A member that is not text becomes an empty text, but its key is kept.
        for (auto it = object.begin(); it != object.end(); ++it)
            row.insert(it.key(), it.value().toString());
        rows.append(row);
    }
    return rows;
}

bool PreferenceStore::setCityNameTimes(const QList<TextMap>& rows)
{
    if (!isReady())
        return false;
    // Written by hand so every row keeps the order {"opt", "date"} (a
    // QJsonObject would sort its keys).
    const auto quoted = [](const QString& text) {
        // Passing the text through QJsonDocument escapes quotes, backslashes and control
        // characters; removing the array's brackets leaves the quoted text alone.
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    };
    QStringList items;
    for (const TextMap& row : rows) {
        QStringList keys{QStringLiteral("opt"), QStringLiteral("date")};
        // Other keys follow the two fixed ones in the row's own order. A row with "date", "opt"
        // and "x" is therefore written as "opt", "date", "x".
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (!keys.contains(it.key()))
                keys << it.key();
        }
        QStringList members;
        for (const QString& key : std::as_const(keys)) {
            // A fixed key that the row lacks is left out, not written as empty text.
            if (row.contains(key))
                members << quoted(key) + QLatin1Char(':') + quoted(row.value(key));
        }
        items << QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    // With no rows this stores "[]", which getCityNameTimes() reads back as an empty list.
    return setString(QLatin1String(prefkeys::cityNameTimes), QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']'));
}

// Hands the value back in whatever type it was stored, without the type check of the other
// getters; an invalid QVariant means the key is absent or the store is not ready.
QVariant PreferenceStore::getGroupRandomNumber() const
{
    const QString key = QLatin1String(prefkeys::groupRandomNumber);
    if (!contains(key))
        return {};
    return m_values[key];
}

} // namespace ovantu
