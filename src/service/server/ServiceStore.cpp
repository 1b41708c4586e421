#include "service/server/ServiceStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <initializer_list>

namespace ovantu::server {
namespace {

constexpr int kSchemaVersion = 1;

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS users ("
    " user_id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " password_hash TEXT NOT NULL,"
    " nick_name TEXT NOT NULL DEFAULT '',"
    " avatar TEXT NOT NULL DEFAULT '',"
    " created_ms INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS tokens ("
    " token_hash TEXT PRIMARY KEY,"
    " user_id INTEGER NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,"
    " expires_ms INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS email_codes ("
    " email TEXT NOT NULL COLLATE NOCASE,"
    " purpose INTEGER NOT NULL,"
    " code TEXT NOT NULL,"
    " expires_ms INTEGER NOT NULL,"
    " failed_attempts INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY (email, purpose))",
    "CREATE TABLE IF NOT EXISTS email_code_guards ("
    " email TEXT NOT NULL COLLATE NOCASE,"
    " purpose INTEGER NOT NULL,"
    " last_sent_ms INTEGER NOT NULL,"
    " sends_since_ms INTEGER NOT NULL,"
    " sends INTEGER NOT NULL,"
    " failures_since_ms INTEGER NOT NULL,"
    " failures INTEGER NOT NULL,"
    " locked_until_ms INTEGER NOT NULL,"
    " PRIMARY KEY (email, purpose))",
    "CREATE TABLE IF NOT EXISTS cases ("
    " case_id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " user_id INTEGER NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,"
    " data_type INTEGER NOT NULL,"
    " wen_shi TEXT NOT NULL,"
    " duan_yu TEXT NOT NULL,"
    " view_info TEXT,"
    " case_info TEXT,"
    " is_flag TEXT,"
    " created_ms INTEGER NOT NULL,"
    " updated_ms INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS cases_by_user ON cases (user_id, data_type, created_ms)",
    "CREATE TABLE IF NOT EXISTS objects ("
    " object_key TEXT PRIMARY KEY,"
    " user_id INTEGER NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,"
    " content_type TEXT NOT NULL,"
    " content BLOB NOT NULL)",
};

// A text bound as SQLite stores it: the driver binds UTF-16, and SQLite takes
// one leading U+FEFF of UTF-16 text for a byte-order mark and drops it, so a
// text that starts with one gets one more in front.
QString storedText(const QString& text)
{
    return text.startsWith(QChar(0xFEFF)) ? QChar(0xFEFF) + text : text;
}

QVariant blobOrNull(const QByteArray& json)
{
    return json.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(json));
}

QByteArray jsonColumn(const QVariant& value)
{
    return value.isNull() ? QByteArray() : value.toString().toUtf8();
}

StoredCase caseFrom(const QSqlQuery& q)
{
    StoredCase c;
    c.caseId = q.value(0).toLongLong();
    c.userId = q.value(1).toLongLong();
    c.dataType = q.value(2).toLongLong();
    c.wenShi = q.value(3).toString();
    c.duanYu = q.value(4).toString();
    c.viewInfo = jsonColumn(q.value(5));
    c.caseInfo = jsonColumn(q.value(6));
    c.isFlag = jsonColumn(q.value(7));
    c.createdTm = q.value(8).toLongLong();
    c.updatedTm = q.value(9).toLongLong();
    return c;
}

constexpr auto kCaseColumns =
    "case_id, user_id, data_type, wen_shi, duan_yu, view_info, case_info, is_flag, created_ms, updated_ms";

// LIKE with the pattern characters of the search text taken literally.
QString likePattern(const QString& search)
{
    QString escaped = search;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString idList(const std::vector<std::int64_t>& ids)
{
    QStringList parts;
    for (const std::int64_t id : ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

} // namespace

ServiceStore::ServiceStore()
{
    static std::atomic<int> counter{0};
    m_connection = QStringLiteral("ovantu-service-%1").arg(++counter);
}

ServiceStore::~ServiceStore()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

namespace {

QSqlQuery run(const QString& connection, const QString& sql, std::initializer_list<QVariant> binds = {})
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.prepare(sql))
        throw StoreError(("cannot prepare: " + q.lastError().text()).toStdString());
    for (const QVariant& value : binds)
        q.addBindValue(value);
    if (!q.exec())
        throw StoreError(("statement failed: " + q.lastError().text()).toStdString());
    return q;
}

} // namespace

void ServiceStore::open(const QString& path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw StoreError(("cannot create the folder of " + path).toStdString());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (!db.open())
        throw StoreError(("cannot open " + path + ": " + db.lastError().text()).toStdString());
    run(m_connection, QStringLiteral("PRAGMA foreign_keys = ON"));
    // The rollback journal keeps every committed change inside the one file,
    // also when the service is ended by a signal.
    run(m_connection, QStringLiteral("PRAGMA journal_mode = DELETE"));
    run(m_connection, QStringLiteral("PRAGMA busy_timeout = 5000"));
    QSqlQuery version = run(m_connection, QStringLiteral("PRAGMA user_version"));
    const int found = version.next() ? version.value(0).toInt() : 0;
    if (found > kSchemaVersion)
        throw StoreError(("the database " + path + " was written by a newer service").toStdString());
    transaction([&] {
        for (const char* statement : kSchema)
            run(m_connection, QString::fromLatin1(statement));
        run(m_connection, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    });
}

void ServiceStore::begin()
{
    if (!QSqlDatabase::database(m_connection, false).transaction())
        throw StoreError("cannot begin a transaction");
}

void ServiceStore::commit()
{
    if (!QSqlDatabase::database(m_connection, false).commit())
        throw StoreError("cannot commit");
}

void ServiceStore::rollback()
{
    QSqlDatabase::database(m_connection, false).rollback();
}

namespace {

std::optional<StoredUser> readUser(QSqlQuery& q)
{
    if (!q.next())
        return std::nullopt;
    return StoredUser{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString()};
}

} // namespace

std::optional<StoredUser> ServiceStore::userByEmail(const QString& email) const
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT user_id, email, password_hash, nick_name, avatar FROM users "
                                     "WHERE email = ?"),
                      {email});
    return readUser(q);
}

