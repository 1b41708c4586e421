/*
 * Keeps users, tokens, codes, guards, cases and uploaded objects in one SQLite file, reached
 * through a named Qt connection. Opening settles a replacement that was cut short, tests the
 * file's integrity, puts a fresh file in place of a damaged one, creates the tables and copies
 * over the rows that can still be read. If another program's lock stops this, ensureOpen has to
 * repeat it with success before the data methods are used. Those methods go through run, which
 * turns SQL errors into StoreLocked or StoreError and shortens the wait while a lock lasts.
 */
#include "service/server/ServiceStore.h"

#include "frame/FileAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <atomic>
#include <initializer_list>
#include <limits>

namespace ovantu::server {
namespace {

// Stored as user_version together with the tables; createSchema refuses a file that carries a
// higher number.
constexpr int kSchemaVersion = 1;

// Run from top to bottom at each opening. IF NOT EXISTS lets a file that already has the tables
// pass unchanged, which also means that a column edited here does not reach an existing file.
// COLLATE NOCASE makes addresses that differ only in the case of ASCII letters the same key.
// AUTOINCREMENT keeps the id of a deleted user or case from being given out again.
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
    "CREATE TABLE IF NOT EXISTS password_guards ("
    " email TEXT PRIMARY KEY COLLATE NOCASE,"
    " failures INTEGER NOT NULL,"
    " last_failure_ms INTEGER NOT NULL,"
    " locked_until_ms INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS cases_by_user ON cases (user_id, data_type, created_ms)",
    "CREATE TABLE IF NOT EXISTS objects ("
    " object_key TEXT PRIMARY KEY,"
    " user_id INTEGER NOT NULL REFERENCES users(user_id) ON DELETE CASCADE,"
    " content_type TEXT NOT NULL,"
    " content BLOB NOT NULL)",
    // Damaged files kept aside: whether their rows have been copied in yet,
    // and whether the application has been told of them.
    "CREATE TABLE IF NOT EXISTS kept_files ("
    " kept_as TEXT PRIMARY KEY,"
    " salvaged INTEGER NOT NULL,"
    " told INTEGER NOT NULL)",
};

// The tables in an order that keeps the foreign keys satisfied while rows are
// copied into a fresh file: a user before the rows that belong to them.
const char* const kTables[] = {"users", "tokens", "email_codes", "email_code_guards", "password_guards", "cases",
                               "objects"};

// How long a statement waits for a lock another program holds: short, so a
// request fails with a clear message instead of hanging; shorter still while
// the lock has been seen, so requests that queue behind it fail quickly too.
constexpr int kBusyWaitMs = 1000;
constexpr int kBusyWaitWhileLockedMs = 100;

// SQLite's primary result codes that matter here.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// Text that is no number gives 0, which matches none of the codes above. An extended code such as
// 261 (256 + 5) gives 5, busy.
int sqliteCode(const QSqlError& error)
{
    return error.nativeErrorCode().toInt() & 0xff; // an extended code carries the primary one in its low byte
}

// A text bound as SQLite stores it: the driver binds UTF-16, and SQLite takes
// one leading U+FEFF of UTF-16 text for a byte-order mark and drops it, so a
// text that starts with one gets one more in front.
QString storedText(const QString& text)
{
    // Nothing has to be undone on reading: U+FEFF followed by "a" is bound with two marks, SQLite
    // drops one, and the column returns the text as it was sent.
    return text.startsWith(QChar(0xFEFF)) ? QChar(0xFEFF) + text : text;
}

// Empty JSON is bound as SQL NULL, which jsonColumn turns back into an empty array. The four
// letters null are not empty, so they are stored as text and the two cases stay distinct.
QVariant blobOrNull(const QByteArray& json)
{
    return json.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(json));
}

QByteArray jsonColumn(const QVariant& value)
{
    return value.isNull() ? QByteArray() : value.toString().toUtf8();
}

// Reads by position: the indexes 0 to 9 have to follow the order of kCaseColumns, and the query
// must already stand on a row.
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
    // The backslash goes first; doubled last, it would also double the ones put before % and _.
    // The search 50%_a becomes %50\%\_a%, and an empty search becomes %%, which matches any text.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The ids become part of the SQL text, since one bound value cannot stand for a list; being
// integers, they cannot bring SQL of their own. The ids 3 and 7 give 3,7. Callers deal with an
// empty list beforehand.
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
    // Qt finds connections by name in a registry shared by the whole process, so each store needs
    // a name of its own. The atomic counter keeps names distinct even when stores are made on
    // several threads.
    static std::atomic<int> counter{0};
    m_connection = QStringLiteral("ovantu-service-%1").arg(++counter);
}

