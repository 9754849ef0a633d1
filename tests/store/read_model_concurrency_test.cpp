// The background read model beside a writing thread: what the GUI thread is shown never goes
// back, and once the writes end the last of them is what it shows.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "store/read_model.h"
#include "support/eventually.h"
#include "support/temp_db.h"

namespace {

class ReadModelConcurrencyTest : public TempDbTest {
protected:
    ReadModelConcurrencyTest() { db().exec("CREATE TABLE counter(v INTEGER); INSERT INTO counter VALUES(0)"); }

    static long long counterOf(Db& db) {
        Statement st(db, "SELECT v FROM counter");
        return st.step() ? st.colInt(0) : -1;
    }
};

TEST_F(ReadModelConcurrencyTest, WhatIsShownNeverGoesBackAndEndsAtTheLastWrite) {
    constexpr long long kWrites = 300;
    const long long startedBefore = background_reads::startedSoFar();
    BackgroundReadModel<int, long long> model;
    std::atomic<long long> wakes{0};
    model.wakeWindow = [&wakes] { ++wakes; };
    const auto shown = [&] { return model.get(db(), 0, [](Db& reader, int) { return counterOf(reader); }); };

    // The first read happens in get; from here on every write is read in the background.
    EXPECT_EQ(shown(), 0);
    std::atomic<bool> written{false};
    std::thread writer([&] {
        for (long long v = 1; v <= kWrites; ++v) db().exec("UPDATE counter SET v=" + std::to_string(v));
        written = true;
    });
    long long last = 0;
    while (!written) {
        const long long now = shown();
        ASSERT_GE(now, last) << "a newer read was replaced by an older one";
        last = now;
    }
    writer.join();

    // Every read started so far ends; the one that saw the last write comes in with the next
    // get at the latest, or that get starts it.
    shown();
    background_reads::waitAll();
    shown();
    background_reads::waitAll();
    EXPECT_EQ(shown(), kWrites);
    // Each background read woke the resting window once it was ready.
    const long long started = background_reads::startedSoFar() - startedBefore;
    EXPECT_GT(started, 0);
    EXPECT_TRUE(testwait::eventually([&] { return wakes.load() == started; })) << wakes.load() << " of " << started;
}

TEST_F(ReadModelConcurrencyTest, AClosedModelDoesNotWaitForALongReadToEnd) {
    std::atomic<bool> reading{false};
    {
        BackgroundReadModel<int, long long> model;
        const auto read = [&reading](Db& reader, int) {
            reading = true;
            // Endless unless interrupted: counts without end.
            Statement st(reader, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n) SELECT max(i) FROM n");
            return st.step() ? st.colInt(0) : -1;
        };
        model.get(db(), 0, [](Db& reader, int) { return counterOf(reader); });  // the first read, here
        db().exec("UPDATE counter SET v=1");
        model.get(db(), 0, read);  // the long one, in the background
        while (!reading) std::this_thread::yield();
    }  // the close interrupts it: this returns at all only if it does
    SUCCEED();
}

// Inputs that change while their first reads run in the background beside a writer: a read of
// other inputs is stopped, never shown for these, and these end at the last write.
TEST_F(ReadModelConcurrencyTest, FirstReadsInTheBackgroundForChangingInputsEndAtTheLastWrite) {
    constexpr long long kWrites = 200;
    BackgroundReadModel<int, long long> model;
    const auto shown = [&](int inputs) {
        return model.get(
            db(), inputs, [](Db& reader, int plus) { return counterOf(reader) * 1000 + plus; },
            [](Db&, int) { return false; });
    };
    std::atomic<bool> written{false};
    std::thread writer([&] {
        for (long long v = 1; v <= kWrites; ++v) db().exec("UPDATE counter SET v=" + std::to_string(v));
        written = true;
    });
    for (int round = 0; !written; ++round) {
        const int inputs = round % 3;
        const long long now = shown(inputs);
        ASSERT_TRUE(now == 0 || now % 1000 == inputs) << "figures of other inputs: " << now;
    }
    writer.join();
    shown(2);
    background_reads::waitAll();
    shown(2);
    background_reads::waitAll();
    EXPECT_EQ(shown(2), kWrites * 1000 + 2);
}

}  // namespace
