// The count of the connection's changes: it moves with every row any thread writes through the
// connection, and stays while the store is only read or a write matches nothing.
#include <gtest/gtest.h>

#include <thread>

#include "support/temp_db.h"

namespace {

using DbChangeCountTest = TempDbTest;

TEST_F(DbChangeCountTest, MovesWithEveryWrittenRowAndOnlyThen) {
    db().exec("CREATE TABLE t(x)");
    const long long start = db().changeCount();
    queryInt("SELECT COUNT(*) FROM t");
    EXPECT_EQ(db().changeCount(), start) << "a read changes nothing";

    std::thread([this] { db().exec("INSERT INTO t VALUES(1), (2)"); }).join();  // another thread's write
    const long long inserted = db().changeCount();
    EXPECT_EQ(inserted, start + 2);

    db().exec("UPDATE t SET x=1 WHERE x=3");  // matches no row
    EXPECT_EQ(db().changeCount(), inserted);
    db().exec("DELETE FROM t WHERE x=2");
    EXPECT_EQ(db().changeCount(), inserted + 1);
}

}  // namespace
