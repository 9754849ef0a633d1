#pragma once
// Telegram messages waiting for the bot thread. The scheduler, the bot and the GUI's task
// actions push; only the bot thread drains and sends. The outbox belongs to the bot object, not
// to its thread, so messages queued while the bot is off go out after the next accepted token.

#include <string>

#include "services/thread_safe_queue.h"

namespace bot {

struct OutMessage {
    long long chatId = 0;
    std::string text;         // plain text, no parse mode
    std::string replyMarkup;  // JSON of an inline keyboard; "" = none
};

using Outbox = ThreadSafeQueue<OutMessage>;

}  // namespace bot
