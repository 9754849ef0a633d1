#pragma once
// Telegram messages waiting for the bot thread. The scheduler, the bot and the GUI's task
// actions push; only the bot thread drains and sends. The outbox belongs to the bot object, not
// to its thread: messages queued while the bot is connecting or offline go out once it is back,
// unless they have gone stale by then. While the bot is switched off nothing is queued at all,
// so switching it on never floods a chat with old reminders.

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "services/bot_minutes.h"
#include "services/thread_safe_queue.h"

namespace bot {

// A message that waited longer than this is dropped unsent: its reminder or notice is old news.
inline constexpr long long kOutboxStaleMinutes = 60;

struct OutMessage {
    long long chatId = 0;
    std::string text;         // plain text, no parse mode
    std::string replyMarkup;  // JSON of an inline keyboard; "" = none
    bool keepsItsDay = false;  // names its day in its text (the daily report): never stale
    long long queuedMinute = 0;  // set by Outbox::push
};

class Outbox {
public:
    // Any thread. Stamps the message with the clock's minute; does nothing while closed.
    void push(OutMessage message) {
        if (!open_.load()) return;
        message.queuedMinute = nowMinute();
        queue_.push(std::move(message));
    }

    // The bot thread: everything pushed so far, in push order.
    std::vector<OutMessage> drain() { return queue_.drain(); }

    // Closed while the bot is switched off (the bot sets it from its configuration); a closed
    // outbox also forgets what it held.
    void setOpen(bool open) {
        open_ = open;
        if (!open) queue_.drain();
    }

    static bool stale(const OutMessage& message, long long nowMinute) {
        return !message.keepsItsDay && nowMinute - message.queuedMinute > kOutboxStaleMinutes;
    }

private:
    std::atomic<bool> open_{true};
    ThreadSafeQueue<OutMessage> queue_;
};

}  // namespace bot
