/*
 * Tests Materializer, which writes task_instance rows for a profile's active task series over a
 * date range. A table of rule cases pins the days each recurrence kind falls on. At the end, an
 * oracle built on the std::chrono calendar checks about three hundred random series against what
 * was written. Between those, tests pin the guards and behaviours: ranges that are reversed or
 * malformed are rejected, a call is capped at 401 days, and work is split into steps of
 * kDatesPerStep resumed through a cursor until kDone. A stop flag ends a range after the current
 * step. Repeated calls neither rewrite nor recreate instances, and new instances copy the series
 * checklist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <utility>

#include "core/date.h"
#include "support/task_store_fixture.h"

namespace {

using Dates = std::vector<std::string>;

class MaterializerTest : public TaskStoreTest {};

// One row of the rule table: the series fields under test, the range materialised, and the exact
// dates expected; an empty string means no bound.
struct RuleCase {
    const char* name;
    RecurrenceKind kind;
    std::uint8_t mask;
    int monthlyDay;
    const char* validFrom;
    const char* validUntil;
    const char* from;
    const char* to;
    Dates expected;
};

// Bit 0 is Monday through bit 6 Sunday, the same numbering the oracle's wd uses.
constexpr std::uint8_t kMon = 1 << 0, kWed = 1 << 2, kSun = 1 << 6;

TEST_F(MaterializerTest, EveryRuleFallsOnItsDays) {
    using K = RecurrenceKind;
    // Monthly days clamp into the month: 31 gives 2024-02-29 and 2023-02-28, and 29 gives
    // 2100-02-28 because 2100 is not a leap year while 2000 is. A once series uses only
    // valid_from, yet a malformed valid_until still stops it.
    const RuleCase cases[] = {
        {"once on valid_from, valid_until ignored", K::once, 0, 1, "2024-03-05", "2024-03-01", "2024-03-01",
         "2024-03-31", {"2024-03-05"}},
        {"once without valid_from", K::once, 0, 1, "", "", "2024-03-01", "2024-03-31", {}},
        {"once outside the range", K::once, 0, 1, "2024-04-01", "", "2024-03-01", "2024-03-31", {}},
        {"once on the last day", K::once, 0, 1, "2024-03-31", "", "2024-03-01", "2024-03-31", {"2024-03-31"}},
        {"daily within its validity", K::daily, 0, 1, "2024-03-03", "2024-03-05", "2024-03-01", "2024-03-10",
         {"2024-03-03", "2024-03-04", "2024-03-05"}},
        {"daily ended before the range", K::daily, 0, 1, "", "2024-02-29", "2024-03-01", "2024-03-10", {}},
        {"daily over one day", K::daily, 0, 1, "", "", "2024-02-29", "2024-02-29", {"2024-02-29"}},
        {"weekdays skip the weekend", K::weekdays, 0, 1, "", "", "2024-03-01", "2024-03-05",
         {"2024-03-01", "2024-03-04", "2024-03-05"}},
        {"weekly Monday and Sunday over a fortnight", K::weekly, kMon | kSun, 1, "", "", "2024-03-04", "2024-03-17",
         {"2024-03-04", "2024-03-10", "2024-03-11", "2024-03-17"}},
        {"weekly mask 0 takes valid_from's weekday", K::weekly, 0, 1, "2024-03-06", "", "2024-03-01", "2024-03-20",
         {"2024-03-06", "2024-03-13", "2024-03-20"}},
        {"weekly mask 0 without valid_from", K::weekly, 0, 1, "", "", "2024-03-01", "2024-03-20", {}},
        {"custom mask 0 never", K::custom, 0, 1, "2024-03-06", "", "2024-03-01", "2024-03-20", {}},
        {"custom Wednesdays", K::custom, kWed, 1, "", "2024-03-13", "2024-03-01", "2024-03-20",
         {"2024-03-06", "2024-03-13"}},
        {"monthly 31 in a leap year", K::monthly, 0, 31, "", "", "2024-01-01", "2024-04-30",
         {"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30"}},
        {"monthly 31 in a common year", K::monthly, 0, 31, "", "", "2023-01-15", "2023-03-15",
         {"2023-01-31", "2023-02-28"}},
        {"monthly 29 in 2100", K::monthly, 0, 29, "", "", "2100-01-01", "2100-03-31",
         {"2100-01-29", "2100-02-28", "2100-03-29"}},
        {"monthly 29 in 2000", K::monthly, 0, 29, "", "", "2000-02-01", "2000-03-01", {"2000-02-29"}},
        {"monthly 0 is the 1st", K::monthly, 0, 0, "", "", "2024-01-01", "2024-03-31",
         {"2024-01-01", "2024-02-01", "2024-03-01"}},
        {"monthly negative is the 1st", K::monthly, 0, -7, "", "", "2024-01-02", "2024-03-01",
         {"2024-02-01", "2024-03-01"}},
        {"monthly 40 is the last day", K::monthly, 0, 40, "", "", "2024-02-01", "2024-03-31",
         {"2024-02-29", "2024-03-31"}},
        {"monthly respects valid_from", K::monthly, 0, 15, "2024-02-16", "", "2024-01-01", "2024-03-31",
         {"2024-03-15"}},
        {"malformed valid_from", K::daily, 0, 1, "2024-02-30", "", "2024-03-01", "2024-03-03", {}},
        {"valid_from without leading zero", K::daily, 0, 1, "2024-3-01", "", "2024-03-01", "2024-03-03", {}},
        {"malformed valid_until", K::daily, 0, 1, "", "2024/03/02", "2024-03-01", "2024-03-03", {}},
        {"once with a malformed valid_until", K::once, 0, 1, "2024-03-02", "soon", "2024-03-01", "2024-03-03", {}},
    };
    // Each case deletes its series afterwards, so the next case's dates are not mixed with earlier
    // instances.
    for (const RuleCase& c : cases) {
        TaskSeries s = makeSeries(person, c.kind, c.validFrom, c.validUntil);
        s.weekday_mask = c.mask;
        s.monthly_day = c.monthlyDay;
        s = create(s);
        materializer.ensureRange(person, c.from, c.to);
        EXPECT_EQ(datesOf(s.id), c.expected) << c.name;
        tasks.deleteSeries(s.id);
    }
}

TEST_F(MaterializerTest, InvalidOrReversedRangesDoNothing) {
    create(makeSeries(person, RecurrenceKind::daily));
    // Rejected here: a reversed range, an impossible date, a missing leading zero, an empty bound,
    // and a trailing space.
    const std::pair<const char*, const char*> ranges[] = {
        {"2024-03-10", "2024-03-01"}, {"2024-02-30", "2024-03-05"}, {"2024-03-01", "2024-3-05"},
        {"", "2024-03-05"},           {"2024-03-01", ""},           {"2024-03-01 ", "2024-03-05"},
    };
    for (const auto& [from, to] : ranges) materializer.ensureRange(person, from, to);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_instance"), 0);
}

TEST_F(MaterializerTest, OneCallCoversAtMost401Days) {
    TaskSeries daily = create(makeSeries(person, RecurrenceKind::daily));
    TaskSeries onLastDay = create(makeSeries(person, RecurrenceKind::once, "2025-02-04"));
    TaskSeries beyond = create(makeSeries(person, RecurrenceKind::once, "2025-02-05"));

    // 2024 has 366 days, so 2024-01-01 plus 400 days is 2025-02-04: 401 dates inclusive, and a
    // once series on 2025-02-05 is not reached.
    materializer.ensureRange(person, "2024-01-01", date::addDays("2024-01-01", 999));
    Dates dates = datesOf(daily.id);
    ASSERT_EQ(dates.size(), 401u);
    EXPECT_EQ(dates.front(), "2024-01-01");
    EXPECT_EQ(dates.back(), "2025-02-04");
    EXPECT_EQ(datesOf(onLastDay.id), Dates{"2025-02-04"});
    EXPECT_TRUE(datesOf(beyond.id).empty());
}

TEST_F(MaterializerTest, RepeatedCallsAddNothingAndKeepWhatChanged) {
    TaskSeries s = create(makeSeries(person, RecurrenceKind::daily));
    materializer.ensureRange(person, "2024-03-01", "2024-03-31");
    const long long count = queryInt("SELECT COUNT(*) FROM task_instance");
    long long done = tasks.instancesForDate(person, "2024-03-10").at(0).id;
    tasks.completeInstance(done, 100, true, "gui", "2024-03-10 12:00");
    s.title = "renamed";
    tasks.updateSeries(s);

    materializer.ensureRange(person, "2024-03-01", "2024-03-31");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_instance"), count);
    // The completed status survives, and the instance keeps the title it was made with rather than
    // the series' new title.
    EXPECT_EQ(tasks.instance(done)->status, TaskStatus::done);
    EXPECT_EQ(tasks.instance(done)->title, "task");
}

TEST_F(MaterializerTest, ADeletedInstanceStaysDeletedWhateverTheSeriesBecomes) {
    TaskSeries s = create(makeSeries(person, RecurrenceKind::daily));
    materializer.ensureRange(person, "2024-03-01", "2024-03-03");
    long long gone = tasks.instancesForDate(person, "2024-03-02").at(0).id;
    // A skipped and then deleted instance must not come back, even though the series changed
    // afterwards.
    tasks.setSkipped(gone);
    tasks.deleteInstance(gone);
    s.title = "fresh";
    tasks.updateSeries(s);

    materializer.ensureRange(person, "2024-03-01", "2024-03-03");
    EXPECT_TRUE(tasks.instancesForDate(person, "2024-03-02").empty());
    EXPECT_EQ(datesOf(s.id), (std::vector<std::string>{"2024-03-01", "2024-03-03"}));
    // Another series on that date is made as ever.
    const TaskSeries other = create(makeSeries(person, RecurrenceKind::daily));
    materializer.ensureRange(person, "2024-03-01", "2024-03-03");
    EXPECT_EQ(datesOf(other.id), (std::vector<std::string>{"2024-03-01", "2024-03-02", "2024-03-03"}));
}

TEST_F(MaterializerTest, InactiveAndOtherProfilesSeriesAreLeftAlone) {
    // The other profile's series, and the inactive series, get no instances.
    long long other = insertPerson(db(), "B");
    TaskSeries inactive = makeSeries(person, RecurrenceKind::daily);
    inactive.active = false;
    inactive = create(inactive);
    TaskSeries theirs = create(makeSeries(other, RecurrenceKind::daily));
    TaskSeries mine = create(makeSeries(person, RecurrenceKind::daily));

    materializer.ensureRange(person, "2024-03-01", "2024-03-07");
    EXPECT_TRUE(datesOf(inactive.id).empty());
    EXPECT_TRUE(datesOf(theirs.id).empty());
    EXPECT_EQ(datesOf(mine.id).size(), 7u);
}

TEST_F(MaterializerTest, ABadSeriesDoesNotStopTheOthers) {
    // 2024-02-31 is not a real date and "x" is no date at all; the bad series is skipped without
    // an exception.
    TaskSeries bad = create(makeSeries(person, RecurrenceKind::daily, "2024-02-31", "x"));
    TaskSeries good = create(makeSeries(person, RecurrenceKind::weekdays));
    EXPECT_NO_THROW(materializer.ensureRange(person, "2024-03-04", "2024-03-10"));
    EXPECT_TRUE(datesOf(bad.id).empty());
    EXPECT_EQ(datesOf(good.id).size(), 5u);
}

TEST_F(MaterializerTest, NewInstancesGetTheSeriesChecklist) {
    TaskSeries s = create(makeSeries(person, RecurrenceKind::daily));
    // The 03-01 instance exists before the checklist has lines; the later calls give it the lines
    // too, and the second call adds no duplicates.
    materializer.ensureRange(person, "2024-03-01", "2024-03-01");  // made before the lines exist
    tasks.addCheckItem(s.id, 0, "one");
    tasks.addCheckItem(s.id, 0, "two");
    materializer.ensureRange(person, "2024-03-01", "2024-03-03");
    materializer.ensureRange(person, "2024-03-01", "2024-03-03");
    for (const TaskInstance& t : tasks.instancesForRange(person, "2024-03-01", "2024-03-03")) {
        EXPECT_EQ(checkTitles(t.id), (Dates{"one", "two"})) << t.date;
    }
}

TEST_F(MaterializerTest, InstanceIdsFollowSeriesThenDateOrder) {
    TaskSeries late = makeSeries(person, RecurrenceKind::daily);
    late.start_time = "10:00";
    late = create(late);
    TaskSeries early = makeSeries(person, RecurrenceKind::daily);
    early.start_time = "08:00";
    early = create(early);
    materializer.ensureRange(person, "2024-03-01", "2024-03-02");
    // The early series was created second, yet its instances take the lower ids, because 08:00
    // sorts before 10:00, and within each series the dates ascend.
    Statement st(db(), "SELECT series_id, date FROM task_instance ORDER BY id");
    std::vector<std::pair<long long, std::string>> rows;
    while (st.step()) rows.emplace_back(st.colInt(0), st.colText(1));
    const std::vector<std::pair<long long, std::string>> expected = {
        {early.id, "2024-03-01"}, {early.id, "2024-03-02"}, {late.id, "2024-03-01"}, {late.id, "2024-03-02"}};
    EXPECT_EQ(rows, expected);
}

TEST_F(MaterializerTest, ALargeProfileIsMadeInBoundedStepsThatAddUpToTheWholeRange) {
    // Enough daily series over 30 days for three steps and a bit; a quarter with lines.
    constexpr int kDays = 30;
    // The series give seriesCount * 30 = 3 * kDatesPerStep + 150 dates, more than three full
    // steps, so a fourth step is needed.
    const int seriesCount = 3 * Materializer::kDatesPerStep / kDays + 5;
    std::vector<long long> withLines;
    for (int i = 0; i < seriesCount; ++i) {
        const TaskSeries s = create(makeSeries(person, RecurrenceKind::daily));
        if (i % 4 == 0) {
            tasks.addCheckItem(s.id, 0, "line");
            withLines.push_back(s.id);
        }
    }
    const std::string from = "2024-03-01", to = date::addDays(from, kDays - 1);
    long long made = 0;
    int steps = 0;
    // The cursor starts at 0, and each step returns where the next one resumes, until it returns
    // kDone.
    for (long long after = 0; after != Materializer::kDone; ++steps) {
        after = materializer.step(person, from, to, after);
        const long long total = queryInt("SELECT COUNT(*) FROM task_instance");
        // A step may go over kDatesPerStep by at most one series' 30 dates.
        EXPECT_LE(total - made, Materializer::kDatesPerStep + kDays) << "step " << steps;
        made = total;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(made, static_cast<long long>(seriesCount) * kDays);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_checkitem WHERE instance_id IS NOT NULL"),
              static_cast<long long>(withLines.size()) * kDays);
    materializer.ensureRange(person, from, to);  // the whole range again adds nothing
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_instance"), made);
}

TEST_F(MaterializerTest, AStopAskedForEndsTheRangeAfterTheCurrentStep) {
    // 2 * kDatesPerStep / 10 series over 10 days make 2 * kDatesPerStep dates. With the stop set
    // beforehand, one step still runs and the call returns false.
    for (int i = 0; i < 2 * Materializer::kDatesPerStep / 10; ++i) create(makeSeries(person, RecurrenceKind::daily));
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(materializer.ensureRange(person, "2024-03-01", "2024-03-10", &stop));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_instance"), Materializer::kDatesPerStep);
    const std::atomic<bool> go{false};
    // With the flag clear, the rest is made and the call reports the range complete.
    EXPECT_TRUE(materializer.ensureRange(person, "2024-03-01", "2024-03-10", &go));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_instance"), 2 * Materializer::kDatesPerStep);
}

// --- An independent oracle: std::chrono's calendar, one day at a time -------------------

using std::chrono::sys_days;

// Accepts only YYYY-MM-DD with every position a digit and a real calendar day; "2024-3-01" fails
// on length and 2023-02-29 fails ymd.ok().
std::optional<sys_days> parseDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    const std::chrono::year_month_day ymd{std::chrono::year{std::stoi(text.substr(0, 4))},
                                          std::chrono::month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
                                          std::chrono::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
    if (!ymd.ok()) return std::nullopt;
    return sys_days{ymd};
}

// Zero-pads month and day, so its output parses back through parseDate.
std::string formatDay(sys_days d) {
    const std::chrono::year_month_day ymd{d};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

// Mirrors the rules the table pins: a malformed bound means never, a once series falls only on
// valid_from, and any other kind is limited by its inclusive bounds.
bool oracleOccurs(const TaskSeries& s, sys_days d) {
    const auto from = parseDate(s.valid_from);
    const auto until = parseDate(s.valid_until);
    if ((!s.valid_from.empty() && !from) || (!s.valid_until.empty() && !until)) return false;
    if (s.recurrence == RecurrenceKind::once) return from && *from == d;
    if ((from && d < *from) || (until && d > *until)) return false;
    // iso_encoding gives Monday 1 through Sunday 7, so subtracting 1 gives the mask's bit index.
    const unsigned wd = std::chrono::weekday{d}.iso_encoding() - 1;  // 0 Monday
    const bool inMask = (s.weekday_mask >> wd) & 1u;
    const std::chrono::year_month_day ymd{d};
    switch (s.recurrence) {
        case RecurrenceKind::daily: return true;
        case RecurrenceKind::weekdays: return wd < 5;
        case RecurrenceKind::weekly:
            return s.weekday_mask ? inMask : from && std::chrono::weekday{*from} == std::chrono::weekday{d};
        case RecurrenceKind::custom: return inMask;
        case RecurrenceKind::monthly: {
            const unsigned last = static_cast<unsigned>(
                std::chrono::year_month_day_last{ymd.year() / ymd.month() / std::chrono::last}.day());
            // Clamping maps -7 and 0 to the 1st, and 40 in February 2024 to the 29th.
            const unsigned wanted = static_cast<unsigned>(std::clamp<int>(s.monthly_day, 1, static_cast<int>(last)));
            return static_cast<unsigned>(ymd.day()) == wanted;
        }
        default: return false;
    }
}

TEST_F(MaterializerTest, AgreesWithACalendarOracleForRandomSeries) {
    const sys_days first = *parseDate("2023-09-01");
    const sys_days last = *parseDate("2025-08-31");  // two years around 2024-02-29
    // A fixed seed makes every run use the same series and chunks.
    std::mt19937 rng(20240229);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* malformed[] = {"2024-02-30", "2023-02-29", "2024-13-01", "2024-1-01", "24-01-01", "2024-01-0x"};
    // Eight rolls in twenty leave the bound empty, one takes a malformed date, and the rest pick a
    // day from 60 before first to 790 after it.
    auto boundText = [&]() -> std::string {
        const int roll = pick(0, 19);
        if (roll < 8) return "";
        if (roll == 8) return malformed[pick(0, 5)];
        return formatDay(first + std::chrono::days{pick(-60, 790)});
    };

    long long other = insertPerson(db(), "B");
    std::vector<TaskSeries> series;
    for (int i = 0; i < 300; ++i) {
        // Every tenth series belongs to the other profile and must stay unmaterialised.
        TaskSeries s = makeSeries(i % 10 == 9 ? other : person, static_cast<RecurrenceKind>(pick(0, 5)));
        s.valid_from = boundText();
        s.valid_until = boundText();
        // One time in five the mask is 0, which covers weekly's fallback to valid_from's weekday.
        s.weekday_mask = static_cast<std::uint8_t>(pick(0, 4) == 0 ? 0 : pick(1, 255));
        s.monthly_day = pick(-2, 33);
        s.active = pick(0, 9) != 0;
        s.start_time = pick(0, 1) ? "" : date::formatHHMM(pick(0, 23), pick(0, 59));
        series.push_back(create(s));
    }

    // Chunks of random length (some above the 401-day cap, whose rest the next chunk covers).
    for (sys_days cur = first; cur <= last;) {
        const sys_days end = std::min(last, cur + std::chrono::days{pick(0, 500)});
        materializer.ensureRange(person, formatDay(cur), formatDay(end));
        // A call covers at most kMaxDaysAfterFrom days past cur, so the next chunk starts the day
        // after whichever came first, the chunk's end or that cap.
        cur = std::min(end, cur + std::chrono::days{Materializer::kMaxDaysAfterFrom}) + std::chrono::days{1};
    }
    // An overlapping call over days already made adds nothing.
    materializer.ensureRange(person, formatDay(first + std::chrono::days{100}),
                             formatDay(first + std::chrono::days{300}));

    std::set<std::pair<long long, std::string>> expected;
    for (const TaskSeries& s : series) {
        // Only the profile's active series are expected; the other profile's series and the
        // inactive ones should have no rows.
        if (s.person_id != person || !s.active) continue;
        for (sys_days d = first; d <= last; d += std::chrono::days{1}) {
            if (oracleOccurs(s, d)) expected.emplace(s.id, formatDay(d));
        }
    }
    std::set<std::pair<long long, std::string>> actual;
    Statement st(db(), "SELECT series_id, date FROM task_instance");
    while (st.step()) actual.emplace(st.colInt(0), st.colText(1));

    // Guards that the random data gave enough occurrences for the comparison to mean something.
    ASSERT_GT(expected.size(), 10000u);
    std::vector<std::pair<long long, std::string>> missing, extra;
    // Both sets are sorted, so the two set_difference calls yield the dates the oracle wants but
    // are missing, and the dates written that it does not want.
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(missing));
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: series " << missing.front().first << " on "
                                 << missing.front().second;
    EXPECT_TRUE(extra.empty()) << extra.size() << " extra, first: series " << extra.front().first << " on "
                               << extra.front().second;
}

}  // namespace
