#include "core/strings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The GUI thread switches the language while the scheduler and bot threads format texts: every
// text must come out whole in one language or the other.
TEST(StringsConcurrency, TextsFormattedWhileTheLanguageFlipsAreWholeInOneLanguage) {
    const std::string ruReady = trL(txt::Ready, Lang::Ru);
    const std::string enReady = trL(txt::Ready, Lang::En);
    const std::string ruTimer = trfL(txt::TimerRunning, Lang::Ru, "1:05");
    const std::string enTimer = trfL(txt::TimerRunning, Lang::En, "1:05");

    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const Lang lang = currentLang();
                const std::string ready = tr(txt::Ready);
                const std::string timer = trf(txt::TimerRunning, "1:05");
                const bool known = lang == Lang::Ru || lang == Lang::En;
                const bool whole = (ready == ruReady || ready == enReady) && (timer == ruTimer || timer == enTimer);
                if (!known || !whole) {
                    bad.fetch_add(1);
                }
            }
        });
    }
    for (int flip = 0; flip < 20000; ++flip) {
        setLang(flip % 2 == 0 ? Lang::En : Lang::Ru);
    }
    stop.store(true);
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(bad.load(), 0);

    // A switch made on one thread is what the next text formatted on another uses.
    setLang(Lang::En);
    std::string seen;
    std::thread([&] { seen = tr(txt::Ready); }).join();
    EXPECT_EQ(seen, enReady);
    setLang(Lang::Ru);
    std::thread([&] { seen = tr(txt::Ready); }).join();
    EXPECT_EQ(seen, ruReady);
}

}  // namespace
