// The checkpointer's thread beside writers of several threads and readers of their own
// connections: every row committed is in the file once the store is closed, a transaction
// that reads and then writes never finds the log's restart in its way, and a writer that
// waits between its steps keeps the log short.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "store/db.h"
#include "store/wal_checkpointer.h"
#include "support/temp_db.h"

namespace {

using WalCheckpointConcurrencyTest = TempDbTest;

TEST_F(WalCheckpointConcurrencyTest, CommitsReadsAndCheckpointsTogetherLoseNothing) {
    constexpr int kWriters = 3;
    constexpr int kCommitsPerWriter = 40;
    constexpr int kRowsPerCommit = 30;
    db().exec("CREATE TABLE bulk(id INTEGER PRIMARY KEY, body BLOB)");
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([this] {
            for (int c = 0; c < kCommitsPerWriter; ++c) {
                Transaction tx(db());
                for (int r = 0; r < kRowsPerCommit; ++r) db().exec("INSERT INTO bulk(body) VALUES(zeroblob(3000))");
                tx.commit();
            }
        });
    threads.emplace_back([this] {
        auto reader = Db::openReader(dbPath());
        for (int i = 0; i < 50; ++i) {
            Db::ReadTransaction snapshot(*reader);
            Statement count(*reader, "SELECT COUNT(*) FROM bulk");
            count.step();
        }
    });
    for (std::thread& thread : threads) thread.join();
    db().waitForCheckpoints();
    db_.reset();
    auto reopened = Db::open(dbPath());
    Statement count(*reopened, "SELECT COUNT(*) FROM bulk");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.colInt(0), kWriters * kCommitsPerWriter * kRowsPerCommit);
}

// A step of a writer that writes step after step: about `pages` pages in one transaction that
// reads first, as the materializing steps do.
void writeStep(Db& db, int pages) {
    Transaction tx(db);
    Statement count(db, "SELECT COUNT(*) FROM bulk");
    count.step();
    for (int i = 0; i < pages; ++i) db.exec("INSERT INTO bulk(body) VALUES(zeroblob(3000))");
    tx.commit();
}

// The log's length in pages, as a passive checkpoint of a connection of its own reports it.
int logPages(const std::string& path) {
    sqlite3* other = nullptr;
    int pages = -1;
    // A connection finds the log once it has read.
    if (sqlite3_open(path.c_str(), &other) == SQLITE_OK &&
        sqlite3_exec(other, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
        sqlite3_wal_checkpoint_v2(other, "main", SQLITE_CHECKPOINT_PASSIVE, &pages, nullptr);
    sqlite3_close(other);
    return pages;
}

constexpr int kStepPages = 100;
const auto never = [] { return false; };

TEST_F(WalCheckpointConcurrencyTest, TransactionsThatReadThenWriteCommitWhileTheLogStartsOverBesideThem) {
    db().exec("CREATE TABLE bulk(id INTEGER PRIMARY KEY, body BLOB)");
    db().exec("CREATE TABLE small(id INTEGER PRIMARY KEY, n INTEGER)");
    constexpr int kRounds = 2;  // each one past the length at which the log starts over
    constexpr int kSteps = kRounds * WalCheckpointer::kPagesBeforeRestart / kStepPages;
    std::atomic<bool> done{false};
    std::thread stepper([&] {
        for (int s = 0; s < kSteps; ++s) {
            try {
                writeStep(db(), kStepPages);
            } catch (const SqlError& e) {
                ADD_FAILURE() << e.what() << " (" << e.detail() << ")";
            }
            db().restartLogIfLong(never);
        }
        done = true;
    });
    // Another thread's small transactions, each a read and then a write, all the while.
    long long committed = 0;
    std::thread other([&] {
        while (!done) {
            try {
                Transaction tx(db());
                Statement peek(db(), "SELECT COUNT(*) FROM small");
                peek.step();
                Statement add(db(), "INSERT INTO small(n) VALUES(1)");
                add.exec();
                tx.commit();
                ++committed;
            } catch (const SqlError& e) {
                ADD_FAILURE() << e.what() << " (" << e.detail() << ")";
            }
            std::this_thread::yield();
        }
    });
    std::thread reader([&] {
        auto own = Db::openReader(dbPath());
        while (!done) {
            Db::ReadTransaction snapshot(*own);
            Statement count(*own, "SELECT COUNT(*) FROM small");
            count.step();
        }
    });
    stepper.join();
    other.join();
    reader.join();
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM small"), committed);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM bulk"), kSteps * kStepPages);
}

TEST_F(WalCheckpointConcurrencyTest, AWriterThatWaitsBetweenItsStepsKeepsTheLogShort) {
    db().exec("CREATE TABLE bulk(id INTEGER PRIMARY KEY, body BLOB)");
    constexpr int kSteps = 3 * WalCheckpointer::kPagesBeforeRestart / kStepPages;
    int longest = 0;
    for (int s = 0; s < kSteps; ++s) {
        writeStep(db(), kStepPages);
        db().restartLogIfLong(never);
        longest = std::max(longest, logPages(dbPath()));
    }
    // With no reader in its way the log starts over at the first step past the length.
    EXPECT_LE(longest, WalCheckpointer::kPagesBeforeRestart + 2 * kStepPages);
    EXPECT_GT(longest, 0);
}

}  // namespace
