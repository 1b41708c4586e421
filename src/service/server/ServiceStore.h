#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace ovantu::server {

// A failed statement or an unusable database file.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& text) : std::runtime_error(text) {}
};

// The database is locked by another program (after a short wait).
class StoreLocked : public StoreError {
public:
    explicit StoreLocked(const std::string& text) : StoreError(text) {}
};

// What opening the database found.
struct OpenReport {
    bool locked = false;      // another program holds a lock; the store opens on a later request
    // A damaged file (or folder) kept aside under this name, of which the
    // application has not been told yet (see ServiceStore::noteTold); empty
    // when none.
    QString keptAs;
    bool keptEarlier = false; // `keptAs` was set aside (and salvaged) by an earlier start
    int rowsKept = 0;         // rows copied from the damaged file into the fresh one
    QStringList tablesKept;   // "cases 12", ... for the tables rows were kept of

    // The terminal line about it; empty when the file was sound.
    QString summary(const QString& path) const;
};

struct StoredUser {
    std::int64_t userId = 0;
    QString email;
    QString passwordHash;
    QString nickName;
    QString avatar;
};

// JSON-valued columns hold the compact JSON text as received; an empty
// QByteArray stands for "absent".
struct StoredCase {
    std::int64_t caseId = 0;
    std::int64_t userId = 0;
    std::int64_t dataType = 0;
    QString wenShi;
    QString duanYu;
    QByteArray viewInfo;
    QByteArray caseInfo;
    QByteArray isFlag;
    std::int64_t createdTm = 0; // epoch milliseconds
    std::int64_t updatedTm = 0;
};

struct StoredCode {
    QString code;
    std::int64_t expiresMs = 0;
    int failedAttempts = 0;
};

// What limits the e-mail codes of one address and purpose: the sends of the
// current hour, the wrong codes of the current day (kept across re-sends) and
// the lock that follows too many of them. Times are epoch milliseconds.
struct CodeGuard {
    std::int64_t lastSentMs = 0;
    std::int64_t sendsSinceMs = 0; // start of the window `sends` counts in
    int sends = 0;
    std::int64_t failuresSinceMs = 0;
    int failures = 0;
    std::int64_t lockedUntilMs = 0;
};

// Wrong passwords of one address since its last log-in (or since it was
// forgotten), and the time before which the next try is refused. Times are
// epoch milliseconds.
struct PasswordGuard {
    int failures = 0;
    std::int64_t lastFailureMs = 0;
    std::int64_t lockedUntilMs = 0;
};

struct StoredObject {
    std::int64_t userId = 0;
    QByteArray contentType;
    QByteArray content;
};

// Filter and window of a case list; `search` matches inside the question.
struct CaseQuery {
    std::int64_t userId = 0;
    std::int64_t dataType = 0;
    QString search;
    bool newestFirst = true;
    std::int64_t offset = 0;
    std::int64_t limit = 10;
};

// The service's one SQLite file: users, session tokens (as hashes), pending
// e-mail codes and their guards, password guards, cases and uploaded objects.
// Deleting a user removes every row that belongs to them. Every method throws
// StoreError when the database fails, StoreLocked when another program holds
// it locked for longer than a short wait.
class ServiceStore {
public:
    ServiceStore();
    ~ServiceStore();
    ServiceStore(const ServiceStore&) = delete;
    ServiceStore& operator=(const ServiceStore&) = delete;

    // Creates the file (and its folder) and the tables when missing, after
    // checking the integrity of an existing file. A damaged file (or a folder
    // or other non-file in its place) is kept aside beside itself and a fresh
    // file is made, holding every row that can still be read from the damaged
    // one. The fresh file names the kept one until that salvage is done, so a
    // salvage cut short (killed, a failing disk) goes on at the next open
    // instead of leaving an empty database. A file locked by another program
    // is opened later, by ensureOpen(). Throws StoreError when the file cannot
    // be used at all (no permission, written by a newer service, a salvage
    // that fails).
    OpenReport open(const QString& path);
    // Finishes an open that found the file locked; a no-op once open. Throws
    // StoreLocked while the lock lasts.
    OpenReport ensureOpen();
    const QString& path() const { return m_path; }

