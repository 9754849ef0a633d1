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

// Inputs whose first read is too large for a frame: read off the GUI thread too, an empty value
// on show meanwhile, and never the figures of the inputs asked for before.
TEST_F(ReadModelTest, AFirstReadTooLargeForAFrameGoesToTheBackground) {
    BackgroundReadModel<long long, long long> model;
    const auto get = [&](long long key, bool small) {
        return model.get(
            db(), key, [](Db& reader, long long k) { return valueOf(reader, k); },
            [small](Db&, long long) { return small; });
    };
    const long long started = background_reads::startedSoFar();
    EXPECT_EQ(get(1, false), 0) << "nothing read yet";
    EXPECT_EQ(background_reads::startedSoFar(), started + 1);
    EXPECT_EQ(get(2, false), 0) << "other inputs: the read of the first ones is dropped";
    background_reads::waitAll();
    EXPECT_EQ(get(2, false), 20);
    EXPECT_EQ(get(2, false), 20);
    EXPECT_EQ(background_reads::startedSoFar(), started + 2);

    EXPECT_EQ(get(1, true), 10) << "a small first read happens in get";
    EXPECT_EQ(background_reads::startedSoFar(), started + 2);
    setValue(1, 11);
    EXPECT_EQ(get(1, false), 10) << "after a write the last value stays on show";
    background_reads::waitAll();
    EXPECT_EQ(get(1, false), 11);
}

// A background read that fails is not tried in the background again: the next read runs in
// get(), where its fault reaches the frame.
TEST_F(ReadModelTest, AFailedBackgroundFirstReadIsReadAgainInGet) {
    BackgroundReadModel<long long, long long> model;
    const auto get = [&] {
        return model.get(
            db(), 1,
            [this](Db& reader, long long k) {
                if (&reader != &db()) throw SqlError("background read failed");
                return valueOf(reader, k);
            },
            [](Db&, long long) { return false; });
    };
    EXPECT_EQ(get(), 0);
    background_reads::waitAll();
    const long long started = background_reads::startedSoFar();
    EXPECT_EQ(get(), 10);
    EXPECT_EQ(background_reads::startedSoFar(), started);
}

}  // namespace
