/*
 * Tests ThreadSafeQueue and bot::Outbox under concurrent pushes. In the first test, each
 * producer's event title holds the producer's index and its seconds field holds a running count.
 * The main thread drains while producers run, then once more after joining them.
 */
#include "services/thread_safe_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "services/bot_outbox.h"
#include "services/gui_event.h"

namespace {

// Several producers push while the consumer drains: nothing is lost or doubled, and each
// producer's events arrive in the order it pushed them.
TEST(ThreadSafeQueueConcurrency, DrainsEveryEventOnceInEachProducersOrder) {
    constexpr int kProducers = 4;
    constexpr int kEach = 2000;
    ThreadSafeQueue<GuiEvent> queue;
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            // The ok field holds the producer's parity, so producer 3 pushes titles "3" with ok
            // false.
            for (int i = 0; i < kEach; ++i) queue.push(GuiEvent{std::to_string(p), "body", p % 2 == 0, i});
            ++finished;
        });
    }

    std::vector<int> next(kProducers, 0);
    auto take = [&] {
        for (GuiEvent& event : queue.drain()) {
            int producer = std::stoi(event.title);
            EXPECT_EQ(event.seconds, next[producer]) << "producer " << producer;
            EXPECT_EQ(event.ok, producer % 2 == 0);
            // The entry for each producer ends at kEach after its last event, 2000.
            next[producer] = event.seconds + 1;
        }
    };
    while (finished.load() < kProducers) take();
    for (std::thread& t : producers) t.join();
    // Picks up events pushed after the final in-loop drain.
    take();

    EXPECT_EQ(next, std::vector<int>(kProducers, kEach));
    EXPECT_TRUE(queue.drain().empty());
}

TEST(ThreadSafeQueueConcurrency, OutboxKeepsMessagesPushedFromThreeThreads) {
    bot::Outbox outbox;
    std::vector<std::thread> writers;
    for (long long chat = 1; chat <= 3; ++chat)
        writers.emplace_back([&, chat] {
            for (int i = 0; i < 500; ++i) outbox.push({chat, std::to_string(i), ""});
        });
    for (std::thread& t : writers) t.join();
    std::vector<bot::OutMessage> taken = outbox.drain();
    ASSERT_EQ(taken.size(), 1500u);
    // Size 4 lets chat ids 1 to 3 index directly.
    std::vector<int> next(4, 0);
    for (const bot::OutMessage& message : taken) EXPECT_EQ(message.text, std::to_string(next[message.chatId]++));
}

}  // namespace
