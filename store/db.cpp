#include "store/db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failure_log.h"
#include "store/sql_functions.h"
#include "store/wal_checkpointer.h"

namespace {

constexpr size_t kExecSqlPrefixBytes = 60;
constexpr const char* kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};
constexpr long long kLogBytesKept = 32 * 1024 * 1024;

// Takes every access of group and others from a regular file; anything else is left alone.
void removeOthersAccess(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
        ::chmod(path.c_str(), info.st_mode & 07700);
}

// The database holds the bot token, so it is this user's alone, whatever the umask: it is made
// here with mode 0600 before SQLite opens it, or loses the others' access when it exists.
// SQLite gives the -wal, -shm and -journal files it creates the database file's mode; those an
// older version left behind are narrowed here too. A failure shows when SQLite opens the file.
void makeDatabaseFilePrivate(const std::string& path) {
    if (path.empty() || path == ":memory:" || path.starts_with("file:")) return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    } else {
        removeOthersAccess(path);
    }
    for (const char* suffix : kSideFileSuffixes) removeOthersAccess(path + suffix);
}

// The failure that SQLite has just reported on connection, thrown with its extended code and
// its message beside the store's own text.
[[noreturn]] void throwEngineError(sqlite3* connection, const std::string& message) {
    throw SqlError(message, sqlite3_extended_errcode(connection), sqlite3_errmsg(connection));
}

// Switches the open database to a rollback journal (journal_mode=DELETE); true when it took.
bool setRollbackJournal(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    bool done = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* mode = sqlite3_column_text(st, 0);
        done = mode && std::string(reinterpret_cast<const char*>(mode)) == "delete";
    }
    sqlite3_finalize(st);
    return done;
}

}  // namespace

SqlError::SqlError(const std::string& message) : SqlError(message, SQLITE_ERROR, "") {}

SqlError::SqlError(const std::string& message, int code, std::string detail)
    : std::runtime_error(message), code_(code), detail_(std::move(detail)) {}

namespace {

sqlite3* openHandle(const std::string& path, int flags) {
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &handle, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string detail = handle ? sqlite3_errmsg(handle) : "";
        const int code = handle ? sqlite3_extended_errcode(handle) : rc;
        if (handle) sqlite3_close(handle);
        throw SqlError(handle ? detail : "sqlite3_open failed", code, detail);
    }
    // Every failure then carries its exact reason (SQLITE_CONSTRAINT_UNIQUE, not SQLITE_CONSTRAINT).
    sqlite3_extended_result_codes(handle, 1);
    return handle;
}

bool isFile(const std::string& path) {
    return !path.empty() && path != ":memory:" && !path.starts_with("file:");
}

}  // namespace

std::unique_ptr<Db> Db::openReader(const std::string& path) {
    // Read-write at the file level (a WAL reader writes its shared-memory index), read-only by
    // the pragma; no migration, no private-mode fix-up: open() did those.
    std::unique_ptr<Db> db(new Db(openHandle(path, SQLITE_OPEN_READWRITE), path));
    db->exec("PRAGMA query_only=ON");
    db->exec("PRAGMA busy_timeout=3000");
    db->exec("PRAGMA temp_store=MEMORY");
    registerSqlFunctions(db->handle_);
    return db;
}

std::unique_ptr<Db> Db::open(const std::string& path) {
    makeDatabaseFilePrivate(path);
    sqlite3* handle = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    std::unique_ptr<Db> db(new Db(handle, isFile(path) ? path : std::string()));
    db->exec("PRAGMA journal_mode=WAL");
    db->exec("PRAGMA foreign_keys=ON");
    db->exec("PRAGMA busy_timeout=3000");
    db->exec("PRAGMA synchronous=NORMAL");
    // Statement and savepoint journals in memory: inside a transaction every multi-row
    // statement journals the pages it touches, and a temporary file makes that the cost of
    // a materialisation.
    db->exec("PRAGMA temp_store=MEMORY");
    // A log grown while background reads held it open shrinks back once it starts over. The
    // limit lies well above the size at which the writers let the log start over
    // (WalCheckpointer::kPagesBeforeRestart), so the commit that starts it over, which runs
    // under the store lock, seldom has a file to cut.
    db->exec("PRAGMA journal_size_limit=" + std::to_string(kLogBytesKept));
    registerSqlFunctions(handle);
    db->migrate();
    if (!db->path_.empty()) db->checkpointer_ = std::make_unique<WalCheckpointer>(*db);
    return db;
}