std::optional<StoredUser> ServiceStore::userById(std::int64_t userId) const
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT user_id, email, password_hash, nick_name, avatar FROM users "
                                     "WHERE user_id = ?"),
                      {qint64(userId)});
    return readUser(q);
}

std::int64_t ServiceStore::insertUser(const QString& email, const QString& passwordHash, const QString& nickName,
                                      std::int64_t nowMs)
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("INSERT INTO users (email, password_hash, nick_name, created_ms) "
                                     "VALUES (?, ?, ?, ?)"),
                      {email, passwordHash, nickName, qint64(nowMs)});
    return q.lastInsertId().toLongLong();
}

void ServiceStore::setPasswordHash(std::int64_t userId, const QString& passwordHash)
{
    run(m_connection, QStringLiteral("UPDATE users SET password_hash = ? WHERE user_id = ?"),
        {passwordHash, qint64(userId)});
}

void ServiceStore::setAvatar(std::int64_t userId, const QString& avatar)
{
    run(m_connection, QStringLiteral("UPDATE users SET avatar = ? WHERE user_id = ?"), {avatar, qint64(userId)});
}

void ServiceStore::deleteUser(std::int64_t userId)
{
    // The foreign keys cascade to tokens, cases and objects.
    run(m_connection, QStringLiteral("DELETE FROM users WHERE user_id = ?"), {qint64(userId)});
}

