#pragma once
// The one SQLite connection of the process, its statements and the store's exception.
//
// Four threads (GUI, scheduler, bot, update worker) share the connection. Db owns one
// recursive mutex, the store lock: every Statement holds it for its whole life, and an
// operation of several statements holds it (Db::lock) or runs in a Transaction, which
// holds it too. Nothing slow may run under it and no other lock is taken while it is held.

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/failure_log.h"

struct sqlite3;
struct sqlite3_stmt;
class WalCheckpointer;

// what() is the store's own fixed text ("step failed", "prepare: …"); code() is SQLite's extended
// result code (SQLITE_CONSTRAINT_UNIQUE, SQLITE_READONLY, …), by which a caller tells failures
// apart, and detail() the engine's message for it ("attempt to write a readonly database").
class SqlError : public std::runtime_error, public failure::Detailed {
public:
    // An error of the store's own, not of the engine: SQLITE_ERROR and no detail.
    explicit SqlError(const std::string& message);
    SqlError(const std::string& message, int code, std::string detail);

    int code() const { return code_; }
    const std::string& detail() const override { return detail_; }

private:
    int code_;
    std::string detail_;
};

class Db {
public:
    using Lock = std::unique_lock<std::recursive_mutex>;

    static std::unique_ptr<Db> open(const std::string& path);
    // A second connection to a file open() has brought to the current schema, that only reads:
    // for a background read that must leave the store lock to the other threads. It shares
    // nothing with the first; WAL lets it read while they write.
    static std::unique_ptr<Db> openReader(const std::string& path);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // The file (empty for an in-memory database).
    const std::string& path() const { return path_; }

    // One read of several statements from one snapshot of the file.
    class ReadTransaction {
    public:
        explicit ReadTransaction(Db& db) : db_(db) { db_.exec("BEGIN"); }
        ~ReadTransaction() {
            try {
                db_.exec("COMMIT");
            } catch (const SqlError&) {
                // A read has nothing to keep; the connection is closed next anyway.
            }
        }
        ReadTransaction(const ReadTransaction&) = delete;
        ReadTransaction& operator=(const ReadTransaction&) = delete;

    private:
        Db& db_;
    };

    void exec(const std::string& sql);
    // Makes the statement running now on this connection fail at its next step, and every
    // statement after it (any thread). SQLite's own interrupt is lost when it falls between two
    // statements, so a read of several statements would run its later ones to the end.
    void interrupt();
    long long lastInsertId() const;
    // Rows written through this connection since it opened, by every thread (they all share it).
    // A reader that folds many rows can keep its result for as long as this stays the same.
    long long changeCount();
    // Whether a transaction is open on the connection (under the store lock: this thread's own).
    bool inTransaction() const;
    // Copies the whole database into the file at path (replacing a database there) as one
    // self-contained file in rollback-journal mode; this connection keeps WAL.
    void backupTo(const std::string& path);
    void migrate();
    // Blocks until the checkpoints that commits have asked for so far have run on their own
    // thread (wal_checkpointer.h); at once for a database without one. The tests' exact wait.
    void waitForCheckpoints();
    // For a thread that writes step after step, between its steps: a long log is copied whole
    // so that its next step starts it over; a short one costs no wait
    // (WalCheckpointer::restartLogIfLong).
    void restartLogIfLong(const std::function<bool()>& giveUp);

    // Whether this connection's log is being emptied to start over (WalCheckpointer); null for
    // a connection without a checkpointer.
    std::shared_ptr<const std::atomic<bool>> logRestartUnderWay() const;
    // Whether interrupt() has been called.
    bool interrupted() const { return interrupted_.load(); }

    // The store lock; hold it across every statement of one operation.
    [[nodiscard]] Lock lock() { return Lock(mutex_); }

    sqlite3* handle() const { return handle_; }

private:
    friend class Statement;

    Db(sqlite3* handle, std::string path);

    // Prepared statements kept between uses, keyed by their SQL text, at most one idle copy of
    // each and at most kCachedStatements in all (the least recently used go first). Both calls
    // run under the store lock, which every Statement holds.
    sqlite3_stmt* takeCached(const std::string& sql);
    void giveBack(std::string sql, sqlite3_stmt* stmt);

    static constexpr std::size_t kCachedStatements = 200;
    using IdleList = std::list<std::pair<std::string, sqlite3_stmt*>>;

    sqlite3* handle_ = nullptr;
    std::string path_;
    std::unique_ptr<WalCheckpointer> checkpointer_;  // a file's writing connection only
    std::recursive_mutex mutex_;
    std::atomic<bool> interrupted_{false};  // read by the progress handler while a statement runs
    IdleList idle_;  // most recently used first
    std::unordered_map<std::string, IdleList::iterator> idleBySql_;
};

// One statement under the store lock for its whole life. Its prepared form comes from the
// connection's cache and goes back there, reset and unbound, when it is destroyed.
class Statement {
public:
    Statement(Db& db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool step();
    void exec();
    void reset();

    void bind(int index, long long value);
    void bind(int index, const std::string& value);
    void bindNull(int index);

    long long colInt(int col) const;
    std::string colText(int col) const;
    bool isNull(int col) const;

private:
    Db& db_;
    Db::Lock lock_;
    std::string sql_;
    sqlite3_stmt* handle_ = nullptr;
};

// One transaction under the store lock: the outermost one begun as the writer at once (BEGIN
// IMMEDIATE), a nested one a savepoint. It rolls back when destroyed without commit(), so a
// throw part-way leaves the file as it was.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Db& db_;
    Db::Lock lock_;
    bool outermost_;  // begun outside any transaction of this connection
    bool done_ = false;
};
