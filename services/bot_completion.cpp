/*
 * Carries out task actions from the chat and tells the owner's watchers about them. Each *AndEcho
 * wrapper runs the store action and queues the echo only when that action returns a result.
 * TelegramBot::completeWithAmount builds the completion request and runs it through
 * storeWithConfirmation. actionStores and echoStores bundle the bot's repositories and outbox for
 * these calls.
 */
#include "services/bot_completion.h"

#include "core/money_format.h"
#include "core/text_format.h"
#include "services/telegram_bot.h"
#include "store/group_repository.h"
#include "store/settings_repository.h"

namespace bot {
namespace {

// Echoes to the watchers of the task's owner; nobody hears of a task whose owner is gone.
void echoForOwner(const EchoStores& stores, long long ownerId, Str text, const std::string& first,
                  const std::string& second) {
    if (const std::optional<Person> owner = stores.persons.get(ownerId)) echoStatus(stores, *owner, text, first, second);
}

}  // namespace

void echoStatus(const EchoStores& stores, const Person& owner, Str text, const std::string& first,
                const std::string& second) {
    // Nothing is queued without an outbox or when notify_telegram is 0; a missing setting counts
    // as 1, so echoes are on by default.
    if (!stores.outbox || stores.settings.getInt("notify_telegram", 1) == 0) return;
    for (long long watcherId : stores.groups.watchersFor(owner.id, false)) {
        const std::optional<Person> watcher = stores.persons.get(watcherId);
        // Watchers that no longer exist or whose chat id is -1 are passed over; the rest still get
        // theirs.
        if (!watcher || watcher->telegram_chat_id == -1) continue;
        const Lang lang = langFromCode(watcher->bot_lang);
        // Each watcher gets the text in their own language; an empty second argument picks the
        // one-argument form, as for a skip, which passes only the title.
        std::string line = second.empty() ? trfL(text, lang, first) : trfL(text, lang, first, second);
        // The owner's name is prefixed, giving "<name>: <line>".
        stores.outbox->push(OutMessage{watcher->telegram_chat_id, owner.name + ": " + line, ""});
    }
}

Str completionEchoText(long long amountMinor) {
    if (amountMinor < 0) return txt::BotEchoDoneCharged;
    if (amountMinor > 0) return txt::BotEchoDoneCredited;
    return txt::BotEchoDone;
}

std::optional<TaskInstance> completeAndEcho(const completion::Stores& stores, const EchoStores& echo,
                                            const completion::Request& request) {
    std::optional<TaskInstance> done = completion::complete(stores, request);
    if (!done) return done;
    const long long amount = request.amountMinor;
    // An amount of 0 passes an empty second argument, so echoStatus formats the plain done text
    // with the title alone.
    echoForOwner(echo, done->person_id, completionEchoText(amount), done->title,
                 amount != 0 ? widgets::formatMoney(amount, true) : std::string());
    return done;
}

std::optional<TaskInstance> skipAndEcho(const completion::Stores& stores, const EchoStores& echo,
                                        long long instanceId, StatusSet from) {
    std::optional<TaskInstance> skipped = taskactions::skip(stores, instanceId, from);
    if (skipped) echoForOwner(echo, skipped->person_id, txt::BotEchoSkipped, skipped->title, "");
    return skipped;
}

std::optional<taskactions::Postponed> postponeAndEcho(const completion::Stores& stores, const EchoStores& echo,
                                                      long long instanceId, const std::string& toDate,
                                                      StatusSet from) {
    std::optional<taskactions::Postponed> moved = taskactions::postpone(stores, instanceId, toDate, from);
    if (moved)
        echoForOwner(echo, moved->task.person_id, txt::BotEchoPostponed, moved->task.title, widgets::compactDate(toDate));
    return moved;
}

bool TelegramBot::completeWithAmount(const TaskInstance& instance, long long amountMinor, bool adjusted, Lang lang) {
    completion::Request request;
    request.instanceId = instance.id;
    request.amountMinor = amountMinor;
    request.adjusted = adjusted;
    request.via = completion::kViaTelegram;
    request.labelLang = lang;
    bool done = false;
    // done is set inside the callback, so it stays false if the callback never ran or completion
    // returned no task.
    storeWithConfirmation([&] { done = completeAndEcho(actionStores(), echoStores(), request).has_value(); });
    return done;
}

completion::Stores TelegramBot::actionStores() { return {db_, tasks_, finance_, timeEntries_}; }

EchoStores TelegramBot::echoStores() { return {persons_, groups_, settings_, &outbox}; }

void TelegramBot::mirrorStatus(const Person& owner, Str text, const std::string& first, const std::string& second) {
    echoStatus(echoStores(), owner, text, first, second);
}

}  // namespace bot
