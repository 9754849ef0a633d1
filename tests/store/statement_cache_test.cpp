// The connection keeps its prepared statements: a statement used again is not prepared again,
// comes back reset and unbound, and one in use is never handed out twice.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "support/temp_db.h"

namespace {

class StatementCacheTest : public TempDbTest {
protected:
    StatementCacheTest() { db().exec("CREATE TABLE t(x INTEGER); INSERT INTO t VALUES(1), (2), (3)"); }

    // The connection's prepared statements of this text.
    std::vector<sqlite3_stmt*> preparedOf(const std::string& sql) {
        std::vector<sqlite3_stmt*> found;
        for (sqlite3_stmt* st = sqlite3_next_stmt(db().handle(), nullptr); st;
             st = sqlite3_next_stmt(db().handle(), st)) {
            if (sql == sqlite3_sql(st)) found.push_back(st);
        }
        return found;
    }
};

TEST_F(StatementCacheTest, ASecondUseTakesTheKeptStatementResetAndUnbound) {
    const std::string sql = "SELECT x FROM t WHERE x>=? ORDER BY x";
    {
        Statement st(db(), sql);
        st.bind(1, 2LL);
        ASSERT_TRUE(st.step());  // left part-way: the read is still open
        EXPECT_EQ(st.colInt(0), 2);
    }
    const std::vector<sqlite3_stmt*> kept = preparedOf(sql);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(sqlite3_stmt_busy(kept[0]), 0) << "given back reset, so it holds no read open";
    Statement again(db(), sql);
    EXPECT_EQ(preparedOf(sql), kept) << "nothing was prepared anew";
    EXPECT_FALSE(again.step()) << "the old binding is gone: x>=NULL matches no row";
}

TEST_F(StatementCacheTest, TheSameTextInUseTwiceGetsTwoStatements) {
    const std::string sql = "SELECT x FROM t ORDER BY x";
    Statement outer(db(), sql);
    ASSERT_TRUE(outer.step());
    {
        Statement inner(db(), sql);  // a nested read of the same text
        ASSERT_TRUE(inner.step());
        ASSERT_TRUE(inner.step());
        EXPECT_EQ(inner.colInt(0), 2);
    }
    EXPECT_EQ(outer.colInt(0), 1) << "the outer statement keeps its own place";
    ASSERT_TRUE(outer.step());
    EXPECT_EQ(outer.colInt(0), 2);
}

TEST_F(StatementCacheTest, ManyDifferentTextsKeepABoundedNumber) {
    for (int i = 0; i < 1000; ++i) {
        Statement st(db(), "SELECT " + std::to_string(i));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.colInt(0), i);
    }
    int kept = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db().handle(), nullptr); st; st = sqlite3_next_stmt(db().handle(), st))
        ++kept;
    EXPECT_LE(kept, 200);
    EXPECT_GT(kept, 0);
}

}  // namespace