ServiceStore::~ServiceStore()
{
    if (QSqlDatabase::contains(m_connection)) {
        // The handle is a temporary that ends with this statement, because Qt wants no
        // QSqlDatabase object left when the connection is removed. Passing false keeps the lookup
        // from opening a closed connection.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

namespace {

// Connections whose last statement met another program's lock.
QSet<QString>& lockedConnections()
{
    // Built at first use and shared by the stores of the process, which are told apart by their
    // connection names.
    static QSet<QString> connections;
    return connections;
}

void setBusyWait(const QString& connection, int ms)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

bool isLock(const QSqlError& error)
{
    const int code = sqliteCode(error);
    return code == kSqliteBusy || code == kSqliteLocked;
}

// The connection met another program's lock: later statements wait less.
void noteLock(const QString& connection)
{
    if (!lockedConnections().contains(connection)) {
        lockedConnections().insert(connection);
        setBusyWait(connection, kBusyWaitWhileLockedMs);
    }
}

// Throws StoreLocked for another program's lock, StoreError for anything else.
[[noreturn]] void fail(const QString& connection, const QString& what, const QSqlError& error)
{
    if (isLock(error)) {
        noteLock(connection);
        throw StoreLocked(("the database is locked by another program (" + error.text() + ")").toStdString());
    }
    throw StoreError((what + error.text()).toStdString());
}

void succeeded(const QString& connection)
{
    if (lockedConnections().remove(connection))
        setBusyWait(connection, kBusyWaitMs);
}

// Prepares, binds and executes one statement and returns the query placed before its first row, so
// a reader calls next first. The values fill the ? marks in order. Failures leave as exceptions
// through fail, and callers therefore need not test the result. A returned query has to be gone
// before its connection is removed.
QSqlQuery run(const QString& connection, const QString& sql, std::initializer_list<QVariant> binds = {})
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.prepare(sql))
        fail(connection, QStringLiteral("cannot prepare: "), q.lastError());
    for (const QVariant& value : binds)
        q.addBindValue(value);
    if (!q.exec())
        fail(connection, QStringLiteral("statement failed: "), q.lastError());
    succeeded(connection);
    return q;
}

// Separates a broken database, or a file that is not SQLite at all, from other errors: check
// replaces the file for these two codes, while a different failure says nothing certain about its
// content and must not cause that.
bool isDamage(const QSqlError& error)
{
    const int code = sqliteCode(error);
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

// Moves the journal files SQLite may have left beside `path` along with it.
void moveSidecars(const QString& path, const QString& aside)
{
    // A journal left under the old name could be taken by SQLite for one of the next file at that
    // path and be played back into it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            QDir().rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
    }
}

// A file cut short still claims its full length in its header, and SQLite
// then reads none of it: the page count is set to the pages the file holds.
void readableLength(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    // The SQLite header fills the first 100 bytes and begins with a 16-byte mark that includes its
    // closing zero. Anything shorter or different is left untouched.
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return;
    // The step through quint8 matters where char is signed: a byte above 0x7f would otherwise
    // extend its sign over the higher bits.
    const auto byteAt = [&](int i) { return static_cast<quint32>(static_cast<quint8>(header[i])); };
    // Two bytes, high one first: 0x10 0x00 gives 4096. The size 65536 does not fit into them, so
    // the format writes it as 1.
    quint32 pageSize = byteAt(16) << 8 | byteAt(17);
    if (pageSize == 1)
        pageSize = 65536;
    // Page sizes are powers of two from 512 upwards. The lower bound also keeps 0 out of the
    // division below.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return;
    // Whole pages only: 10000 bytes with pages of 4096 give 2, and the torn third page is left
    // out. The cap keeps the quotient within 32 bits.
    const quint32 pages = static_cast<quint32>(std::min<qint64>(file.size() / pageSize, 0x7fffffff));
    const char count[4] = {static_cast<char>(pages >> 24), static_cast<char>(pages >> 16),
                           static_cast<char>(pages >> 8), static_cast<char>(pages)};
    // The header holds the page count in the four bytes from offset 28, high byte first, as count
    // is laid out. A file without one whole page keeps its old header.
    if (pages > 0 && file.seek(28))
        file.write(count, 4);
}

// The first row of `table` after rowid `after` that `from` can read: its
// rowid, and whether reading it (not only finding it) worked; nullopt at the
// end of the table, and a rowid of `after` when even the search fails there.
struct Probe {
    bool searched = false; // the search from `after` worked
    bool read = false;     // and the row it found could be read
    // Stays 0 when the search fails. The highest value together with read == false marks the end
    // of the table, which is how copyReadableRows tells it from a real row with that rowid.
    qint64 rowid = 0;
    QSqlRecord row;
};

// The row of `table` with `rowid`, when `from` can read it.
bool readRow(const QString& from, const QString& table, const QStringList& columns, qint64 rowid, QSqlRecord* row)
{
    // False stands both for a row that is not there and for one that cannot be read; the caller
    // treats the two alike.
    QSqlQuery q(QSqlDatabase::database(from, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = %3").arg(columns.join(QLatin1Char(',')), table).arg(rowid))
        || !q.next())
        return false;
    *row = q.record();
    return true;
}

// Uses two statements on purpose. The first asks for the rowid alone, so a row whose content lies
// on a broken page can still be located and stepped over; the second reads the columns. The tables
// searched this way all have a rowid, as none is declared WITHOUT ROWID.
Probe probe(const QString& from, const QString& table, const QStringList& columns, qint64 after)
{
    Probe result;
    QSqlQuery q(QSqlDatabase::database(from, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT rowid FROM %1 WHERE rowid > %2 ORDER BY rowid LIMIT 1").arg(table).arg(after)))
        return result;
    result.searched = true;
    if (!q.next()) {
        result.rowid = std::numeric_limits<qint64>::max(); // the end
        return result;
    }
    result.rowid = q.value(0).toLongLong();
    q.finish();
    result.read = readRow(from, table, columns, result.rowid, &result.row);
    return result;
}

// Copies every row of `table` that can be read from the damaged database
// `from` into `to`; the number of rows copied. The rows are walked in rowid
// order; where a damaged page stops the walk, the first rowid from which it
// can go on is searched for (doubling steps, then halving), so the rows
// beyond the damage are copied too.
int copyReadableRows(const QString& from, const QString& to, const QString& table)
{
    QStringList columns;
    {
        // The column names come from the fresh database, whose schema was just created, because
        // that of the damaged one may be unreadable.
        QSqlQuery info = run(to, QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (info.next())
            columns.append(info.value(1).toString());
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    // OR IGNORE drops a row that clashes with a unique key or lacks a required value, instead of
    // raising an error. Foreign keys are not covered by it, so an insert can still fail in keep.
    const QString insert = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    constexpr qint64 kLowest = std::numeric_limits<qint64>::min();
    constexpr qint64 kHighest = std::numeric_limits<qint64>::max();
    int kept = 0;
    // Works without run: an insert that fails costs this one row, whereas an exception would end
    // the copying of the whole table.
    const auto keep = [&](const QSqlRecord& row) {
        QSqlQuery q(QSqlDatabase::database(to, false));
        q.prepare(insert);
        for (int i = 0; i < row.count(); ++i) {
            QVariant value = row.value(i);
            // The value read holds the plain text without the extra mark, so a leading U+FEFF has
            // to be doubled again on its way in.
            if (value.typeId() == QMetaType::QString)
                value = storedText(value.toString());
            q.addBindValue(value);
        }
        // A row whose owner was lost breaks a foreign key and stays behind.
        if (q.exec() && q.numRowsAffected() > 0)
            ++kept;
    };
    // SQLite allows negative rowids, so the walk begins at the lower limit of the range and not at
    // 0.
    qint64 after = kLowest;
    while (after < kHighest) {
        Probe found = probe(from, table, columns, after);
        if (!found.searched) {
            // `after` lies in the damage: find the lowest rowid past it from which the search works.
            qint64 bad = after;
            // kHighest stands for "no working rowid found". If it remains, the halving and the
            // single read are skipped, and after ends the outer loop.
            qint64 good = kHighest;
            qint64 step = 1;
            // The bound is written as a subtraction so that bad + step cannot overflow. With after
            // at 10 and searches that work from 100 on, the probes go to 11, 13, 17, 25, 41, 73
            // and 137, which leaves bad at 73 and good at 137.
            while (bad <= kHighest - step) {
                if (probe(from, table, columns, bad + step).searched) {
                    good = bad + step;
                    break;
                }
                bad += step;
                // Doubling stops in the upper half of the range, where the product would overflow;
                // the steps then keep their size.
                if (step <= kHighest / 2)
                    step *= 2;
            }
            // Unsigned: the gap between two rowids may exceed the signed range.
            while (good < kHighest && static_cast<quint64>(good) - static_cast<quint64>(bad) > 1) {
                // Half the gap is added to bad, since the sum of two rowids could overflow. From
                // 73 and 137 the probes are 105, 89, 97, 101, 99 and 100, and the loop ends with
                // bad at 99 and good at 100.
                const qint64 middle = bad + static_cast<qint64>((static_cast<quint64>(good) - static_cast<quint64>(bad)) / 2);
                (probe(from, table, columns, middle).searched ? good : bad) = middle;
            }
            // The search from `good` starts past it: the row at `good` itself (the
            // first of the pages beyond the damage, often) is read on its own.
            QSqlRecord row;
            if (good < kHighest && readRow(from, table, columns, good, &row))
                keep(row);
            // good is greater than the old after, so each pass moves forward and the outer loop
            // comes to an end.
            after = good;
            continue;
        }
        if (found.rowid == kHighest && !found.read)
            break; // the end of the table
        if (found.read)
            keep(found.row);
        // Also steps past a row that was found but not read, so an unreadable row costs itself and
        // not those behind it.
        after = found.rowid;
    }
    return kept;
}

} // namespace

QString OpenReport::summary(const QString& path) const
{
    // Tested first because the rows were copied at an earlier start: rowsKept is 0 in this report,
    // and the branch below would wrongly say that no row could be read. With nothing to tell, the
    // summary is empty.
    if (!keptAs.isEmpty() && keptEarlier)
        return QStringLiteral("the database %1 was damaged at an earlier start: kept it as %2 and started a fresh one "
                              "with the rows that could be read; the application is told now")
            .arg(path, keptAs);
    if (!keptAs.isEmpty()) {
        const QString line = QStringLiteral("the database %1 was damaged: kept it as %2 and started a fresh one")
                                 .arg(path, keptAs);
        if (rowsKept == 0)
            return line + QStringLiteral("; no row of it could be read");
        return line + QStringLiteral(" with the %1 rows that could be read (%2)")
                          .arg(rowsKept)
                          .arg(tablesKept.join(QStringLiteral(", ")));
    }
    if (locked)
        return QStringLiteral("the database %1 is locked by another program; every request fails until it is "
                              "released")
            .arg(path);
    return {};
}

// A lock is not an error here: it sets m_waitingForLock and report.locked, and ensureOpen takes up
// the check later. StoreError leaves when the folder or the file cannot be used.
OpenReport ServiceStore::open(const QString& path)
{
    m_path = path;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw StoreError(("cannot create the folder of " + path).toStdString());
    OpenReport report;
    // Has to come before the database is connected. With just the staged file present, SQLite
    // would otherwise create an empty database at this path and the staged one would be discarded
    // at the next start.
    placeStaged();
    // A new QFileInfo, since such an object may cache its answers and placeStaged may just have
    // put a file here.
    const QFileInfo placed(path);
    if (placed.exists() && !placed.isFile())
        replaceDamaged(); // a folder (or anything else that is not a file) in its place
    m_waitingForLock = !check(report);
    report.locked = m_waitingForLock;
    return report;
}

// Returns an empty report at once when the store is not waiting. Otherwise the whole check runs
// again; while the lock lasts, StoreLocked is thrown and the flag stays set, so a later call tries
// once more. The call that succeeds returns what was found out about a damaged file.
OpenReport ServiceStore::ensureOpen()
{
    OpenReport report;
    if (!m_waitingForLock)
        return report;
    if (!check(report))
        throw StoreLocked("the database is locked by another program");
    m_waitingForLock = false;
    return report;
}

// Expects the connection name to be unregistered: check tests for that, and replaceDamaged removes
// the connection first. Where no file exists, opening creates one.
void ServiceStore::connectFile()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        if (!db.open())
            throw StoreError(("cannot open " + m_path + ": " + db.lastError().text()).toStdString());
    }
    // SQLite leaves foreign keys off until a connection asks for them, and the file does not
    // remember the setting. Without it, deleteUser would leave tokens, cases and objects behind,
    // and the salvage would accept rows whose user was lost.
    run(m_connection, QStringLiteral("PRAGMA foreign_keys = ON"));
    run(m_connection, QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyWaitMs));
}

// False means a lock, met by the integrity test or by the schema and salvage steps after it. It
// may be called again then: the connection stays registered, and the later steps pick up what is
// already done. Failures other than a lock or damage are thrown.
bool ServiceStore::check(OpenReport& report)
{
    if (!QSqlDatabase::contains(m_connection))
        connectFile();
    bool damaged = false;
    {
        // The block ends this query before replaceDamaged closes and removes the connection it
        // uses.
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (q.exec(QStringLiteral("PRAGMA integrity_check"))) {
            // A sound file gives one row, "ok"; other text describes a problem, and no row at all
            // counts as damage too.
            damaged = !q.next() || q.value(0).toString() != QLatin1String("ok");
            // Called by hand because this statement does not go through run.
            succeeded(m_connection);
        } else if (isDamage(q.lastError())) {
            damaged = true;
        } else if (isLock(q.lastError())) {
            noteLock(m_connection);
            return false;
        } else {
            throw StoreError(("cannot read " + m_path + ": " + q.lastError().text()).toStdString());
        }
    }
    // Afterwards the connection leads to the fresh file, so the steps below are the same for a
    // sound and a replaced database.
    if (damaged)
        replaceDamaged();
    try {
        createSchema();
        finishSalvage(report);
    } catch (const StoreLocked&) {
        return false;
    }
    return true;
}

void ServiceStore::createSchema()
{
    // The rollback journal keeps every committed change inside the one file,
    // also when the service is ended by a signal.
    run(m_connection, QStringLiteral("PRAGMA journal_mode = DELETE"));
    int found = 0;
    {
        // A new file reports version 0. The block ends the query, so no read is still open when
        // the transaction below begins, and the version is compared before the tables are touched.
        QSqlQuery version = run(m_connection, QStringLiteral("PRAGMA user_version"));
        found = version.next() ? version.value(0).toInt() : 0;
    }
    if (found > kSchemaVersion)
        throw StoreError(("the database " + m_path + " was written by a newer service").toStdString());
    transaction([&] {
        for (const char* statement : kSchema)
            run(m_connection, QString::fromLatin1(statement));
        // Belongs to the same transaction as the tables, so the number is not stored without them.
        run(m_connection, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    });
}

namespace {

// Holds one watch for the process. It may be empty, so it is tested before each call.
ServiceStore::SalvageWatch& salvageWatch()
{
    static ServiceStore::SalvageWatch watch;
    return watch;
}

// Where a fresh file is made before it takes the damaged one's place.
QString stagedPath(const QString& path)
{
    // The same folder as the database, so that taking its place is a plain rename and not a copy
    // between file systems.
    return path + QStringLiteral(".salvage");
}

void removeWithJournal(const QString& path)
{
    QFile::remove(path);
    // No -wal or -shm has to be removed here, as createSchema sets the rollback journal for the
    // staged file.
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

void ServiceStore::setSalvageWatch(SalvageWatch watch)
{
    salvageWatch() = std::move(watch);
}

// Works from a path alone, over a short-lived connection, so the caller needs no store. It marks
// each untold file at once. An error is not passed on: the rows then keep told = 0, and the next
// opening reports a kept file again.
void ServiceStore::noteTold(const QString& path)
{
    static std::atomic<int> counter{0};
    const QString connection = QStringLiteral("ovantu-service-told-%1").arg(++counter);
    {
        // The block ends the handle before removeDatabase drops the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("UPDATE kept_files SET told = 1 WHERE told = 0"));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// Tells from the paths that exist how far replaceDamaged came: with both present the damaged file
// had not moved, and with the staged one alone it had, so only the last rename is left to do.
void ServiceStore::placeStaged()
{
    const QString staged = stagedPath(m_path);
    if (!QFileInfo::exists(staged))
        return;
    // exists is false for a link whose target is missing, so the link itself is asked for as well.
    if (QFileInfo::exists(m_path) || QFileInfo(m_path).isSymLink()) {
        // Cut short before the damaged file moved: it is still in place and is replaced anew.
        removeWithJournal(staged);
        return;
    }
    // Cut short between the two moves: the fresh file names the kept one. A
    // journal the damaged file left behind must not be read into it.
    moveSidecars(m_path, freeAsideName(m_path));
    if (!QDir().rename(staged, m_path))
        throw StoreError(("cannot move " + staged + " to " + m_path).toStdString());
}

void ServiceStore::replaceDamaged()
{
    // The connection goes first: Windows refuses to rename a file that is open, and connectFile
    // needs the name again at the end.
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    // The fresh file is made beside the damaged one and names it before
    // either moves: a start cut short at any point finds either the damaged
    // file still in place (and begins again) or the fresh one, which says
    // what is still to be salvaged.
    const QString staged = stagedPath(m_path);
    removeWithJournal(staged);
    const QString aside = freeAsideName(m_path);
    {
        // A second store sets up the staged file with the same steps as a real one. Its destructor
        // closes the file at the end of the block, before the renames.
        ServiceStore fresh;
        fresh.m_path = staged;
        fresh.connectFile();
        fresh.createSchema();
        // salvaged = 0 makes finishSalvage read the kept file, and told = 0 keeps it in the
        // reports until noteTold.
        run(fresh.m_connection, QStringLiteral("INSERT INTO kept_files (kept_as, salvaged, told) VALUES (?, 0, 0)"),
            {aside});
    }
    if (!QDir().rename(m_path, aside)) {
        // The damaged file is still in place, so the unused fresh one is removed and a later start
        // begins from the same state.
        removeWithJournal(staged);
        throw StoreError(("the database " + m_path + " is damaged and cannot be moved aside").toStdString());
    }
    moveSidecars(m_path, aside);
    if (!QDir().rename(staged, m_path))
        throw StoreError(("cannot move " + staged + " to " + m_path).toStdString());
    connectFile();
}

// Goes by the rows of kept_files and not by what check has just done, so a salvage that was cut
// short at an earlier start is taken up again here.
void ServiceStore::finishSalvage(OpenReport& report)
{
    QStringList unsalvaged;
    {
        // The names are collected before any salvage starts, since salvageFrom updates this same
        // table and would do so under an open query.
        QSqlQuery q = run(m_connection, QStringLiteral("SELECT kept_as FROM kept_files WHERE salvaged = 0 ORDER BY rowid"));
        while (q.next())
            unsalvaged.append(q.value(0).toString());
    }
    for (const QString& aside : unsalvaged)
        salvageFrom(aside, report);
    // Names the latest kept file that is still untold; with several waiting, just this one is
    // reported.
    QSqlQuery untold = run(m_connection,
                           QStringLiteral("SELECT kept_as FROM kept_files WHERE told = 0 ORDER BY rowid DESC LIMIT 1"));
    if (untold.next()) {
        report.keptAs = untold.value(0).toString();
        // With nothing salvaged in this call, the file was dealt with at an earlier start and only
        // the telling is left.
        report.keptEarlier = unsalvaged.isEmpty();
    }
}

void ServiceStore::salvageFrom(const QString& damagedPath, OpenReport& report)
{
    // A copy, so the call at the start and the one at the end reach the same watch even if another
    // is set in between.
    const SalvageWatch watch = salvageWatch();
    // The end is reported from a destructor, so a watch that heard of the start also hears of the
    // end when the salvage leaves by an exception.
    struct Ended {
        const SalvageWatch& watch;
        const QString& keptAs;
        ~Ended()
        {
            if (watch)
                watch(keptAs, true);
        }
    } ended{watch, damagedPath};
    if (watch)
        watch(damagedPath, false);
    // The rows are read from a copy, so the kept file stays exactly as it was.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("damaged.sqlite"));
    // False for a folder, a missing file or a failed copy. No row is read then, yet the entry is
    // marked as salvaged below, so later starts do not try it again.
    const bool readable = QFileInfo(damagedPath).isFile() && scratch.isValid() && QFile::copy(damagedPath, copy);
    if (readable)
        readableLength(copy);
    const QString source = m_connection + QStringLiteral("-damaged");
    {
        // Declared ahead of the condition so that the handle lasts through the copying and ends
        // with the block, before removeDatabase.
        QSqlDatabase db;
        if (readable) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), source);
            db.setDatabaseName(copy);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        }
        const bool opened = readable && db.open();
        // Counted apart from the report and added after the transaction, so a salvage that throws
        // leaves the report's numbers as they were.
        int rowsKept = 0;
        QStringList tablesKept;
        // The rows and the salvaged mark are committed together. Cut short before that, the entry
        // keeps salvaged = 0 and the next start copies again from the beginning.
        transaction([&] {
            for (const char* table : kTables) {
                if (!opened)
                    break;
                const int kept = copyReadableRows(source, m_connection, QString::fromLatin1(table));
                // An entry reads like "cases 12"; summary joins them with commas.
                if (kept > 0)
                    tablesKept.append(QStringLiteral("%1 %2").arg(QLatin1String(table)).arg(kept));
                rowsKept += kept;
            }
            run(m_connection, QStringLiteral("UPDATE kept_files SET salvaged = 1 WHERE kept_as = ?"), {damagedPath});
        });
        // Added up, because one start may have several kept files to go through.
        report.rowsKept += rowsKept;
        report.tablesKept += tablesKept;
        if (readable)
            db.close();
    }
    if (readable)
        QSqlDatabase::removeDatabase(source);
}

// SQLite begins a deferred transaction here and takes no lock yet, so another program's lock shows
// up at the first statement or at the commit.
void ServiceStore::begin()
{
    if (!QSqlDatabase::database(m_connection, false).transaction())
        throw StoreError("cannot begin a transaction");
}

void ServiceStore::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // A commit can meet another program's lock, so its error goes through fail to become
    // StoreLocked where it is one. After a busy commit SQLite still holds the transaction open
    // until rollback is called.
    if (!db.commit())
        fail(m_connection, QStringLiteral("cannot commit: "), db.lastError());
}

// Does not throw on a failed rollback, so it can run while another exception is being handled.
void ServiceStore::rollback()
{
    QSqlDatabase::database(m_connection, false).rollback();
}

namespace {

// Reads by position: both user queries have to select the same five columns in this order. No row
// gives nullopt.
std::optional<StoredUser> readUser(QSqlQuery& q)
{
    if (!q.next())
        return std::nullopt;
    return StoredUser{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString()};
}

} // namespace

// The column's collation ignores the case of ASCII letters, and its unique key leaves at most one
// match.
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

// An address that is already taken, also in other ASCII case, breaks the unique key and comes out
// as StoreError. The avatar starts with the column's empty default.
std::int64_t ServiceStore::insertUser(const QString& email, const QString& passwordHash, const QString& nickName,
                                      std::int64_t nowMs)
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("INSERT INTO users (email, password_hash, nick_name, created_ms) "
                                     "VALUES (?, ?, ?, ?)"),
                      {email, passwordHash, nickName, qint64(nowMs)});
    return q.lastInsertId().toLongLong();
}

// Leaves the user's tokens as they are; ending the sessions takes a separate call to
// deleteTokensOf. An unknown id changes no row and raises no error.
void ServiceStore::setPasswordHash(std::int64_t userId, const QString& passwordHash)
{
    run(m_connection, QStringLiteral("UPDATE users SET password_hash = ? WHERE user_id = ?"),
        {passwordHash, qint64(userId)});
}

void ServiceStore::setAvatar(std::int64_t userId, const QString& avatar)
{
    run(m_connection, QStringLiteral("UPDATE users SET avatar = ? WHERE user_id = ?"), {avatar, qint64(userId)});
}

// Codes and guards are keyed by address and not by user, so they outlast the user.
void ServiceStore::deleteUser(std::int64_t userId)
{
    // The foreign keys cascade to tokens, cases and objects.
    run(m_connection, QStringLiteral("DELETE FROM users WHERE user_id = ?"), {qint64(userId)});
}

// A plain INSERT, so a hash that already exists raises an error instead of passing the token to
// another user.
void ServiceStore::saveToken(const QString& tokenHash, std::int64_t userId, std::int64_t expiresMs)
{
    run(m_connection, QStringLiteral("INSERT INTO tokens (token_hash, user_id, expires_ms) VALUES (?, ?, ?)"),
        {tokenHash, qint64(userId), qint64(expiresMs)});
}

void ServiceStore::pruneExpired(std::int64_t nowMs)
{
    // <= is the exact opposite of the > in userOfToken: a token that expires at 5000 is refused
    // there from 5000 on and may be deleted here from the same moment.
    run(m_connection, QStringLiteral("DELETE FROM tokens WHERE expires_ms <= ?"), {qint64(nowMs)});
    run(m_connection, QStringLiteral("DELETE FROM email_codes WHERE expires_ms <= ?"), {qint64(nowMs)});
    // A guard a day old with no lock left limits nothing any more.
    const qint64 dayAgo = nowMs - 24LL * 3600 * 1000;
    run(m_connection,
        QStringLiteral("DELETE FROM email_code_guards WHERE last_sent_ms <= ? AND failures_since_ms <= ? "
                       "AND locked_until_ms <= ?"),
        {dayAgo, dayAgo, qint64(nowMs)});
    run(m_connection, QStringLiteral("DELETE FROM password_guards WHERE last_failure_ms <= ? AND locked_until_ms <= ?"),
        {dayAgo, qint64(nowMs)});
}

// Tests the expiry itself, so an outdated token that pruneExpired has not yet removed is not
// accepted.
std::optional<std::int64_t> ServiceStore::userOfToken(const QString& tokenHash, std::int64_t nowMs) const
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT user_id FROM tokens WHERE token_hash = ? AND expires_ms > ?"),
                      {tokenHash, qint64(nowMs)});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// Replaces the earlier code for the same address and purpose, so one is current at a time and its
