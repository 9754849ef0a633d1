#include "services/bot_completion.h"

#include "core/money_format.h"
#include "services/telegram_bot.h"
#include "store/group_repository.h"
#include "store/settings_repository.h"

namespace bot {
namespace {

constexpr Str kEchoDone{355};
constexpr Str kEchoDoneCharged{356};
constexpr Str kEchoDoneCredited{357};

}  // namespace

void echoStatus(const EchoStores& stores, const Person& owner, Str text, const std::string& first,
                const std::string& second) {
    if (!stores.outbox || stores.settings.getInt("notify_telegram", 1) == 0) return;
    for (long long watcherId : stores.groups.watchersFor(owner.id, false)) {
        const std::optional<Person> watcher = stores.persons.get(watcherId);
        if (!watcher || watcher->telegram_chat_id == -1) continue;
        const Lang lang = langFromCode(watcher->bot_lang);
        std::string line = second.empty() ? trfL(text, lang, first) : trfL(text, lang, first, second);
        stores.outbox->push(OutMessage{watcher->telegram_chat_id, owner.name + ": " + line, ""});
    }
}

Str completionEchoText(long long amountMinor) {
    if (amountMinor < 0) return kEchoDoneCharged;
    return amountMinor > 0 ? kEchoDoneCredited : kEchoDone;
}

std::optional<TaskInstance> completeAndEcho(const completion::Stores& stores, const EchoStores& echo,
                                            const completion::Request& request) {
    std::optional<TaskInstance> done = completion::complete(stores, request);
    if (!done) return done;
    if (const std::optional<Person> owner = echo.persons.get(done->person_id)) {
        const long long amount = request.amountMinor;
        echoStatus(echo, *owner, completionEchoText(amount), done->title,
                   amount != 0 ? widgets::formatMoney(amount, true) : std::string());
    }
    return done;
}

void TelegramBot::completeWithAmount(const TaskInstance& instance, long long amountMinor, bool adjusted, Lang lang) {
    completion::Request request;
    request.instanceId = instance.id;
    request.amountMinor = amountMinor;
    request.adjusted = adjusted;
    request.via = completion::kViaTelegram;
    request.labelLang = lang;
    completeAndEcho({db_, tasks_, finance_, timeEntries_}, {persons_, groups_, settings_, &outbox}, request);
}

void TelegramBot::mirrorStatus(const Person& owner, Str text, const std::string& first, const std::string& second) {
    echoStatus({persons_, groups_, settings_, &outbox}, owner, text, first, second);
}

}  // namespace bot
