/*
 * Tests TimeEntryRepository: starting and stopping a profile's timer, splitting a timer that
 * crosses midnight into one entry per date, summing minutes per date, listing entries, and what
 * deleting an instance or a profile does to entries. The fixture creates two profiles and a
 * TestClock that sets what date::now reads, so start and stop stamp times each test chooses.
 * insertEntry writes rows directly to reach states that start and stop never leave, such as
 * several open entries or malformed times. A last section counts SQLite virtual-machine steps to
 * show that running() does not visit closed entries.
 */
#include "store/time_entry_repository.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "store/db.h"
#include "store/person_repository.h"
#include "support/task_rows_sql.h"
#include "support/temp_db.h"
#include "support/test_clock.h"

namespace {

using Ids = std::vector<long long>;

class TimeEntryRepositoryTest : public TempDbTest {
protected:
    PersonRepository people{db()};
    TimeEntryRepository times{db()};
    // start takes its date and HH:MM from this clock, as the first test checks.
    TestClock clock{"2024-03-01 09:00"};
    // This depends on people being declared above it, since members initialise in declaration
    // order.
    long long anna = people.create("Anna").id;
    long long boris = people.create("Boris").id;

    // An entry written as it stands, for the cases that start and stop never leave.
    long long insertEntry(long long person, const std::string& date, const std::string& start,
                          const std::string& end) {
        // RETURNING yields the new id from the same statement, read from column 0 after its single
        // step.
        Statement st(db(),
                     "INSERT INTO time_entry(person_id, date, start_time, end_time) VALUES(?,?,?,?) RETURNING id");
        st.bind(1, person);
        st.bind(2, date);
        st.bind(3, start);
        st.bind(4, end);
        st.step();
        return st.colInt(0);
    }
    static Ids idsOf(const std::vector<TimeEntry>& entries) {
        Ids ids;
        for (const auto& e : entries) ids.push_back(e.id);
        return ids;
    }
};

// The entry is dated 2024-03-01 and starts at 09:00 from the clock, with the note stored as given.
TEST_F(TimeEntryRepositoryTest, StartOpensAnEntryNowWithTheInstanceOrNone) {
    const long long instance = insertTaskRow(db(), anna, "2024-03-01");
    times.start(anna, instance, "Отчёт");
    auto running = times.running(anna);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->person_id, anna);
    EXPECT_EQ(running->task_instance_id, instance);
    EXPECT_EQ(running->date, "2024-03-01");
    EXPECT_EQ(running->start_time, "09:00");
    EXPECT_EQ(running->end_time, "");
    EXPECT_EQ(running->note, "Отчёт");

    clock.set("2024-03-01 09:05");
    times.start(boris, std::nullopt, "");
    EXPECT_FALSE(times.running(boris)->task_instance_id);
    // A start without an instance stores NULL, not 0.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry WHERE task_instance_id IS NULL"), 1);
}

TEST_F(TimeEntryRepositoryTest, StartClosesOnlyThisProfilesOpenEntriesAtTheSameMinute) {
    const long long yesterday = insertEntry(anna, "2024-02-29", "22:00", "");
    const long long today = insertEntry(anna, "2024-03-01", "08:00", "");
    const long long other = insertEntry(boris, "2024-03-01", "08:30", "");
    // The seconds are dropped, so every time written below is 10:30.
    clock.set("2024-03-01 10:30:59");
    times.start(anna, std::nullopt, "next");

    const auto anna1 = times.forDate(anna, "2024-03-01");
    ASSERT_EQ(anna1.size(), 3u);
    // Yesterday's timer: closed at the end of its date, its part of today an entry of its own.
    EXPECT_EQ(anna1[0].start_time, "00:00");
    EXPECT_EQ(anna1[0].end_time, "10:30");
    EXPECT_EQ(anna1[1].id, today);
    EXPECT_EQ(anna1[1].end_time, "10:30");
    EXPECT_EQ(anna1[2].start_time, "10:30");
    const auto earlier = times.forDate(anna, "2024-02-29");
    EXPECT_EQ(earlier[0].id, yesterday);
    EXPECT_EQ(earlier[0].end_time, "24:00");
    // Boris's open entry is left alone.
    EXPECT_EQ(times.running(boris)->id, other);
    EXPECT_EQ(times.running(anna)->id, anna1[2].id);
}

