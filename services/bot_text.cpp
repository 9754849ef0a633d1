// A typed message: "/start" with a link code ties the chat to a profile, "/start" alone greets,
// the text after a "Custom amount" press completes that task, and any other text is deleted
// while the chat's menu message is redrawn as today's day view.

#include <algorithm>
#include <cstdlib>

#include "core/date.h"
#include "core/failure_log.h"
#include "core/money_format.h"
#include "core/text_format.h"
#include "services/bot_api.h"
#include "services/bot_minutes.h"
#include "services/telegram_bot.h"
#include "store/db.h"
#include "store/task_repository.h"

namespace bot {
namespace {

constexpr const char* kStartCommand = "/start";
constexpr size_t kStartLength = 6;

// Guessing a link code is bounded over a sliding window as long as a code lives (15 minutes):
// - a chat may send 5 wrong codes in it; its next code waits until the oldest leaves the window;
// - once all chats together sent 50 wrong codes in it, a chat that already sent a wrong code
//   waits until its own leave the window, while a chat's first code is still looked up: a
//   flood from strangers never keeps a person from linking with the code the dialog shows.
// So any 15 minutes look up at most 50 codes plus one per chat. Against a live code, one of
// 31^6 = 887,503,681 and alive at most 16 minutes (two windows): a single chat guesses it with
// a chance of at most 10 in 887,503,681 (1.1e-8); K chats with at most 2 * (50 + K) in
// 887,503,681 (a thousand chats: 2.4e-6).
constexpr long long kWrongCodesPerChat = 5;
constexpr long long kWrongCodesInAll = 50;
constexpr long long kWrongCodeWindowMinutes = 15;

// The code of "/start <code>" ("" for the greeting), or nullopt for a text that is no start
// command. The character after "/start" is skipped whatever it is; trailing blanks go.
std::optional<std::string> startCode(const std::string& text) {
    if (text.size() < kStartLength || text.compare(0, kStartLength, kStartCommand) != 0) return std::nullopt;
    if (text.size() <= kStartLength + 1) return std::string();
    std::string code = text.substr(kStartLength + 1);
    code.erase(code.find_last_not_of(' ') + 1);
    return code;
}

// A typed amount in kopecks, or nullopt for text that is no number or out of range.
std::optional<long long> typedAmount(const std::string& text) {
    int64_t value = 0;
    if (!widgets::parseMoney(text, value)) return std::nullopt;  // the money range included
    return static_cast<long long>(value);
}

}  // namespace

void TelegramBot::onMessage(const std::string& token, long long chatId, long long messageId,
                            const std::string& text) {
    const std::optional<std::string> code = startCode(text);
    if (!code) return onOrdinaryText(token, chatId, messageId, text);
    if (code->empty()) return greet(token, chatId);
    linkWithCode(token, chatId, *code);
}

void TelegramBot::linkWithCode(const std::string& token, long long chatId, const std::string& code) {
    const long long now = nowMinute();
    // A code held back is not looked up, and the chat is told when it may try again: a right
    // code must never be answered "not found".
    if (const std::optional<long long> wait = linkWaitMinutes(chatId, now)) {
        send(token, chatId, trfL(txt::BotTooManyAttempts, Lang::Ru, *wait), "");
        return;
    }
    const std::optional<Person> person = redeemCode(code, chatId);
    if (!person) {
        storeWithConfirmation([&] { linkAttempts_.noteWrong(chatId, now, kWrongCodeWindowMinutes); });
        send(token, chatId, trL(txt::BotCodeNotFound, Lang::Ru), "");
        return;
    }
    events.push(GuiEvent{trf(txt::BotLinked, person->name), "", true, 0});
    dataChanged_ = true;

    const Lang lang = langFromCode(person->bot_lang);
    try {
        send(token, chatId, trfL(txt::BotLinked, lang, person->name), "");
        sendTodayAsMenu(token, chatId, *person, lang);
    } catch (const std::exception&) {
        // The link stands; the chat gets its day view with its next message.
        failure::logCaught("greeting a newly linked chat");
    }
}

std::optional<Person> TelegramBot::redeemCode(const std::string& code, long long chatId) {
    // One transaction, so the window cannot replace the code between the lookup and the link.
    Transaction tx(db_);
    std::optional<Person> person = persons_.findByLinkCode(code);
    // An empty expiry sorts below every time, so a code without one never links.
    if (!person || person->telegram_link_expires_at < date::nowDateTime()) return std::nullopt;
    storeWithConfirmation([&] { persons_.linkTelegram(person->id, chatId); });
    tx.commit();
    return person;
}

std::optional<long long> TelegramBot::linkWaitMinutes(long long chatId, long long nowMinute) const {
    const long long since = nowMinute - kWrongCodeWindowMinutes + 1;
    const WrongCodes own = linkAttempts_.chatSince(since, chatId);
    // A wrong code of minute m counts up to minute m + 14.
    if (own.count >= kWrongCodesPerChat) return own.firstMinute + kWrongCodeWindowMinutes - nowMinute;
    if (own.count > 0 && linkAttempts_.countSince(since) >= kWrongCodesInAll)
        return own.lastMinute + kWrongCodeWindowMinutes - nowMinute;
    return std::nullopt;
}

void TelegramBot::greet(const std::string& token, long long chatId) {
    if (const std::optional<Person> profile = persons_.findByChatId(chatId))
        return sendTodayAsMenu(token, chatId, *profile, langFromCode(profile->bot_lang));
    send(token, chatId, std::string(trL(txt::BotHello, Lang::Ru)) + "\n" + trL(txt::BotHowToLink, Lang::Ru), "");
}

void TelegramBot::sendTodayAsMenu(const std::string& token, long long chatId, const Person& profile, Lang lang) {
    const View view = buildTodayView(profile, date::today(), lang);
    rememberMenu(chatId, send(token, chatId, view.text, view.markup));
}

void TelegramBot::onOrdinaryText(const std::string& token, long long chatId, long long messageId,
                                 const std::string& text) {
    const std::optional<Person> profile = persons_.findByChatId(chatId);
    if (const std::optional<PendingAmount> pending = pendingAmount(chatId))
        return onAmount(token, chatId, messageId, text, profile, *pending);
    if (!profile) {
        send(token, chatId, trL(txt::BotNotLinked, Lang::Ru), "");
        return;
    }
    delMsg(token, chatId, messageId);
    redrawMenu(token, chatId, *profile);
}

void TelegramBot::redrawMenu(const std::string& token, long long chatId, const Person& profile) {
    const Lang lang = langFromCode(profile.bot_lang);
    const View view = buildTodayView(profile, date::today(), lang);
    if (editMsg(token, chatId, lastMenuMsg(chatId), view.text, view.markup)) return;
    rememberMenu(chatId, send(token, chatId, view.text, view.markup));
}

void TelegramBot::onAmount(const std::string& token, long long chatId, long long messageId, const std::string& text,
                           const std::optional<Person>& profile, const PendingAmount& pending) {
    const Lang lang = profile ? langFromCode(profile->bot_lang) : Lang::Ru;
    const std::optional<long long> typed = typedAmount(text);
    // A chat that lost its link can never complete the task: it is told so at once rather than
    // asked for a number again and again.
    if (!typed && profile) {
        send(token, chatId, trL(txt::BotAmountNotUnderstood, lang), "");
        return;
    }
    {
        std::lock_guard lock(chatMutex_);
        pendingAmounts_.erase(chatId);
    }
    delMsg(token, chatId, messageId);

    // Read again now: the task may have been closed, or its owner unlinked from this chat,
    // while the amount was being typed.
    const std::optional<TaskInstance> task = tasks_.instance(pending.instanceId);
    const std::optional<Person> owner =
        typed && profile && task && isOpen(task->status) ? ownerInChat(*task, *profile, chatId) : std::nullopt;
    if (!owner) {
        showText(token, chatId, pending.promptMessageId, trL(txt::BotTaskNotCurrent, lang), "");
        return;
    }
    // The amount takes the plan's sign; a task without a plan earns (income).
    const long long plan = task->planned_amount_minor;
    const long long amount = plan < 0 ? -std::llabs(*typed) : std::llabs(*typed);
    const Lang ownerLang = langFromCode(owner->bot_lang);
    dataChanged_ = true;
    if (!completeWithAmount(*task, amount, amount != plan, ownerLang)) {
        // Closed (in the window, say) between the reading above and the write.
        showText(token, chatId, pending.promptMessageId, trL(txt::BotTaskNotCurrent, lang), "");
        return;
    }
    try {
        showView(token, chatId, pending.promptMessageId, buildTodayView(*owner, date::today(), ownerLang));
    } catch (const std::exception&) {
        // The task is done; the next screen the chat asks for shows it.
        failure::logCaught("showing the day after a completion");
    }
}

}  // namespace bot