// failed attempts start again at 0. The failures in email_code_guards are kept apart and go on
// across new codes.
void ServiceStore::saveCode(const QString& email, int purpose, const QString& code, std::int64_t expiresMs)
{
    run(m_connection,
        QStringLiteral("INSERT OR REPLACE INTO email_codes (email, purpose, code, expires_ms, failed_attempts) "
                       "VALUES (?, ?, ?, ?, 0)"),
        {email, purpose, code, qint64(expiresMs)});
}

// Returns the row as stored, expired or used up as it may be; the caller has to test the time and
// the attempts.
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
    // The addition happens inside the statement, so no count read earlier is written back. Without
    // a stored code nothing changes.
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
    // An address without a row gets a default guard, so callers need not treat it apart.
    if (!q.next())
        return {};
    return CodeGuard{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toInt(),
                     q.value(3).toLongLong(), q.value(4).toInt(),       q.value(5).toLongLong()};
}

// Writes the whole row, so a caller that changes one field has to start from what codeGuard
// returned.
void ServiceStore::saveCodeGuard(const QString& email, int purpose, const CodeGuard& guard)
{
    run(m_connection,
        QStringLiteral("INSERT OR REPLACE INTO email_code_guards (email, purpose, last_sent_ms, sends_since_ms, sends, "
                       "failures_since_ms, failures, locked_until_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {email, purpose, qint64(guard.lastSentMs), qint64(guard.sendsSinceMs), guard.sends,
         qint64(guard.failuresSinceMs), guard.failures, qint64(guard.lockedUntilMs)});
}