    // Told, for the whole process, when a salvage begins (`done` false) and
    // when it has ended, with the name of the kept file: a salvage of a large
    // file takes a while, and the program's starter waits for it.
    using SalvageWatch = std::function<void(const QString& keptAs, bool done)>;
    static void setSalvageWatch(SalvageWatch watch);
    // The application has been told of the kept files the database at `path`
    // reported in OpenReport::keptAs: later opens report them no more. Best
    // effort: when it fails, the next open reports them once more.
    static void noteTold(const QString& path);

    // Runs `work` in one transaction: all of its changes or none.
    template <typename Work>
    auto transaction(Work&& work)
    {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                commit();
            } else {
                auto result = work();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    std::optional<StoredUser> userByEmail(const QString& email) const;
    std::optional<StoredUser> userById(std::int64_t userId) const;
    std::int64_t insertUser(const QString& email, const QString& passwordHash, const QString& nickName,
                            std::int64_t nowMs);
    void setPasswordHash(std::int64_t userId, const QString& passwordHash);
    void setAvatar(std::int64_t userId, const QString& avatar);
    void deleteUser(std::int64_t userId);

    void saveToken(const QString& tokenHash, std::int64_t userId, std::int64_t expiresMs);
    // Drops the tokens and codes that have expired by `nowMs`.
    void pruneExpired(std::int64_t nowMs);
    // The user of an unexpired token.
    std::optional<std::int64_t> userOfToken(const QString& tokenHash, std::int64_t nowMs) const;

    // `purpose` is the send-code optType (1 register, 3 password reset).
    void saveCode(const QString& email, int purpose, const QString& code, std::int64_t expiresMs);
    std::optional<StoredCode> codeFor(const QString& email, int purpose) const;
    void countFailedAttempt(const QString& email, int purpose);
    void deleteCode(const QString& email, int purpose);
    // The guard of an address and purpose; all zero when none is kept.
    CodeGuard codeGuard(const QString& email, int purpose) const;
    void saveCodeGuard(const QString& email, int purpose, const CodeGuard& guard);
    // Ends every session of the user.
    void deleteTokensOf(std::int64_t userId);

    // The guard of an address; all zero when none is kept.
    PasswordGuard passwordGuard(const QString& email) const;
    void savePasswordGuard(const QString& email, const PasswordGuard& guard);
    void clearPasswordGuard(const QString& email);
    // Drops the guards whose last wrong password came at or before
    // `forgottenBeforeMs`, and those of addresses without an account whose
    // wait (set after more than `freeFailures`) is over by `nowMs`.
    void prunePasswordGuards(std::int64_t nowMs, std::int64_t forgottenBeforeMs, int freeFailures);

    std::int64_t insertCase(const StoredCase& record);
    std::optional<StoredCase> caseById(std::int64_t caseId) const;
    void updateCase(const StoredCase& record);
    std::int64_t countCases(const CaseQuery& query) const;
    std::vector<StoredCase> listCases(const CaseQuery& query) const;
    // Owners of the given ids that exist (id -> userId), in the order asked.
    std::vector<std::pair<std::int64_t, std::int64_t>> ownersOf(const std::vector<std::int64_t>& caseIds) const;
    int deleteCases(std::int64_t userId, const std::vector<std::int64_t>& caseIds);

    void saveObject(const QString& key, std::int64_t userId, const QByteArray& contentType,
                    const QByteArray& content);
    std::optional<StoredObject> object(const QString& key) const;

private:
    void begin();
    void commit();
    void rollback();
    // Opens the connection to m_path with the pragmas every use relies on.
    void connectFile();
    // Opens the connection and checks the file; false while it is locked.
    bool check(OpenReport& report);
    void createSchema();
    // Moves the damaged file aside and puts a fresh one in its place that
    // names it as still to be salvaged.
    void replaceDamaged();
    // Puts in place the fresh file a replacement cut short left ready, or
    // drops one it left unfinished.
    void placeStaged();
    // Salvages every kept file the database still names as unsalvaged, and
    // reports the kept file the application has not been told of.
    void finishSalvage(OpenReport& report);
    // Copies what it can from the kept file into this (emptied) database and
    // marks the file salvaged, in one transaction.
    void salvageFrom(const QString& damagedPath, OpenReport& report);

    QString m_connection;
    QString m_path;
    bool m_waitingForLock = false;
};

} // namespace ovantu::server
