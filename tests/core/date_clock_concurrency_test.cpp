// The GUI, scheduler and bot threads read the clock while a test moves or replaces it:
// every reading must be one whole, well-formed time that never runs backwards.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/date.h"
#include "support/test_clock.h"

namespace {

TEST(DateClockConcurrency, ReadersSeeWholeTimesWhileTheClockMoves) {
    TestClock clock("2023-12-31 23:00:00");
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            std::string last;
            while (!done.load()) {
                const std::string stamp = date::nowDateTime();
                ASSERT_EQ(stamp.size(), 16u) << stamp;
                ASSERT_TRUE(date::valid(stamp.substr(0, 10))) << stamp;
                ASSERT_TRUE(date::validHHMM(stamp.substr(11))) << stamp;
                ASSERT_GE(stamp, last);
                last = stamp;
            }
        });
    }
    for (int i = 0; i < 2000; ++i) clock.advanceMinutes(7);
    done = true;
    for (std::thread& r : readers) r.join();
    EXPECT_EQ(date::nowDateTime(), "2024-01-10 16:20");
}

TEST(DateClockConcurrency, ReplacingTheClockWhileItIsRead) {
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) ASSERT_TRUE(date::valid(date::today()));
    });
    for (int i = 0; i < 500; ++i) {
        TestClock clock("2024-02-29 12:00");
        date::setClockForTesting([] { return date::LocalTime{2000, 1, 1, 0, 0, 0}; });
    }
    done = true;
    reader.join();
}

}  // namespace
