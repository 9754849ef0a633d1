// One whole frame of the program on the templates screen, headless, on the household's
// database with 50 templates of 20 items each; the active profile has a full apply history.
// Reports the median and the worst frame; the target is a median of at most 2 ms.
#include <benchmark/benchmark.h>

#include "domain/apply_history.h"
#include "harness/app_harness.h"
#include "household_store.h"
#include "store/db.h"
#include "store/settings_repository.h"
#include "store/template_repository.h"

namespace {

constexpr int kTemplates = 50;
constexpr int kItemsPerTemplate = 20;

void templatesStore(const std::string& programFolder) {
    bench::householdStore(programFolder);
    auto db = Db::open(programFolder + "/data/plumtide.db");
    TemplateRepository templates(*db);
    SettingsRepository settings(*db);
    std::vector<tplsvc::ApplyBatch> history;
    for (int t = 0; t < kTemplates; ++t) {
        std::vector<TemplateItem> items(kItemsPerTemplate);
        for (int i = 0; i < kItemsPerTemplate; ++i) {
            TemplateItem& item = items[i];
            item.title = "Пункт " + std::to_string(i + 1) + " шаблона " + std::to_string(t + 1);
            item.start_time = i % 3 == 0 ? "" : "08:" + std::to_string(10 + i);
            item.duration_min = 15 * (i % 5);
            item.recurrence = static_cast<RecurrenceKind>(i % 6);
            item.weekday_mask = 0b0010101;
            item.monthly_day = 1 + i;
            item.planned_amount_minor = i % 4 == 0 ? -150000 : 0;
            item.reschedulable = i % 2 == 0;
            item.notes = i % 3 == 0 ? "заметка" : "";
        }
        Template tpl;
        tpl.name = "Шаблон " + std::to_string(t + 1);
        tpl.description = "Описание";
        const long long id = templates.create(tpl, items);
        if (t < 10) tplsvc::appendBatch(history, {id, tpl.name, "2025-03-02", {1, 2, 3}});
    }
    tplsvc::saveBatches(settings, 1, history);
}

void BM_TemplatesFrame(benchmark::State& state) {
    AppHarness h(templatesStore);
    h.app().selectPerson(1);
    h.app().session().ui.screen = kScreenTemplates;
    h.gui().frames(10);  // windows placed, caches warm
    bench::measureFrames(state, h);
}
BENCHMARK(BM_TemplatesFrame)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
