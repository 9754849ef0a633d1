// Materialisation on two threads while a third creates, edits and postpones tasks, as the
// scheduler, the GUI and the bot do over the one connection.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "core/date.h"
#include "support/task_store_fixture.h"
#include "support/test_clock.h"

namespace {

class TaskConcurrencyTest : public TaskStoreTest {
protected:
    // Called from any of the three threads, so the list is guarded by the mutex.
    void fail(const std::string& what) {
        std::lock_guard<std::mutex> guard(failuresMutex_);
        failures_.push_back(what);
    }

    // Returns a copy taken under the lock, so the caller may read it without holding the mutex.
    std::vector<std::string> failures() {
        std::lock_guard<std::mutex> guard(failuresMutex_);
        return failures_;
    }

    // Runs the body, turning any exception into a recorded failure.
    template <typename Body>
    void guarded(const char* who, Body body) {
        try {
            body();
        } catch (const std::exception& e) {
            fail(std::string(who) + ": " + e.what());
        }
    }

    std::mutex failuresMutex_;
    std::vector<std::string> failures_;
};

// Every series gets these three checklist lines in this order; the final check compares each
// instance against them.
const std::vector<std::string> kLines = {"first", "second", "third"};

TEST_F(TaskConcurrencyTest, MaterialisingBesideEditsAndPostponesStaysConsistent) {
    // The fixed clock pins today, so the range runs from it to the last of the next 90 days.
    TestClock clock("2024-05-10 09:00");
    const std::string today = date::today();
    const std::string last = date::addDays(today, 90);
    std::atomic<bool> writerDone{false};
    std::atomic<int> passes{0};

    // Both materialisers loop until the writer is done, each pass counted so the writer can wait
    // on it.
    auto materialise = [&](const char* who) {
        guarded(who, [&] {
            while (!writerDone.load()) {
                materializer.ensureRange(person, today, last);
                ++passes;
            }
        });
    };

    auto write = [&] {
        guarded("writer", [&] {
            // The fixed seed repeats the writer's choices, though not how they interleave with the
            // other threads.
            std::mt19937 rng(7);
            auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
            std::vector<TaskSeries> made;
            for (int round = 0; round < 90; ++round) {
                // At least one materialisation between two rounds, so the work interleaves.
                for (const int seen = passes.load(); passes.load() == seen;) std::this_thread::yield();
                // Rounds divisible by 3 create until 25 series exist; later such rounds fall to
                // the postpone branch, and 30 such rounds out of 90 make sure the count of 25 is
                // reached.
                if (made.size() < 25 && round % 3 == 0) {
                    TaskSeries s = makeSeries(person, static_cast<RecurrenceKind>(pick(1, 5)));
                    s.title = "series " + std::to_string(round);
                    // The values 1..127 set at least one of seven weekday bits.
                    s.weekday_mask = static_cast<std::uint8_t>(pick(1, 127));
                    s.monthly_day = pick(1, 31);
                    // A series and its lines appear together, as the template service makes them.
                    Transaction tx(db());
                    s.id = tasks.createSeries(s);
                    for (const std::string& line : kLines) tasks.addCheckItem(s.id, 0, line);
                    tx.commit();
                    // Reading back by the returned id checks that the id names the row just made.
                    auto back = tasks.series(s.id);
                    if (!back || back->title != s.title)
                        fail("createSeries id " + std::to_string(s.id) + " reads another row");
                    made.push_back(s);
                } else if (!made.empty() && round % 3 == 1) {
                    TaskSeries& s = made[pick(0, static_cast<int>(made.size()) - 1)];
                    s.start_time = date::formatHHMM(pick(0, 23), pick(0, 59));
                    s.notes = "edited in round " + std::to_string(round);
                    tasks.applySeriesEditsToFuture(s);
                } else {
                    // A day of at most today+88 moved by 1 or 2 days stays within last.
                    const std::string day = date::addDays(today, pick(0, 88));
                    for (const TaskInstance& t : tasks.instancesForDate(person, day)) {
                        if (t.status != TaskStatus::pending) continue;
                        const std::string to = date::addDays(day, pick(1, 2));
                        long long target = tasks.postponeInstance(t.id, to);
                        auto moved = tasks.instance(target);
                        if (!moved || moved->series_id != t.series_id || moved->date != to) {
                            fail("postpone of " + std::to_string(t.id) + " returned " + std::to_string(target));
                        }
                        // At most one instance is postponed per round.
                        break;
                    }
                }
            }
        });
        // Set after guarded returns, so the materialisers stop even when the writer threw.
        writerDone.store(true);
    };

    std::thread a(materialise, "materializer 1");
    std::thread b(materialise, "materializer 2");
    std::thread c(write);
    c.join();
    a.join();
    b.join();
    // One last pass after every thread has stopped materialises whatever the final edits and
    // postpones left missing.
    materializer.ensureRange(person, today, last);

    // Failures recorded on the worker threads are reported here on the test's own thread.
    for (const std::string& f : failures()) ADD_FAILURE() << f;
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_series"), 25);
    EXPECT_GT(queryInt("SELECT COUNT(*) FROM task_instance WHERE status='postponed'"), 10);
    // No series may hold two instances on one day.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM (SELECT 1 FROM task_instance GROUP BY series_id, date HAVING COUNT(*)>1)"),
              0);
    std::map<std::string, int> wrongLists;
    int staleFields = 0;
    for (const TaskInstance& t : tasks.instancesForRange(person, today, date::addDays(last, 3))) {
        if (checkTitles(t.id) != kLines) ++wrongLists[t.date];
        // An untouched instance always carries its series' latest edit: no materialisation
        // may write fields it read before an edit that ran in between.
        auto s = tasks.series(t.series_id);
        // Only instances still pending and not yet notified must match their series' current start
        // time and notes; the rest are exempt.
        if (t.status == TaskStatus::pending && !t.notified && (t.start_time != s->start_time || t.notes != s->notes)) {
            ++staleFields;
        }
    }
    EXPECT_EQ(staleFields, 0);
    // The message is built only on failure, when the map is not empty, so begin() is valid.
    EXPECT_TRUE(wrongLists.empty()) << wrongLists.size() << " dates hold an instance with a wrong checklist, first "
                                    << wrongLists.begin()->first;
}

}  // namespace
