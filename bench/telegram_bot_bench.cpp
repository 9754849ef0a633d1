// A thousand queued button presses handled by the bot's poll-and-dispatch against the fake
// Bot API on 127.0.0.1: each press is a profile lookup, a day view built from the store, the
// answer and the redraw (two requests), so this is the bot's whole cost per update.

#include <benchmark/benchmark.h>

#include "bot_stores.h"
#include "core/date.h"
#include "services/https_client.h"
#include "support/fake_bot_api.h"

namespace {

constexpr const char* kToken = "123456:bench-token";
constexpr long long kChat = 42;

void BM_ThousandQueuedPresses(benchmark::State& state) {
    bench::BotStores stores;
    FakeBotApi api;
    ScopedEnv url("PLUMTIDE_BOT_API_URL", api.baseUrl());

    const Person anna = stores.persons.create("Anna");
    stores.persons.linkTelegram(anna.id, kChat);
    for (int i = 0; i < 8; ++i) {
        TaskSeries s;
        s.person_id = anna.id;
        s.title = "Task " + std::to_string(i);
        s.start_time = date::formatHHMM(8 + i, 0);
        s.valid_from = date::today();
        stores.tasks.createSeries(s);
    }
    stores.materializer.ensureRange(anna.id, date::today(), date::today());

    const std::unique_ptr<bot::TelegramBot> bot = stores.newBot();
    bot::UpdatePosition at;
    const long long updates = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        api.clearRequests();
        for (long long i = 0; i < updates; ++i) api.queueCallback(kChat, 9, "m:today");
        state.ResumeTiming();
        while (api.requestsFor("answerCallbackQuery").size() < static_cast<size_t>(updates))
            bot->processUpdates(kToken, at);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * updates);
}
BENCHMARK(BM_ThousandQueuedPresses)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
