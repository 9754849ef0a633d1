// The log's pages reach the database file on the checkpointer's own thread, and a closed store
// leaves one whole file that a copy of it alone carries.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/db.h"
#include "store/wal_checkpointer.h"
#include "support/temp_db.h"

namespace {

constexpr int kRowBytes = 3000;  // about one page a row

class WalCheckpointTest : public TempDbTest {
protected:
    WalCheckpointTest() { db().exec("CREATE TABLE bulk(id INTEGER PRIMARY KEY, body BLOB)"); }

    // `rows` rows of about a page each, in one transaction.
    void writeRows(Db& into, int rows) {
        Transaction tx(into);
        for (int i = 0; i < rows; ++i) into.exec("INSERT INTO bulk(body) VALUES(zeroblob(" + std::to_string(kRowBytes) + "))");
        tx.commit();
    }

    // The rows of a copy of the database file alone, as a user's copy of it would hold them.
    long long rowsInCopyOfTheFileAlone() {
        const std::string copy = dir_.file("copy.db");
        std::filesystem::remove(copy);
        std::filesystem::copy_file(dbPath(), copy);
        auto alone = Db::open(copy);
        Statement count(*alone, "SELECT COUNT(*) FROM bulk");
        return count.step() ? count.colInt(0) : -1;
    }
};

TEST_F(WalCheckpointTest, ACommitPastTheThresholdReachesTheFileWithoutAClose) {
    writeRows(db(), WalCheckpointer::kPagesBeforeCheckpoint + 200);
    db().waitForCheckpoints();
    EXPECT_EQ(rowsInCopyOfTheFileAlone(), WalCheckpointer::kPagesBeforeCheckpoint + 200);
}

TEST_F(WalCheckpointTest, AClosedStoreIsOneWholeFileWhateverWasLeftInTheLog) {
    auto reader = Db::openReader(dbPath());
    for (int round = 0; round < 4; ++round) {
        // A read open across the commits holds pages in the log that no checkpoint may copy yet.
        Db::ReadTransaction snapshot(*reader);
        Statement peek(*reader, "SELECT COUNT(*) FROM bulk");
        ASSERT_TRUE(peek.step());
        writeRows(db(), 600);
    }
    writeRows(db(), 10);  // below the threshold: only the close copies it
    reader.reset();
    db_.reset();
    EXPECT_FALSE(std::filesystem::exists(dbPath() + "-wal"));
    EXPECT_EQ(rowsInCopyOfTheFileAlone(), 4 * 600 + 10);
}

}  // namespace
