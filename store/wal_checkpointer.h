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
// past kPagesBeforeRestart it waits (at most kMostWaitForReaders) while the readers under way
// end and passive checkpoints copy the log whole, so its next step starts it over. No
// checkpoint here ever takes the writer's lock, so no other thread's write waits for one.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

struct sqlite3;

class WalCheckpointer {
public:
    // The log size, in pages, past which a commit asks for a checkpoint (SQLite's default).
    static constexpr int kPagesBeforeCheckpoint = 1000;
    // The log size, in pages, past which restartLogIfLong() waits for the log to start over.
    static constexpr int kPagesBeforeRestart = 2000;
    static constexpr auto kMostWaitForReaders = std::chrono::milliseconds(200);

    // Watches the commits of `writer` (an open connection to the file at path in WAL mode).
    WalCheckpointer(sqlite3* writer, std::string path);
    // Stops watching, ends a checkpoint under way, and joins; before the writer closes.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Blocks until every checkpoint asked for so far has run (the tests' exact wait).
    void waitIdle();
    // For a writer between its steps (outside the store lock): past kPagesBeforeRestart, the
    // log copied whole, waiting up to kMostWaitForReaders for the
    // readers; else as waitIdle(). Either wait ends early once giveUp() says so (a stop).
    void restartLogIfLong(const std::function<bool()>& giveUp);
    // Checkpoints made so far.
    long long made() const { return made_.load(); }

private:
    static int onCommit(void* self, sqlite3* writer, const char* schema, int pages);
    void run();

    sqlite3* writer_;
    std::string path_;
    std::atomic<sqlite3*> own_{nullptr};  // the thread's connection, closed after the join
    std::atomic<long long> asked_{0};  // requests so far
    std::atomic<long long> served_{0};  // requests answered by a checkpoint that started after them
    std::atomic<long long> made_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<int> logPages_{0};         // the log's size at the last commit
    std::atomic<bool> restartAsked_{false};
    std::thread thread_;
};
