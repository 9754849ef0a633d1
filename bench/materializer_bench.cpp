// Materialising a profile's 91 days (cold and warm) and listing one day of a full file.
// Targets: cold at most 100 ms, warm at most 15 ms, one day's listing at most 0.2 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/date.h"
#include "store/db.h"
#include "store/materializer.h"
#include "store/task_repository.h"
#include "support/task_store_fixture.h"
#include "support/temp_dir.h"

namespace {

// kToday to kLast is 91 days inclusive, 2024-05-10 to 2024-08-08.
constexpr const char* kToday = "2024-05-10";
const std::string kLast = date::addDays(kToday, 90);

// A fresh file with one profile and 100 series of mixed rules, a quarter with checklists.
struct Store {
    TempDir dir;
    std::unique_ptr<Db> db = Db::open(dir.file("plumtide.db"));
    TaskRepository tasks{*db};
    Materializer materializer{*db, tasks};
    long long person = insertPerson(*db, "A");

    Store() {
        // i % 6 cycles the series through six RecurrenceKind values in turn.
        for (int i = 0; i < 100; ++i) addSeries(person, static_cast<RecurrenceKind>(i % 6), i);
    }

    long long addSeries(long long who, RecurrenceKind kind, int i) {
        // The start dates fall between 3 days before and 3 days after kToday; for example, i = 0
        // gives 2024-05-07.
        TaskSeries s = makeSeries(who, kind, date::addDays(kToday, i % 7 - 3));
        s.title = "series " + std::to_string(i);
        // Every third series has no start time. The others start between 06 and 19 o'clock; for
        // example, i = 1 gives 07:07.
        s.start_time = i % 3 == 0 ? "" : date::formatHHMM(6 + i % 14, (i * 7) % 60);
        // Every fifth mask is 0, and the others run from 1 to 127; for example, i = 1 gives 1 + 37
        // = 38.
        s.weekday_mask = static_cast<std::uint8_t>(i % 5 == 0 ? 0 : 1 + (i * 37) % 127);
        s.monthly_day = 1 + i % 31;
        s.id = tasks.createSeries(s);
        // 25 of the 100 series get three check items each.
        if (i % 4 == 0) {
            for (const char* line : {"one", "two", "three"}) tasks.addCheckItem(s.id, 0, line);
        }
        return s.id;
    }
};

long long countInstances(Db& db) {
    Statement st(db, "SELECT COUNT(*) FROM task_instance");
    return st.step() ? st.colInt(0) : 0;
}

void BM_EnsureRangeCold(benchmark::State& state) {
    for (auto _ : state) {
        // The store is built and destroyed with timing paused, so only ensureRange is timed. Each
        // iteration gets a new file, so nothing is materialised yet.
        state.PauseTiming();
        auto store = std::make_unique<Store>();
        state.ResumeTiming();
        store->materializer.ensureRange(store->person, kToday, kLast);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnsureRangeCold)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EnsureRangeWarm(benchmark::State& state) {
    Store store;
    // The first call, outside the loop, fills the range; the loop then times calls over a range
    // that is already materialised.
    store.materializer.ensureRange(store.person, kToday, kLast);
    for (auto _ : state) store.materializer.ensureRange(store.person, kToday, kLast);
    state.counters["instances"] =
        static_cast<double>(store.tasks.instancesForRange(store.person, kToday, kLast).size());
}
BENCHMARK(BM_EnsureRangeWarm)->Unit(benchmark::kMillisecond);

// 100,000 instances: the 100-series profile over 1000 days, and other profiles' daily
// series over the same days for the rest.
void BM_DayListingIn100kInstances(benchmark::State& state) {
    constexpr long long kInstances = 100000;
    constexpr int kDays = 1000;
    const std::string first = date::addDays(kToday, -kDays / 2);
    Store store;
    // The 1000 days are covered in steps of Materializer::kMaxDaysAfterFrom, each call ending
    // kMaxDaysAfterFrom − 1 days after its start.
    for (int chunk = 0; chunk < kDays; chunk += Materializer::kMaxDaysAfterFrom) {
        const std::string from = date::addDays(first, chunk);
        store.materializer.ensureRange(store.person, from, date::addDays(from, Materializer::kMaxDaysAfterFrom - 1));
    }
    std::vector<SeriesDates> plan;
    long long who = 0;
    // total counts planned dates, starting from what the main profile already has. Each daily
    // series adds up to 1000 dates, and the last one is cut so that total stops at 100 000. The
    // first pass has plan.size() = 0, so a profile is inserted before who is first used, and a new
    // one follows every 25 series.
    for (long long total = countInstances(*store.db); total < kInstances; total += plan.back().dates.size()) {
        if (plan.size() % 25 == 0) who = insertPerson(*store.db, "P" + std::to_string(plan.size()));
        TaskSeries s = makeSeries(who, RecurrenceKind::daily);
        s.start_time = date::formatHHMM(7 + plan.size() % 12, 0);
        s.id = store.tasks.createSeries(s);
        plan.push_back({s, {}});
        for (long long d = 0; d < kDays && total + d < kInstances; ++d) {
            plan.back().dates.push_back(date::addDays(first, static_cast<int>(d)));
        }
    }
    // One call inserts every planned date of every series.
    store.tasks.ensureInstances(plan);

    size_t rows = 0;
    for (auto _ : state) {
        // Only the main profile's day is listed; the other profiles' rows only make the file
        // larger.
        auto day = store.tasks.instancesForDate(store.person, kToday);
        rows = day.size();
        benchmark::DoNotOptimize(day);
    }
    state.counters["instances_in_file"] = static_cast<double>(countInstances(*store.db));
    state.counters["rows_listed"] = static_cast<double>(rows);
}
BENCHMARK(BM_DayListingIn100kInstances)->Unit(benchmark::kMicrosecond);

}  // namespace
