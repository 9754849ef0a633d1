#include "store/wal_checkpointer.h"

#include <sqlite3.h>

#include "core/failure_log.h"
#include "store/db.h"

namespace {

constexpr auto kRetryAfter = std::chrono::milliseconds(1);

}  // namespace

WalCheckpointer::WalCheckpointer(Db& writer) : writer_(writer), path_(writer.path()) {
    thread_ = std::thread([this] { run(); });
    sqlite3_wal_hook(writer_.handle(), &WalCheckpointer::onCommit, this);  // replaces SQLite's automatic one
}

WalCheckpointer::~WalCheckpointer() {
    sqlite3_wal_hook(writer_.handle(), nullptr, nullptr);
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
    // A short log needs nothing: the passive checkpoints its commits asked for go on meanwhile.
    if (logPages_.load() < kPagesBeforeRestart) return;
    restartUnderWay_->store(true);
    restartAsked_ = true;
    const long long asked = asked_.fetch_add(1) + 1;
    asked_.notify_all();
    while (served_.load() < asked && !stopping_ && !giveUp()) std::this_thread::sleep_for(kRetryAfter);
}

int WalCheckpointer::letLogStartOver(sqlite3* own) {
    int pages = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, &pages, &copied);
    if (rc != SQLITE_OK) return rc;
    if (copied < pages) return SQLITE_BUSY;  // a reader still needs the rest
    // A restart takes the writer's lock for a moment. A transaction of the writer that has read
    // and then writes would fail at once on finding it taken, so it is tried under the store lock,
    // between the writer's transactions; and only with the whole log already in the file (no
    // commit since the copy), so it copies and flushes nothing there: it only sees that no reader
    // is left in the log.
    const Db::Lock held = writer_.lock();
    if (logPages_.load() != pages) return SQLITE_BUSY;
    return sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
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
        const bool restart = restartAsked_.exchange(false);
        if (own && restart) {
            // Again while readers end, until the log can start over.
            const auto giveUp = std::chrono::steady_clock::now() + kMostWaitForReaders;
            // Past the first restart asked for, a later ask of the same long log finds it short.
            while (logPages_.load() >= kPagesBeforeRestart) {
                const int rc = letLogStartOver(own);
                if (rc == SQLITE_OK) {
                    logPages_.store(0);
                    break;
                }
                if (rc != SQLITE_BUSY || stopping_ || std::chrono::steady_clock::now() >= giveUp) break;
                std::this_thread::sleep_for(kRetryAfter);
            }
            made_.fetch_add(1);
        } else if (own &&
                   sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK) {
            made_.fetch_add(1);
        }
        if (restart) restartUnderWay_->store(false);
        served_.store(seen);
        served_.notify_all();
    }
    restartUnderWay_->store(false);
    served_.store(asked_.load());
    served_.notify_all();
}

void WalCheckpointer::waitOutRestart(const std::shared_ptr<const std::atomic<bool>>& underWay,
                                     const std::function<bool()>& stop) {
    if (!underWay) return;
    const auto giveUp = std::chrono::steady_clock::now() + kMostWaitForReaders;
    while (underWay->load() && !stop() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(kRetryAfter);
}