TEST_F(TimeEntryRepositoryTest, StopClosesOnlyTheNewestOpenEntry) {
    const long long older = insertEntry(anna, "2024-03-01", "07:00", "");
    const long long newer = insertEntry(anna, "2024-03-01", "08:00", "");
    insertEntry(boris, "2024-03-01", "08:00", "");
    // Of the two open entries, running gives the one that started later.
    EXPECT_EQ(times.running(anna)->id, newer);

    EXPECT_TRUE(times.stop(anna, "11:15"));
    EXPECT_EQ(times.forDate(anna, "2024-03-01")[1].end_time, "11:15");
    EXPECT_EQ(times.running(anna)->id, older);
    EXPECT_TRUE(times.stop(anna, "not a time"));  // stored as given
    EXPECT_EQ(times.forDate(anna, "2024-03-01")[0].end_time, "not a time");

    // With nothing open, stop returns false and writes no end time, while Boris's timer keeps
    // running.
    EXPECT_FALSE(times.stop(anna, "12:00"));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry WHERE end_time='12:00'"), 0);
    EXPECT_FALSE(times.running(anna));
    EXPECT_TRUE(times.running(boris));
}

// A timer that runs past midnight counts on each date the minutes worked on it, whether it is
// stopped or closed by the next start.
TEST_F(TimeEntryRepositoryTest, ATimerOverMidnightsIsSplitPerDate) {
    // Each case ends a timer started at 2024-02-29 22:00 either by stop or by a new start. For
    // 2024-03-03 07:05 the minutes are 120, 1440, 1440 and 7*60+5=425. Stopping exactly at
    // midnight leaves no 2024-03-01 entry, so that date gives 0.
    struct Case {
        const char* stoppedAt;
        std::vector<std::string> entries;  // "date start-end" in date order
        std::vector<int> minutes;          // per date from the start date
    };
    const Case cases[] = {
        {"2024-03-01 01:30", {"2024-02-29 22:00-24:00", "2024-03-01 00:00-01:30"}, {120, 90}},
        {"2024-03-03 07:05",
         {"2024-02-29 22:00-24:00", "2024-03-01 00:00-24:00", "2024-03-02 00:00-24:00", "2024-03-03 00:00-07:05"},
         {120, 1440, 1440, 425}},
        {"2024-03-01 00:00", {"2024-02-29 22:00-24:00"}, {120, 0}},  // stopped at midnight exactly
        {"2024-02-29 23:10", {"2024-02-29 22:00-23:10"}, {70}},      // the same date: one entry
    };
    for (bool byStart : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.stoppedAt) + (byStart ? " by start" : " by stop"));
            // Each case starts from no entries and a new instance, so rows from earlier cases
            // cannot mix in.
            db().exec("DELETE FROM time_entry");
            const long long instance = insertTaskRow(db(), anna, "2024-02-29");
            clock.set("2024-02-29 22:00");
            times.start(anna, instance, "late work");
            clock.set(c.stoppedAt);
            if (byStart)
                times.start(anna, std::nullopt, "next");
            else
                EXPECT_TRUE(times.stop(anna, date::nowHHMM()));

            std::vector<std::string> entries;
            for (const TimeEntry& e : times.forRange(anna, "2024-02-29", "2024-03-31")) {
                if (e.end_time.empty()) continue;  // the next timer
                entries.push_back(e.date + " " + e.start_time + "-" + e.end_time);
                EXPECT_EQ(e.task_instance_id, instance);
                EXPECT_EQ(e.note, "late work");
            }
            EXPECT_EQ(entries, c.entries);
            for (size_t i = 0; i < c.minutes.size(); ++i)
                EXPECT_EQ(times.minutesForDate(anna, date::addDays("2024-02-29", static_cast<int>(i))), c.minutes[i]);
            // Only the case ended by a new start leaves a timer running.
            EXPECT_EQ(times.running(anna).has_value(), byStart);
        }
    }
}