PasswordGuard ServiceStore::passwordGuard(const QString& email) const
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT failures, last_failure_ms, locked_until_ms FROM password_guards "
                                     "WHERE email = ?"),
                      {email});
    if (!q.next())
        return {};
    return PasswordGuard{q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toLongLong()};
}

void ServiceStore::savePasswordGuard(const QString& email, const PasswordGuard& guard)
{
    run(m_connection,
        QStringLiteral("INSERT OR REPLACE INTO password_guards (email, failures, last_failure_ms, locked_until_ms) "
                       "VALUES (?, ?, ?, ?)"),
        {email, guard.failures, qint64(guard.lastFailureMs), qint64(guard.lockedUntilMs)});
}

void ServiceStore::clearPasswordGuard(const QString& email)
{
    run(m_connection, QStringLiteral("DELETE FROM password_guards WHERE email = ?"), {email});
}

// A lock that still runs keeps its row. Otherwise a row goes when its last failure is old enough,
// or when it has more than freeFailures failures and no user has the address. With freeFailures at
// 5, an address without a user loses its row at 6 failures once the lock is over, but at 5 keeps
// it until it is old enough.
void ServiceStore::prunePasswordGuards(std::int64_t nowMs, std::int64_t forgottenBeforeMs, int freeFailures)
{
    run(m_connection,
        QStringLiteral("DELETE FROM password_guards WHERE locked_until_ms <= ? AND (last_failure_ms <= ? OR "
                       "(failures > ? AND NOT EXISTS (SELECT 1 FROM users WHERE users.email = password_guards.email)))"),
        {qint64(nowMs), qint64(forgottenBeforeMs), freeFailures});
}

