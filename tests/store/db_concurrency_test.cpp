/*
 * Stresses one shared connection from five threads. Four writers each insert 400 person rows and
 * read each one back by the id that RETURNING gave. A fifth thread keeps opening transactions that
 * are never committed. Every thread updates the counters, so they are atomics. writersDone is set
 * only after every writer has joined, so the rollbacks overlap the whole write phase. The final
 * checks expect exactly 4 × 400 = 1600 person rows, none named 'rolled back', and an empty
 * app_setting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "store/db.h"
#include "support/temp_db.h"

namespace {

using StoreLockTest = TempDbTest;

// Several threads insert rows and read back their own through the ids that the inserts
// returned, while another thread runs transactions that fail part-way and roll back.
TEST_F(StoreLockTest, NewIdsAndRollbacksStayRightUnderLoad) {
    constexpr int kThreads = 4;
    constexpr int kInsertsPerThread = 400;
    std::atomic<int> wrongIds{0};
    std::atomic<int> errors{0};
    std::atomic<bool> writersDone{false};

    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            try {
                for (int i = 0; i < kInsertsPerThread; ++i) {
                    const std::string name = "t" + std::to_string(t) + "-" + std::to_string(i);
                    long long id = 0;
                    {
                        // The insert sits in its own block, so its Statement is destroyed before
                        // the read is prepared. If step yields no row, id stays 0, the read finds
                        // nothing, and the row counts as wrong.
                        Statement insert(db(), "INSERT INTO person(name) VALUES(?) RETURNING id");
                        insert.bind(1, name);
                        if (insert.step()) id = insert.colInt(0);
                    }
                    Statement read(db(), "SELECT name FROM person WHERE id=?");
                    read.bind(1, id);
                    if (!read.step() || read.colText(0) != name) ++wrongIds;
                }
            } catch (const SqlError&) {
                ++errors;
            }
        });
    std::thread rollbacks([&] {
        try {
            while (!writersDone) {
                Transaction tx(db());
                db().exec("INSERT INTO person(name) VALUES('rolled back')");
                db().exec("INSERT INTO app_setting(key, value) VALUES('rolled back', 'x')");
                // Destroyed without commit: both rows go.
            }
        } catch (const SqlError&) {
            ++errors;
        }
    });
    for (auto& writer : writers) writer.join();
    writersDone = true;
    rollbacks.join();

    EXPECT_EQ(errors, 0);
    EXPECT_EQ(wrongIds, 0);
    EXPECT_EQ(queryInt("SELECT count(*) FROM person"), kThreads * kInsertsPerThread);
    EXPECT_EQ(queryInt("SELECT count(*) FROM person WHERE name='rolled back'"), 0);
    EXPECT_EQ(queryInt("SELECT count(*) FROM app_setting"), 0);
}

}  // namespace
