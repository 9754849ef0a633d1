// The bot thread against a Bot API whose every getUpdates reply is hostile: 50 MB of nested
// lists, or a wide reply just within the size bound (millions of tiny values). The fake service
// runs in a child process, so the figures are the bot's own: the peak resident memory of the
// process while it polls, and how long stopping the bot takes in the middle of a poll.
//
// Run by hand: ./build/plain/bench/bot_hostile_reply_bench

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "bot_stores.h"
#include "services/bot_reply.h"
#include "services/https_client.h"
#include "support/fake_bot_api.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kToken = "123456:bench-token";

std::string nestedReply() {
    return std::string(50u << 20, '[');
}

// {"ok":true,"result":[0,0,…]} a little below the bound: the most values a reply may carry.
std::string wideReply() {
    std::string reply = R"({"ok":true,"result":[0)";
    while (reply.size() + 8 < bot::kMaxReplyBytes) reply += ",0";
    return reply + "]}";
}

double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The fake service in a child process; its port comes back through a pipe, and it ends when
// the pipe closes.
class ServiceProcess {
public:
    explicit ServiceProcess(bool nested) {
        int toParent[2];
        int toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(toParent[0]);
            close(toChild[1]);
            {
                FakeBotApi api;
                api.setDefaultReply("getUpdates", FakeReply::raw(200, nested ? nestedReply() : wideReply()));
                const int port = api.port();
                (void)!write(toParent[1], &port, sizeof port);
                char byte;
                while (read(toChild[0], &byte, 1) > 0) {
                }
            }
            _exit(0);
        }
        close(toParent[1]);
        close(toChild[0]);
        toChild_ = toChild[1];
        if (read(toParent[0], &port_, sizeof port_) != sizeof port_) throw std::runtime_error("no port");
        close(toParent[0]);
    }
    ~ServiceProcess() {
        close(toChild_);
        waitpid(pid_, nullptr, 0);
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int port_ = 0;
};

void BM_HostileReply(benchmark::State& state) {
    const bool nested = state.range(0) == 1;
    ServiceProcess service(nested);  // before any thread of this process starts
    bench::BotStores stores;
    SettingsRepository& settings = stores.settings;
    ScopedEnv url("PLUMTIDE_BOT_API_URL", service.baseUrl());
    const double before = peakResidentMb();

    double longestStopMs = 0;
    for (auto _ : state) {
        const std::unique_ptr<bot::TelegramBot> running = stores.newBot();
        bot::TelegramBot& bot = *running;
        bot.timing.pollPause = std::chrono::milliseconds(1);
        settings.set("telegram_bot_token", kToken);
        settings.setInt("telegram_enabled", 1);
        bot.applyConfig();
        // The first refused poll, then more; then a stop somewhere in the middle of one.
        const auto waitUntil = Clock::now() + std::chrono::seconds(60);
        while (bot.status() != bot::kStatusRetrying && Clock::now() < waitUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(500 + 37 * state.iterations()));
        state.counters["status_before_stop"] = bot.status();  // 3: the polls are refused
        const auto start = Clock::now();
        settings.setInt("telegram_enabled", 0);
        bot.applyConfig();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        longestStopMs = std::max(longestStopMs, ms);
    }
    state.counters["peak_rss_mb_before"] = before;
    state.counters["peak_rss_mb"] = peakResidentMb();
    state.counters["longest_stop_ms"] = longestStopMs;
}
BENCHMARK(BM_HostileReply)->Arg(1)->Arg(0)->ArgNames({"nested"})->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
