#pragma once
// The one SQLite connection of the process, its statements and the store's exception.
//
// Four threads (GUI, scheduler, bot, update worker) share the connection. Db owns one
// recursive mutex, the store lock: every Statement holds it for its whole life, and an
// operation of several statements holds it (Db::lock) or runs in a Transaction, which
// holds it too. Nothing slow may run under it and no other lock is taken while it is held.

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/failure_log.h"

struct sqlite3;
struct sqlite3_stmt;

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
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const std::string& sql);
    long long lastInsertId() const;
    // Rows written through this connection since it opened, by every thread (they all share it).
    // A reader that folds many rows can keep its result for as long as this stays the same.
    long long changeCount();
    // Copies the whole database into the file at path (replacing a database there) as one
    // self-contained file in rollback-journal mode; this connection keeps WAL.
    void backupTo(const std::string& path);
    void migrate();

    // The store lock; hold it across every statement of one operation.
    [[nodiscard]] Lock lock() { return Lock(mutex_); }

    sqlite3* handle() const { return handle_; }

private:
    explicit Db(sqlite3* handle) : handle_(handle) {}

    sqlite3* handle_ = nullptr;
    std::recursive_mutex mutex_;
};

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
    Db::Lock lock_;
    sqlite3_stmt* handle_ = nullptr;
};

// One transaction (a savepoint, so it may nest) under the store lock. It rolls back
// when destroyed without commit(), so a throw part-way leaves the file as it was.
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
    bool done_ = false;
};