void ServiceStore::deleteTokensOf(std::int64_t userId)
{
    run(m_connection, QStringLiteral("DELETE FROM tokens WHERE user_id = ?"), {qint64(userId)});
}

void ServiceStore::deleteCode(const QString& email, int purpose)
{
    run(m_connection, QStringLiteral("DELETE FROM email_codes WHERE email = ? AND purpose = ?"), {email, purpose});
}

// The caseId in c is not used: SQLite assigns the id, and that one is returned.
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

// Not limited to one user, so a caller can tell a missing case from another user's; it has to
// compare userId itself.
std::optional<StoredCase> ServiceStore::caseById(std::int64_t caseId) const
{
    QSqlQuery q = run(m_connection,
                      QStringLiteral("SELECT %1 FROM cases WHERE case_id = ?").arg(QLatin1String(kCaseColumns)),
                      {qint64(caseId)});
    if (!q.next())
        return std::nullopt;
    return caseFrom(q);
}

// Changes to the data type, case_info or creation time in c are not written. The user id is part
// of the condition, so a wrong owner changes no row and raises no error.
void ServiceStore::updateCase(const StoredCase& c)
{
    run(m_connection,
        QStringLiteral("UPDATE cases SET wen_shi = ?, duan_yu = ?, view_info = ?, is_flag = ?, updated_ms = ? "
                       "WHERE case_id = ? AND user_id = ?"),
        {storedText(c.wenShi), storedText(c.duanYu), blobOrNull(c.viewInfo), blobOrNull(c.isFlag), qint64(c.updatedTm), qint64(c.caseId),
         qint64(c.userId)});
}

