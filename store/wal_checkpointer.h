#pragma once
// Moves the write-ahead log's pages into the database file on a thread and connection of its
// own, so neither a commit nor a close waits for that copy and its flush to disk.
//
// SQLite's own automatic checkpoint runs in the thread that commits, under the store lock, and
// whatever it could not copy (pages a background read still had to see) is left to the close.
// Instead the connection reports each commit's log size here (sqlite3_wal_hook, atomics only,
// so it takes no lock under the store lock), and past kPagesBeforeCheckpoint this thread makes
// a passive checkpoint: it copies what no reader still needs and never waits for readers or
// writers. The close's own checkpoint still runs, so the file stays whole on its own.
//
// The log starts over from its beginning (and shrinks to journal_size_limit) only once a writer
// finds every page of it copied with no reader still in it; a writer that writes step after
// step while background reads come and go would let it grow for as long as it writes, and a
// close then pays for the whole file. Such a writer calls restartLogIfLong() between its steps:
// below kPagesBeforeRestart it goes straight on; past it, it waits (at most kMostWaitForReaders)
// while the readers under way end and passive checkpoints copy the log whole, so its next commit
// starts it over. No checkpoint copies or flushes anything under the writer's lock or the store
// lock: the restart's own look, which takes both for a moment, runs only once nothing is left
// to copy.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

struct sqlite3;
class Db;

class WalCheckpointer {
public:
    // The log size, in pages, past which a commit asks for a checkpoint (SQLite's default).
    static constexpr int kPagesBeforeCheckpoint = 1000;
    // The log size, in pages, past which restartLogIfLong() waits for the log to start over.
    static constexpr int kPagesBeforeRestart = 4000;
    static constexpr auto kMostWaitForReaders = std::chrono::milliseconds(200);

    // Watches the commits of `writer` (an open file in WAL mode, not in memory).
    explicit WalCheckpointer(Db& writer);
    // Stops watching, ends a checkpoint under way, and joins; before the writer closes.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Blocks until every checkpoint asked for so far has run (the tests' exact wait).
    void waitIdle();
    // For a writer between its steps (outside the store lock): past kPagesBeforeRestart, waits
    // for the log to be copied whole, up to kMostWaitForReaders for the readers in it, or until
    // giveUp() says so (a stop); below it, returns at once.
    void restartLogIfLong(const std::function<bool()>& giveUp);
    // Checkpoints made so far.
    long long made() const { return made_.load(); }

    // Whether the log is being emptied to start over; shared with the readers of other
    // connections (it outlives the checkpointer).
    std::shared_ptr<const std::atomic<bool>> restartUnderWay() const { return restartUnderWay_; }
    // For a reader of another connection, before its read begins: a read that begins while the
    // log is being emptied holds the pages left in it until it ends, and so keeps the log from
    // starting over (a read that begins once the log is in the file whole does not). Waits at
    // most kMostWaitForReaders for the restart under way, and none once stop() says so.
    static void waitOutRestart(const std::shared_ptr<const std::atomic<bool>>& underWay,
                               const std::function<bool()>& stop);

private:
    static int onCommit(void* self, sqlite3* writer, const char* schema, int pages);
    void run();
    // A passive checkpoint, then, once it has copied the whole log, a restart: SQLITE_OK when the
    // writer's next commit starts the log over, SQLITE_BUSY while a reader is still in it.
    int letLogStartOver(sqlite3* own);

    Db& writer_;
    std::string path_;
    std::atomic<sqlite3*> own_{nullptr};  // the thread's connection, closed after the join
    std::atomic<long long> asked_{0};  // requests so far
    std::atomic<long long> served_{0};  // requests answered by a checkpoint that started after them
    std::atomic<long long> made_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<int> logPages_{0};         // the log's size at the last commit
    std::atomic<bool> restartAsked_{false};
    std::shared_ptr<std::atomic<bool>> restartUnderWay_ = std::make_shared<std::atomic<bool>>(false);
    std::thread thread_;
};