// The actions stop a timer at the moment they read; the clock may pass midnight before the store
// writes, and the entry still closes on the date of that moment.
TEST_F(TimeEntryRepositoryTest, AStopAtOneReadingKeepsItsDateWhenMidnightPassesMeanwhile) {
    clock.set("2024-02-29 22:00");
    times.start(anna, std::nullopt, "late work");
    clock.set("2024-02-29 23:59");
    const date::LocalTime decided = date::now();  // an action decides at 23:59 …
    clock.set("2024-03-01 00:00");  // … and the write comes after midnight
    // This overload takes the decided moment, so the entry closes at 23:59 on 2024-02-29 and no
    // 2024-03-01 part is made.
    EXPECT_TRUE(times.stop(anna, decided));
    const std::vector<TimeEntry> entries = times.forRange(anna, "2024-02-29", "2024-03-31");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].date + " " + entries[0].start_time + "-" + entries[0].end_time, "2024-02-29 22:00-23:59");
    EXPECT_EQ(times.minutesForDate(anna, "2024-03-01"), 0);
}

TEST_F(TimeEntryRepositoryTest, MinutesCountClosedEntriesWithValidForwardTimes) {
    struct Case {
        const char* start;
        const char* end;
        int minutes;
    };
    // Worked: "12:60" is invalid and reads as 00:00, so it runs to 13:00 for 780. "9:05" lacks a
    // leading zero and gives 600. As an end, "9:05" reads 00:00, which is before 10:00, so the
    // result is 0. An empty start gives 45, and "1O:30" with a letter gives 0.
    const Case cases[] = {
        {"09:00", "10:30", 90},  {"00:00", "23:59", 1439}, {"12:30", "12:30", 0},
        {"23:00", "01:00", 0},   // closed after midnight
        {"09:00", "", 0},        // still running
        {"25:00", "00:30", 30},  // an invalid time counts as 00:00
        {"22:00", "24:00", 120}, // closed at the end of its date
        {"12:60", "13:00", 780}, {"9:05", "10:00", 600}, {"10:00", "9:05", 0},
        {"", "00:45", 45},       {"10:00", "1O:30", 0},
    };
    for (const Case& c : cases) {
        insertEntry(anna, "2024-03-02", c.start, c.end);
        EXPECT_EQ(times.minutesForDate(anna, "2024-03-02"), c.minutes) << c.start << "-" << c.end;
        db().exec("DELETE FROM time_entry");
    }
}

TEST_F(TimeEntryRepositoryTest, MinutesOfADaySumItsEntriesOnly) {
    insertEntry(anna, "2024-03-02", "09:00", "10:30");
    insertEntry(anna, "2024-03-02", "13:00", "13:45");
    insertEntry(anna, "2024-03-02", "14:00", "");
    insertEntry(anna, "2024-03-02", "23:00", "01:00");
    insertEntry(anna, "2024-03-03", "09:00", "10:00");
    insertEntry(boris, "2024-03-02", "09:00", "10:00");
    // 90+45=135: the running entry, the one closed after midnight, the other date and Boris are
    // all left out.
    EXPECT_EQ(times.minutesForDate(anna, "2024-03-02"), 135);
    EXPECT_EQ(times.minutesForDate(anna, "2024-03-04"), 0);
}

