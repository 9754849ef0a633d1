// The checkpointer's thread beside writers of several threads and readers of their own
// connections: every row committed is in the file once the store is closed.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "store/db.h"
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

}  // namespace