namespace {

// Shared by countCases and listCases, so the total and the pages cover the same rows. The marks
// are bound in the order user, data type, pattern. In the SQL the escape is a single backslash,
// the one likePattern puts in, and LIKE ignores the case of ASCII letters.
constexpr auto kCaseFilter = "user_id = ? AND data_type = ? AND wen_shi LIKE ? ESCAPE '\\'";

} // namespace

// Ignores the query's limit and offset: the result is the number of matches over all pages.
std::int64_t ServiceStore::countCases(const CaseQuery& query) const
{
    QSqlQuery q = run(m_connection, QStringLiteral("SELECT COUNT(*) FROM cases WHERE %1").arg(QLatin1String(kCaseFilter)),
                      {qint64(query.userId), qint64(query.dataType), likePattern(query.search)});
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::vector<StoredCase> ServiceStore::listCases(const CaseQuery& query) const
{
    // A bound value cannot stand for a keyword, so the direction is put into the text, from two
    // fixed words.
    const QLatin1String direction(query.newestFirst ? "DESC" : "ASC");
    // case_id settles the order of cases created in the same millisecond; without it, such cases
    // could change places between two pages. A limit of 10 with an offset of 20 gives the matches
    // 21 to 30.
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

// Ids without a case are absent from the result, which is how a caller notices them, and the pairs
// come in no promised order.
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

// Ids of other users' cases are passed over because the user is part of the condition, so the
// number returned can be smaller than the list.
int ServiceStore::deleteCases(std::int64_t userId, const std::vector<std::int64_t>& caseIds)
{
    if (caseIds.empty())
        return 0;
    QSqlQuery q = run(m_connection,
                      QStringLiteral("DELETE FROM cases WHERE user_id = ? AND case_id IN (%1)").arg(idList(caseIds)),
                      {qint64(userId)});
    return q.numRowsAffected();
}

// An existing key gets the new content and also the new user id, so whether this user may write
// the key has to be settled before the call.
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
    // The content type was stored through fromLatin1, so toLatin1 gives back the same bytes.
    return StoredObject{q.value(0).toLongLong(), q.value(1).toString().toLatin1(), q.value(2).toByteArray()};
}

} // namespace ovantu::server
