#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

class QSettings;

namespace ovantu {

// One {"opt", "date"} true-solar-time correction row as stored under "cityNameTimes".
using TextMap = QMap<QString, QString>;

// The one access path to the persistent key-value preferences. Every value is
// held in memory (loaded once by init()); a write updates memory at once, so a
// read in the same event-loop turn sees it, and is persisted by QSettings in
// the background. Values keep their type (bool, 64-bit int, text, text list):
// the INI file holds one section per type.
//
// Until init() has succeeded the store is not ready: typed reads give null (or
// the caller's default), writes and removal do nothing and return false, and
// the JSON readers give an empty value. A stored JSON text that does not parse
// (or has the wrong top-level kind) is logged and read as absent, so a damaged
// file never stops start-up.
class PreferenceStore {
public:
    static PreferenceStore& instance();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens the INI file at `filePath` (empty: "preferences.ini" in the user's
    // configuration folder) and loads every key. A file that cannot be read
    // (damaged, unreadable, or a folder in its place) is renamed aside with a
    // time stamp, a log line says so, and the store starts empty. Returns false
    // only when such a file cannot be moved or no file can be made; a later
    // call tries again. Calling it again once ready
    // keeps the open store (unless another path is given).
    bool init(const QString& filePath = {});
    bool isReady() const { return m_settings != nullptr; }
    // Path of the open file; empty when not ready.
    QString filePath() const;
    // Default location of the preference file.
    static QString defaultFilePath();

    std::optional<QString> getString(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    bool getBool(const QString& key, bool defaultValue) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    bool contains(const QString& key) const;

    // Each returns true when the write was accepted (the store is ready).
    bool setString(const QString& key, const QString& value);
    bool setInt(const QString& key, qint64 value);
    bool setBool(const QString& key, bool value);
    bool setStringList(const QString& key, const QStringList& value);
    bool remove(const QString& key);

    // Writes pending changes to disk now; false when not ready or the write failed.
    bool sync();

    // The stored text decoded as a JSON object; empty when absent or not an object.
    QJsonObject getJsonMap(const QString& key) const;
    // Encodes `value` (object, array or scalar) as compact JSON text under `key`.
    bool setJson(const QString& key, const QJsonValue& value);

    // "tabArrStorageV2": the module list, each entry copied into a list of
    // values. Empty when absent or when the text is not a list of lists.
    QList<QVariantList> getTabArray() const;
    // Stores the module list as JSON text under "tabArrStorageV2".
    bool saveTabOrder(const QList<QVariantList>& modules);

    // "cityName": a copy of the stored text list, or null when absent.
    std::optional<QStringList> getCityNames() const;
    bool setCityNames(const QStringList& names);

    // "cityNameTimes": the correction rows; empty when absent or malformed.
    // A non-text member of a row reads as "".
    QList<TextMap> getCityNameTimes() const;
    bool setCityNameTimes(const QList<TextMap>& rows);

    // "groupRandomNumber": the raw value, a QString or a qint64; null when absent.
    QVariant getGroupRandomNumber() const;

    // Tests: forgets the open store so the next init() starts afresh.
    void resetForTesting();

private:
    PreferenceStore() = default;
    std::optional<QJsonValue> readJson(const QString& key) const;
    bool write(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QVariant> m_values;
};

namespace prefkeys {
inline constexpr auto tabArrStorage = "tabArrStorageV2";
inline constexpr auto cityName = "cityName";
inline constexpr auto cityNameTimes = "cityNameTimes";
inline constexpr auto groupRandomNumber = "groupRandomNumber";
} // namespace prefkeys

} // namespace ovantu
