#include "store/wal_checkpointer.h"

#include <sqlite3.h>

#include "core/failure_log.h"

namespace {

constexpr auto kRetryAfter = std::chrono::milliseconds(5);

}  // namespace

WalCheckpointer::WalCheckpointer(sqlite3* writer, std::string path) : writer_(writer), path_(std::move(path)) {
    thread_ = std::thread([this] { run(); });
    sqlite3_wal_hook(writer_, &WalCheckpointer::onCommit, this);  // replaces SQLite's automatic one
}

WalCheckpointer::~WalCheckpointer() {
    sqlite3_wal_hook(writer_, nullptr, nullptr);
    stopping_ = true;
    if (sqlite3* own = own_.load()) sqlite3_interrupt(own);  // the close copies what is left
    asked_.fetch_add(1);
    asked_.notify_all();
    thread_.join();
    sqlite3_close(own_.load());
}

int WalCheckpointer::onCommit(void* self, sqlite3*, const char*, int pages) {
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    checkpointer->logPages_.store(pages);
    if (pages >= kPagesBeforeCheckpoint) {
        checkpointer->asked_.fetch_add(1);
        checkpointer->asked_.notify_all();
    }
    return SQLITE_OK;
}

void WalCheckpointer::waitIdle() {
    const long long asked = asked_.load();
    for (long long served = served_.load(); served < asked && !stopping_; served = served_.load())
        served_.wait(served);
}

void WalCheckpointer::restartLogIfLong(const std::function<bool()>& giveUp) {
    if (logPages_.load() >= kPagesBeforeRestart) {
        restartAsked_ = true;
        asked_.fetch_add(1);
        asked_.notify_all();
    }
    const long long asked = asked_.load();
    while (served_.load() < asked && !stopping_ && !giveUp()) std::this_thread::sleep_for(kRetryAfter);
}

void WalCheckpointer::run() {
    failure::nameThread("checkpointer");
    long long seen = 0;
    for (;;) {
        asked_.wait(seen);
        if (stopping_) break;
        seen = asked_.load();
        sqlite3* own = own_.load();
        if (!own) {
            // A connection that has read once has found the log; a fresh one would check nothing.
            if (sqlite3_open_v2(path_.c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) ==
                    SQLITE_OK &&
                sqlite3_exec(own, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
                own_.store(own);
            } else {
                sqlite3_close(own);
                own = nullptr;
            }
        }
        // Passive: copies what no reader still needs and waits for nobody; what it leaves (or a
        // failure) goes to the next checkpoint or the close.
        if (own && restartAsked_.exchange(false)) {
            // Passive ones, which never take the writer's lock, copy the log while readers end;
            // once all of it is in the file, a restart (which takes that lock only to see that
            // no reader is left and start the log over) is tried. Without a busy handler
            // neither waits for anybody: a reader still in the log makes them SQLITE_BUSY.
            const auto giveUp = std::chrono::steady_clock::now() + kMostWaitForReaders;
            for (;;) {
                int pages = 0;
                int copied = 0;
                const int rc = sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, &pages, &copied);
                if (rc == SQLITE_OK && copied >= pages &&
                    sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) == SQLITE_OK) {
                    logPages_.store(0);
                    break;
                }
                if ((rc != SQLITE_OK && rc != SQLITE_BUSY) || stopping_ || std::chrono::steady_clock::now() >= giveUp)
                    break;
                std::this_thread::sleep_for(kRetryAfter);
            }
            made_.fetch_add(1);
        } else if (own &&
                   sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK) {
            made_.fetch_add(1);
        }
        served_.store(seen);
        served_.notify_all();
    }
    served_.store(asked_.load());
    served_.notify_all();
}