void ServiceStore::saveToken(const QString& tokenHash, std::int64_t userId, std::int64_t expiresMs)
{
    run(m_connection, QStringLiteral("INSERT INTO tokens (token_hash, user_id, expires_ms) VALUES (?, ?, ?)"),
        {tokenHash, qint64(userId), qint64(expiresMs)});
}

void ServiceStore::pruneExpired(std::int64_t nowMs)
{
    run(m_connection, QStringLiteral("DELETE FROM tokens WHERE expires_ms <= ?"), {qint64(nowMs)});
    run(m_connection, QStringLiteral("DELETE FROM email_codes WHERE expires_ms <= ?"), {qint64(nowMs)});
    // A guard a day old with no lock left limits nothing any more.
    const qint64 dayAgo = nowMs - 24LL * 3600 * 1000;
    run(m_connection,
        QStringLiteral("DELETE FROM email_code_guards WHERE last_sent_ms <= ? AND failures_since_ms <= ? "
                       "AND locked_until_ms <= ?"),
        {dayAgo, dayAgo, qint64(nowMs)});
}

std::optional<std::int64_t> ServiceStore::userOfToken(const QString& tokenHash, std::int64_t nowMs) const
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT user_id FROM tokens WHERE token_hash = ? AND expires_ms > ?"),
                      {tokenHash, qint64(nowMs)});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

void ServiceStore::saveCode(const QString& email, int purpose, const QString& code, std::int64_t expiresMs)
{
    run(m_connection,
        QStringLiteral("INSERT OR REPLACE INTO email_codes (email, purpose, code, expires_ms, failed_attempts) "
                       "VALUES (?, ?, ?, ?, 0)"),
        {email, purpose, code, qint64(expiresMs)});
}

std::optional<StoredCode> ServiceStore::codeFor(const QString& email, int purpose) const
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT code, expires_ms, failed_attempts FROM email_codes "
                                     "WHERE email = ? AND purpose = ?"),
                      {email, purpose});
    if (!q.next())
        return std::nullopt;
    return StoredCode{q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toInt()};
}

void ServiceStore::countFailedAttempt(const QString& email, int purpose)
{
    run(m_connection,
        QStringLiteral("UPDATE email_codes SET failed_attempts = failed_attempts + 1 WHERE email = ? AND purpose = ?"),
        {email, purpose});
}

CodeGuard ServiceStore::codeGuard(const QString& email, int purpose) const
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT last_sent_ms, sends_since_ms, sends, failures_since_ms, failures, "
                                     "locked_until_ms FROM email_code_guards WHERE email = ? AND purpose = ?"),
                      {email, purpose});
    if (!q.next())
        return {};
    return CodeGuard{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toInt(),
                     q.value(3).toLongLong(), q.value(4).toInt(),       q.value(5).toLongLong()};
}

void ServiceStore::saveCodeGuard(const QString& email, int purpose, const CodeGuard& guard)
{
    run(m_connection,
        QStringLiteral("INSERT OR REPLACE INTO email_code_guards (email, purpose, last_sent_ms, sends_since_ms, sends, "
                       "failures_since_ms, failures, locked_until_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {email, purpose, qint64(guard.lastSentMs), qint64(guard.sendsSinceMs), guard.sends,
         qint64(guard.failuresSinceMs), guard.failures, qint64(guard.lockedUntilMs)});
}

void ServiceStore::deleteTokensOf(std::int64_t userId)
{
    run(m_connection, QStringLiteral("DELETE FROM tokens WHERE user_id = ?"), {qint64(userId)});
}

void ServiceStore::deleteCode(const QString& email, int purpose)
{
    run(m_connection, QStringLiteral("DELETE FROM email_codes WHERE email = ? AND purpose = ?"), {email, purpose});
}

