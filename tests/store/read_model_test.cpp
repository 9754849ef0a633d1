// The read models: a value read again only when the store or its inputs moved; the background
// one keeps the last value on show after a write and brings the new one from its own connection.
#include "store/read_model.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/temp_db.h"

namespace {

class ReadModelTest : public TempDbTest {
protected:
    ReadModelTest() { db().exec("CREATE TABLE t(k INTEGER, v INTEGER); INSERT INTO t VALUES(1, 10), (2, 20)"); }

    static long long valueOf(Db& db, long long key) {
        Statement st(db, "SELECT v FROM t WHERE k=?");
        st.bind(1, key);
        return st.step() ? st.colInt(0) : -1;
    }
    void setValue(long long key, long long value) {
        db().exec("UPDATE t SET v=" + std::to_string(value) + " WHERE k=" + std::to_string(key));
    }
};

TEST_F(ReadModelTest, ReadsAgainOnlyWhenTheStoreOrTheInputsMoved) {
    ReadModel<long long, long long> model;
    int reads = 0;
    const auto get = [&](long long key) {
        return model.get(db(), key, [&](long long k) {
            ++reads;
            return valueOf(db(), k);
        });
    };
    EXPECT_EQ(get(1), 10);
    EXPECT_EQ(get(1), 10);
    EXPECT_EQ(reads, 1) << "nothing moved: nothing read";
    EXPECT_EQ(get(2), 20);
    EXPECT_EQ(reads, 2) << "other inputs";
    std::thread([this] { setValue(2, 21); }).join();  // another thread's write
    EXPECT_EQ(get(2), 21);
    EXPECT_EQ(reads, 3);
    get(2);
    EXPECT_EQ(reads, 3);
}

TEST_F(ReadModelTest, KeepsNothingReadInsideATransactionThatIsRolledBack) {
    ReadModel<long long, long long> model;
    const auto get = [&] { return model.get(db(), 1, [&](long long k) { return valueOf(db(), k); }); };
    {
        Transaction tx(db());
        setValue(1, 11);
        EXPECT_EQ(get(), 11);
    }  // rolled back; the count of changes stays moved
    EXPECT_EQ(get(), 10);
}

TEST_F(ReadModelTest, TheBackgroundModelShowsTheLastValueUntilTheNewOneIsIn) {
    BackgroundReadModel<long long, long long> model;
    std::vector<const Db*> readers;
    const auto get = [&] {
        return model.get(db(), 1, [&readers](Db& reader, long long k) {
            readers.push_back(&reader);  // joined before the next get reads it
            return valueOf(reader, k);
        });
    };
    EXPECT_EQ(get(), 10) << "the first read happens in get";
    ASSERT_EQ(readers.size(), 1u);
    EXPECT_EQ(readers[0], &db());

    setValue(1, 11);
    const long long started = background_reads::startedSoFar();
    EXPECT_EQ(get(), 10) << "after a write the last value stays on show";
    EXPECT_EQ(background_reads::startedSoFar(), started + 1);
    background_reads::waitAll();
    EXPECT_EQ(get(), 11);
    ASSERT_EQ(readers.size(), 2u);
    EXPECT_NE(readers[1], &db()) << "read over a connection of its own";
    EXPECT_EQ(get(), 11);
    EXPECT_EQ(background_reads::startedSoFar(), started + 1) << "nothing moved since: nothing read";
}

}  // namespace
