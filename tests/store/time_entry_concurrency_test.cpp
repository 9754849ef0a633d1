// The window and the bot start and stop a profile's timer at the same time: whatever the
// interleaving, the profile is left with one running entry at most, and each stop closes one.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "store/person_repository.h"
#include "store/time_entry_repository.h"
#include "support/temp_db.h"

namespace {

// Running entries are the rows whose end_time is the empty string.
class TimeEntryConcurrencyTest : public TempDbTest {
protected:
    long long openEntries(long long person) {
        return queryInt("SELECT COUNT(*) FROM time_entry WHERE end_time='' AND person_id=" + std::to_string(person));
    }
};

// Three threads with 150 starts each leave 450 rows in all. Each start closes the previous open
// entry, so only one entry may be open at any time.
TEST_F(TimeEntryConcurrencyTest, RacingStartsLeaveOneRunningEntry) {
    constexpr int kStartsPerThread = 150;
    const long long person = PersonRepository(db()).create("A").id;
    std::atomic<bool> sawTwo{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            TimeEntryRepository times(db());
            for (int i = 0; i < kStartsPerThread; ++i) {
                times.start(person, std::nullopt, "t");
                // The check runs under the store lock, so it sees only states between whole
                // starts. Any count other than 1 there would mean another thread saw two open
                // entries at once.
                auto lock = db().lock();
                if (openEntries(person) != 1) sawTwo = true;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(sawTwo.load());
    EXPECT_EQ(openEntries(person), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry"), 3 * kStartsPerThread);
}

// 200 open entries and 4 threads each stop until stop returns false. A total of exactly 200 means
// no entry was closed twice and none was missed.
TEST_F(TimeEntryConcurrencyTest, RacingStopsCloseEachEntryOnce) {
    constexpr int kOpen = 200;
    const long long person = PersonRepository(db()).create("A").id;
    for (int i = 0; i < kOpen; ++i)
        db().exec("INSERT INTO time_entry(person_id, date, start_time) VALUES(" + std::to_string(person) +
                  ", '2024-03-01', '09:00')");
    std::atomic<int> closed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            TimeEntryRepository times(db());
            // The threads close entries at 10:00, 11:00, 12:00 and 13:00.
            const std::string end = "1" + std::to_string(t) + ":00";
            while (times.stop(person, end)) ++closed;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(closed.load(), kOpen);
    EXPECT_EQ(openEntries(person), 0);
}

}  // namespace