void Db::waitForCheckpoints() {
    if (checkpointer_) checkpointer_->waitIdle();
}

std::shared_ptr<const std::atomic<bool>> Db::logRestartUnderWay() const {
    return checkpointer_ ? checkpointer_->restartUnderWay() : nullptr;
}

void Db::restartLogIfLong(const std::function<bool()>& giveUp) {
    if (checkpointer_) checkpointer_->restartLogIfLong(giveUp);
}

Db::~Db() {
    checkpointer_.reset();  // before the close, whose own checkpoint copies what is left
    for (auto& [sql, stmt] : idle_) sqlite3_finalize(stmt);
    if (handle_) sqlite3_close(handle_);
}

sqlite3_stmt* Db::takeCached(const std::string& sql) {
    const auto found = idleBySql_.find(sql);
    if (found == idleBySql_.end()) return nullptr;
    sqlite3_stmt* stmt = found->second->second;
    idle_.erase(found->second);
    idleBySql_.erase(found);
    return stmt;
}

void Db::giveBack(std::string sql, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);  // ends its read, so it holds no snapshot while it waits
    sqlite3_clear_bindings(stmt);
    if (idleBySql_.contains(sql)) {
        sqlite3_finalize(stmt);  // a nested use of the same text; one idle copy is enough
        return;
    }
    if (idle_.size() >= kCachedStatements) {
        idleBySql_.erase(idle_.back().first);
        sqlite3_finalize(idle_.back().second);
        idle_.pop_back();
    }
    idle_.emplace_front(std::move(sql), stmt);
    idleBySql_.emplace(idle_.front().first, idle_.begin());
}

void Db::exec(const std::string& sql) {
    Lock guard = lock();
    char* error = nullptr;
    const int rc = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error);
    if (rc == SQLITE_OK) return;
    const std::string detail = error ? error : "";
    sqlite3_free(error);
    const std::string message = detail.empty() ? "sqlite3_exec failed" : detail;
    throw SqlError(message + " [in: " + sql.substr(0, kExecSqlPrefixBytes) + "...]", rc, detail);
}

Db::Db(sqlite3* handle, std::string path) : handle_(handle), path_(std::move(path)) {
    // Every thousand steps of the engine: an interrupt asked for at any time ends the statement.
    sqlite3_progress_handler(
        handle_, 1000, [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; },
        &interrupted_);
}

void Db::interrupt() {
    interrupted_ = true;
    sqlite3_interrupt(handle_);
}

long long Db::lastInsertId() const {
    return sqlite3_last_insert_rowid(handle_);
}

long long Db::changeCount() {
    const Lock held = lock();
    return sqlite3_total_changes64(handle_);
}

bool Db::inTransaction() const {
    return sqlite3_get_autocommit(handle_) == 0;
}

void Db::backupTo(const std::string& path) {
    Lock guard = lock();
    makeDatabaseFilePrivate(path);
    sqlite3* dest = nullptr;
    const int opened = sqlite3_open(path.c_str(), &dest);
    if (opened != SQLITE_OK) {
        const std::string detail = dest ? sqlite3_errmsg(dest) : sqlite3_errstr(opened);
        const int code = dest ? sqlite3_extended_errcode(dest) : opened;
        if (dest) sqlite3_close(dest);
        throw SqlError("backup: cannot create " + path, code, detail);
    }
    sqlite3_extended_result_codes(dest, 1);
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", handle_, "main");
    if (!backup) {
        const std::string detail = sqlite3_errmsg(dest);
        const int code = sqlite3_extended_errcode(dest);
        sqlite3_close(dest);
        throw SqlError("backup: " + detail, code, detail);
    }
    sqlite3_backup_step(backup, -1);
    int rc = sqlite3_backup_finish(backup);
    // The copy takes the live file's WAL mode with its pages; a backup is one self-contained
    // file that opens read-only anywhere, so it goes back to a rollback journal.
    if (rc == SQLITE_OK && !setRollbackJournal(dest)) rc = SQLITE_ERROR;
    const std::string detail = rc == SQLITE_OK ? "" : sqlite3_errmsg(dest);
    sqlite3_close(dest);
    if (rc != SQLITE_OK) throw SqlError("backup: step failed", rc, detail);
}