TEST_F(TimeEntryRepositoryTest, ListsOrderByDateStartTimeThenIdAndIncludeBothEnds) {
    const long long b = insertEntry(anna, "2024-03-01", "10:00", "11:00");
    const long long a = insertEntry(anna, "2024-03-01", "09:00", "09:30");
    const long long c = insertEntry(anna, "2024-03-01", "10:00", "10:05");
    const long long d = insertEntry(anna, "2024-03-03", "08:00", "");
    insertEntry(anna, "2024-03-04", "08:00", "");
    insertEntry(boris, "2024-03-02", "08:00", "");
    // b and c share 10:00, and b comes first by its lower id.
    EXPECT_EQ(idsOf(times.forDate(anna, "2024-03-01")), (Ids{a, b, c}));
    EXPECT_EQ(idsOf(times.forRange(anna, "2024-03-01", "2024-03-01")), (Ids{a, b, c}));
    EXPECT_EQ(idsOf(times.forRange(anna, "2024-03-01", "2024-03-03")), (Ids{a, b, c, d}));
    // A range whose start is after its end gives nothing. The 2024-03-04 entry and Boris's entry
    // are never included.
    EXPECT_TRUE(times.forRange(anna, "2024-03-02", "2024-03-01").empty());
}

TEST_F(TimeEntryRepositoryTest, EntriesOutliveTheirInstanceButNotTheirProfile) {
    const long long instance = insertTaskRow(db(), anna, "2024-03-01");
    times.start(anna, instance, "t");
    times.start(boris, instance, "t");
    db().exec("DELETE FROM task_instance WHERE id=" + std::to_string(instance));
    // The deleted instance leaves Anna's entry in place with no instance, while removing Boris
    // removes his entries.
    EXPECT_FALSE(times.running(anna)->task_instance_id);
    people.remove(boris);
    EXPECT_FALSE(times.running(boris));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry"), 1);
    times.remove(times.running(anna)->id);
    // Removing an unknown id does not throw.
    times.remove(12345);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM time_entry"), 0);
}

}  // namespace

namespace {

// The engine's steps of the statements run while `act` runs (SQLITE_STMTSTATUS_VM_STEP).
long long vmStepsOf(Db& db, const std::function<void()>& act) {
    long long steps = 0;
    // The lambda captures nothing, so it converts to the plain function pointer sqlite3_trace_v2
    // needs. A reset flag of 1 reads and zeroes each statement's counter, so a statement run again
    // is not counted twice.
    const auto onProfile = [](unsigned, void* total, void* stmt, void*) {
        *static_cast<long long*>(total) +=
            sqlite3_stmt_status(static_cast<sqlite3_stmt*>(stmt), SQLITE_STMTSTATUS_VM_STEP, 1);
        return 0;
    };
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_PROFILE, onProfile, &steps);
    act();
    // Tracing is switched off before steps goes out of scope, so later statements add nothing to
    // it.
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    return steps;
}

TEST_F(TimeEntryRepositoryTest, TheRunningEntryCostsTheSameWhateverTheNumberOfEntries) {
    // The old open entry makes running choose the newest open one, not merely the first it finds.
    insertEntry(anna, "2024-02-01", "08:00", "");  // an old one left open, then newer ones
    const long long open = insertEntry(anna, "2024-03-01", "09:00", "");
    const long long few = vmStepsOf(db(), [&] { EXPECT_EQ(times.running(anna)->id, open); });

    // The 3000 closed rows, split between Anna and Boris, are inserted in a single transaction.
    Transaction tx(db());
    for (int i = 0; i < 3000; ++i) insertEntry(i % 2 ? anna : boris, "2024-01-15", "10:00", "11:00");
    tx.commit();
    const long long many = vmStepsOf(db(), [&] { EXPECT_EQ(times.running(anna)->id, open); });
    EXPECT_EQ(many, few) << "the closed entries are never visited";
    // Boris has only closed entries, so nothing is running for him.
    EXPECT_FALSE(times.running(boris).has_value());
}

}  // namespace
