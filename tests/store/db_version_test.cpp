// The database's version: it moves with every change, by this connection or another one, and
// stays while the store is only read.
#include <gtest/gtest.h>

#include <thread>

#include "support/temp_db.h"

namespace {

using DbVersionTest = TempDbTest;

TEST_F(DbVersionTest, MovesWithEveryChangeAndOnlyThen) {
    db().exec("CREATE TABLE t(x)");
    const DbVersion start = db().version();
    EXPECT_EQ(db().version(), start);
    queryInt("SELECT COUNT(*) FROM t");
    EXPECT_EQ(db().version(), start) << "a read changes nothing";

    std::thread([this] { db().exec("INSERT INTO t VALUES(1)"); }).join();  // another thread's write
    const DbVersion inserted = db().version();
    EXPECT_NE(inserted, start);

    db().exec("UPDATE t SET x=1 WHERE x=2");  // matches no row
    EXPECT_EQ(db().version(), inserted);

    auto other = Db::open(dbPath());  // another connection to the file
    other->exec("UPDATE t SET x=5");
    EXPECT_NE(db().version(), inserted);
}

}  // namespace
