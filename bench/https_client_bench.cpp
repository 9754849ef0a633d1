// Throughput of one request against the in-process server on 127.0.0.1: what the client's own
// loop (one easy handle per call, the idle watch between socket waits) costs per request and per
// megabyte, with no network in the way.

#include <benchmark/benchmark.h>

#include "services/https_client.h"
#include "support/fake_bot_api.h"

namespace {

void BM_Download(benchmark::State& state) {
    FakeBotApi api;
    std::string body(static_cast<size_t>(state.range(0)), 'x');
    api.setDefaultReply("/file", FakeReply::raw(200, body, "application/octet-stream"));
    uint64_t seen = 0;
    std::function<void(uint64_t)> progress = [&](uint64_t total) { seen = total; };
    for (auto _ : state) {
        std::string got = net::request("GET", api.host(), api.port(), "/file", "", 15000, false, &progress);
        benchmark::DoNotOptimize(got.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Download)->Arg(256)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