Statement::Statement(Db& db, const std::string& sql) : db_(db), lock_(db.lock()), sql_(sql) {
    handle_ = db.takeCached(sql);
    if (handle_) return;
    if (sqlite3_prepare_v3(db.handle(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &handle_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(handle_);
        handle_ = nullptr;
        throwEngineError(db.handle(), "prepare: " + std::string(sqlite3_errmsg(db.handle())) + " [sql: " + sql + "]");
    }
}

Statement::~Statement() {
    if (handle_) db_.giveBack(std::move(sql_), handle_);
}

bool Statement::step() {
    int rc = sqlite3_step(handle_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throwEngineError(sqlite3_db_handle(handle_), "step failed");
}

void Statement::exec() {
    const int rc = sqlite3_step(handle_);
    if (rc == SQLITE_DONE) return;
    // A row where none was expected is no failure of the engine: its code is SQLITE_ROW.
    if (rc == SQLITE_ROW) throw SqlError("exec: expected DONE", rc, "");
    throwEngineError(sqlite3_db_handle(handle_), "exec: expected DONE");
}

void Statement::reset() {
    sqlite3_reset(handle_);
}

namespace {

void checkBind(sqlite3_stmt* statement, int rc, int index) {
    if (rc != SQLITE_OK)
        throwEngineError(sqlite3_db_handle(statement), "bind out of range or OOM (param " + std::to_string(index) + ")");
}

}  // namespace

void Statement::bind(int index, long long value) {
    checkBind(handle_, sqlite3_bind_int64(handle_, index, value), index);
}

void Statement::bind(int index, const std::string& value) {
    checkBind(handle_, sqlite3_bind_text64(handle_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
              index);
}

void Statement::bindNull(int index) {
    checkBind(handle_, sqlite3_bind_null(handle_, index), index);
}

long long Statement::colInt(int col) const {
    return sqlite3_column_int64(handle_, col);
}

std::string Statement::colText(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle_, col));
    if (!text) return {};
    // The whole stored value, embedded NUL bytes included.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(handle_, col)));
}

bool Statement::isNull(int col) const {
    return sqlite3_column_type(handle_, col) == SQLITE_NULL;
}

Transaction::Transaction(Db& db) : db_(db), lock_(db.lock()), outermost_(!db.inTransaction()) {
    // The outermost one takes the log's write lock at once, where the busy wait applies: a
    // transaction that had read first would fail outright on finding that lock held for a moment
    // by another connection (a reader or the checkpointer re-reading the log's header).
    db_.exec(outermost_ ? "BEGIN IMMEDIATE" : "SAVEPOINT tx");
}

Transaction::~Transaction() {
    // A full disk, an I/O error, a lack of memory or a lock that was not granted can make SQLite
    // end the whole transaction itself; a rollback then would only fail and hide why.
    if (done_ || !db_.inTransaction()) return;
    try {
        if (outermost_) {
            db_.exec("ROLLBACK");
        } else {
            db_.exec("ROLLBACK TO tx");
            db_.exec("RELEASE tx");
        }
    } catch (const SqlError&) {
        // The rollback of a failed operation has no caller left to report to.
        failure::logCaught("rolling back a failed operation");
    }
}

void Transaction::commit() {
    db_.exec(outermost_ ? "COMMIT" : "RELEASE tx");
    done_ = true;
}