std::int64_t ServiceStore::insertCase(const StoredCase& c)
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("INSERT INTO cases (user_id, data_type, wen_shi, duan_yu, view_info, case_info, "
                                     "is_flag, created_ms, updated_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {qint64(c.userId), qint64(c.dataType), storedText(c.wenShi), storedText(c.duanYu),
                       blobOrNull(c.viewInfo),
                       blobOrNull(c.caseInfo), blobOrNull(c.isFlag), qint64(c.createdTm), qint64(c.updatedTm)});
    return q.lastInsertId().toLongLong();
}

std::optional<StoredCase> ServiceStore::caseById(std::int64_t caseId) const
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT %1 FROM cases WHERE case_id = ?").arg(QLatin1String(kCaseColumns)),
                      {qint64(caseId)});
    if (!q.next())
        return std::nullopt;
    return caseFrom(q);
}

void ServiceStore::updateCase(const StoredCase& c)
{
    run(m_connection,
        QStringLiteral("UPDATE cases SET wen_shi = ?, duan_yu = ?, view_info = ?, is_flag = ?, updated_ms = ? "
                       "WHERE case_id = ? AND user_id = ?"),
        {storedText(c.wenShi), storedText(c.duanYu), blobOrNull(c.viewInfo), blobOrNull(c.isFlag), qint64(c.updatedTm), qint64(c.caseId),
         qint64(c.userId)});
}

namespace {

constexpr auto kCaseFilter = "user_id = ? AND data_type = ? AND wen_shi LIKE ? ESCAPE '\\'";

} // namespace

std::int64_t ServiceStore::countCases(const CaseQuery& query) const
{
    QSqlQuery q = run(m_connection, QStringLiteral("SELECT COUNT(*) FROM cases WHERE %1").arg(QLatin1String(kCaseFilter)),
                      {qint64(query.userId), qint64(query.dataType), likePattern(query.search)});
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::vector<StoredCase> ServiceStore::listCases(const CaseQuery& query) const
{
    const QLatin1String direction(query.newestFirst ? "DESC" : "ASC");
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT %1 FROM cases WHERE %2 ORDER BY created_ms %3, case_id %3 "
                                     "LIMIT ? OFFSET ?")
                          .arg(QLatin1String(kCaseColumns), QLatin1String(kCaseFilter), direction),
                      {qint64(query.userId), qint64(query.dataType), likePattern(query.search), qint64(query.limit),
                       qint64(query.offset)});
    std::vector<StoredCase> out;
    while (q.next())
        out.push_back(caseFrom(q));
    return out;
}

std::vector<std::pair<std::int64_t, std::int64_t>> ServiceStore::ownersOf(const std::vector<std::int64_t>& caseIds) const
{
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    if (caseIds.empty())
        return out;
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT case_id, user_id FROM cases WHERE case_id IN (%1)").arg(idList(caseIds)));
    while (q.next())
        out.emplace_back(q.value(0).toLongLong(), q.value(1).toLongLong());
    return out;
}

int ServiceStore::deleteCases(std::int64_t userId, const std::vector<std::int64_t>& caseIds)
{
    if (caseIds.empty())
        return 0;
    QSqlQuery q = run(m_connection,
                      QStringLiteral("DELETE FROM cases WHERE user_id = ? AND case_id IN (%1)").arg(idList(caseIds)),
                      {qint64(userId)});
    return q.numRowsAffected();
}

void ServiceStore::saveObject(const QString& key, std::int64_t userId, const QByteArray& contentType,
                              const QByteArray& content)
{
    run(m_connection,
        QStringLiteral("INSERT OR REPLACE INTO objects (object_key, user_id, content_type, content) "
                       "VALUES (?, ?, ?, ?)"),
        {key, qint64(userId), QString::fromLatin1(contentType), content});
}

std::optional<StoredObject> ServiceStore::object(const QString& key) const
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT user_id, content_type, content FROM objects WHERE object_key = ?"), {key});
    if (!q.next())
        return std::nullopt;
    return StoredObject{q.value(0).toLongLong(), q.value(1).toString().toLatin1(), q.value(2).toByteArray()};
}

} // namespace ovantu::server
