// A press of an inline button: the menu buttons redraw the pressed message as another screen;
// the task buttons act on a task of the chat's profile that is still open, answer the press and
// redraw the day view in the same message.

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/date.h"
#include "core/failure_log.h"
#include "core/money_format.h"
#include "core/text_format.h"
#include "services/bot_api.h"
#include "services/bot_keyboards.h"
#include "domain/task_actions.h"
#include "services/telegram_bot.h"
#include "store/task_repository.h"

namespace bot {
namespace {

nlohmann::json cancelRow(Lang lang) {
    return nlohmann::json::array({btn(trL(txt::BotButtonCancel, lang), kDataToday)});
}

// The question after "Done" on a task with a plan: as planned, a typed amount, or cancel.
TelegramBot::View planQuestion(const TaskInstance& task, Lang lang) {
    const long long plan = task.planned_amount_minor;
    nlohmann::json rows = nlohmann::json::array();
    rows.push_back(nlohmann::json::array({btn(trL(txt::BotButtonAsPlanned, lang), actionData(kActionDonePlanned, task.id)),
                                          btn(trL(txt::BotButtonCustomAmount, lang), actionData(kActionDoneCustom, task.id))}));
    rows.push_back(cancelRow(lang));
    return {trfL(plan < 0 ? txt::BotChargePlanQuestion : txt::BotCreditPlanQuestion, lang, task.title, widgets::formatMoney(plan, true)),
            keyboardJson(rows)};
}

// The id of a task action's data as strtoll reads it: white space, a sign, digits; 0 without digits.
long long actionId(const std::string& data, size_t colon) {
    return std::strtoll(data.c_str() + colon + 1, nullptr, 10);
}

}  // namespace

void TelegramBot::onCallback(const std::string& token, const std::string& callbackQueryId, long long chatId,
                             long long messageId, const std::string& data) {
    const std::optional<Person> profile = persons_.findByChatId(chatId);
    if (!profile) {
        answer(token, callbackQueryId, trL(txt::BotNotLinked, Lang::Ru));
        return;
    }
    const Lang lang = langFromCode(profile->bot_lang);
    {
        // Any press ends an awaited amount.
        std::lock_guard lock(chatMutex_);
        pendingAmounts_.erase(chatId);
    }
    rememberMenu(chatId, messageId);
    if (const std::optional<View> view = menuView(data, *profile, lang)) {
        answer(token, callbackQueryId, "");
        showView(token, chatId, messageId, *view);
        return;
    }
    onTaskButton(token, callbackQueryId, chatId, messageId, *profile, lang, data);
}

std::optional<TelegramBot::View> TelegramBot::menuView(const std::string& data, const Person& profile,
                                                       Lang lang) const {
    const std::string today = date::today();
    if (data == kDataToday) return buildTodayView(profile, today, lang);
    if (data == kDataTomorrow) return buildTodayView(profile, date::addDays(today, 1), lang);
    if (data == kDataReport) return buildReportView(profile, today, lang);
    if (data == kDataHelp) return View{trL(txt::BotHelp, lang), keyboardJson(backRows(lang))};
    if (data == kDataProgress) return buildProgressView(profile, lang);
    return std::nullopt;
}

std::optional<Person> TelegramBot::ownerInChat(const TaskInstance& task, const Person& chatProfile,
                                               long long chatId) const {
    if (task.person_id == chatProfile.id) return chatProfile;
    std::optional<Person> owner = persons_.get(task.person_id);
    if (!owner || owner->telegram_chat_id != chatId) return std::nullopt;
    return owner;
}

void TelegramBot::onTaskButton(const std::string& token, const std::string& callbackQueryId, long long chatId,
                               long long messageId, const Person& profile, Lang lang, const std::string& data) {
    const size_t colon = data.find(':');
    if (colon == std::string::npos) {
        answer(token, callbackQueryId, "?");
        return;
    }
    const std::string action = data.substr(0, colon);
    const long long id = actionId(data, colon);

    // Read once and act on this reading: a task done, skipped or moved elsewhere, deleted, or
    // owned by a profile that is not linked to this chat is not acted on.
    const std::optional<TaskInstance> task = tasks_.instance(id);
    const std::optional<Person> owner =
        task && isOpen(task->status) ? ownerInChat(*task, profile, chatId) : std::nullopt;
    if (!owner) {
        answer(token, callbackQueryId, trL(txt::BotTaskNotCurrent, lang));
        showView(token, chatId, messageId, buildTodayView(profile, date::today(), lang));
        return;
    }
    const Lang ownerLang = langFromCode(owner->bot_lang);
    if (const std::optional<std::string> reply = changeTask(action, *task, ownerLang)) {
        answer(token, callbackQueryId, *reply);
        refreshToday(token, chatId, messageId, *owner, ownerLang);
    } else if (action == kActionDone) {
        answer(token, callbackQueryId, "");
        showView(token, chatId, messageId, planQuestion(*task, ownerLang));
    } else if (action == kActionDoneCustom) {
        {
            std::lock_guard lock(chatMutex_);
            pendingAmounts_[chatId] = PendingAmount{id, messageId};
        }
        answer(token, callbackQueryId, "");
        showText(token, chatId, messageId, trL(txt::BotEnterAmount, ownerLang),
                 keyboardJson(nlohmann::json::array({cancelRow(ownerLang)})));
    } else {
        answer(token, callbackQueryId, "?");
    }
}

std::optional<std::string> TelegramBot::changeTask(const std::string& action, const TaskInstance& task, Lang lang) {
    const long long plan = task.planned_amount_minor;
    // Raised before each write, so the window reloads also when a later step throws. An action
    // that finds the task closed meanwhile (the window was quicker) writes nothing and says so.
    const std::string notCurrent = trL(txt::BotTaskNotCurrent, lang);
    if (action == kActionStart) {
        dataChanged_ = true;
        bool started = false;
        storeWithConfirmation([&] { started = taskactions::start(actionStores(), task.id, kOpenStatuses).has_value(); });
        if (!started) return notCurrent;
        return trfL(txt::BotEchoStarted, lang, task.title);
    }
    if (action == kActionSkip) {
        dataChanged_ = true;
        bool skipped = false;
        storeWithConfirmation(
            [&] { skipped = skipAndEcho(actionStores(), echoStores(), task.id, kOpenStatuses).has_value(); });
        if (!skipped) return notCurrent;
        return trfL(txt::BotEchoSkipped, lang, task.title);
    }
    if (action == kActionPostpone) {
        const std::string target = date::addDays(task.date, 1);
        dataChanged_ = true;
        std::optional<taskactions::Postponed> moved;
        storeWithConfirmation(
            [&] { moved = postponeAndEcho(actionStores(), echoStores(), task.id, target, kOpenStatuses); });
        if (!moved) return notCurrent;
        return trfL(txt::BotEchoPostponed, lang, task.title, widgets::compactDate(target)) +
               postponeConflictLine(task, moved->targetId, target, lang);
    }
    if ((action == kActionDone && plan == 0) || action == kActionDonePlanned) {
        dataChanged_ = true;
        if (!completeWithAmount(task, plan, false, lang)) return notCurrent;
        if (action == kActionDone) return trfL(txt::BotEchoDone, lang, task.title);
        return trfL(plan < 0 ? txt::BotEchoDoneCharged : txt::BotEchoDoneCredited, lang, task.title, widgets::formatMoney(plan, true));
    }
    return std::nullopt;
}

std::string TelegramBot::postponeConflictLine(const TaskInstance& task, long long targetId,
                                              const std::string& targetDate, Lang lang) const {
    const std::optional<TaskInstance> other = taskactions::postponeConflict(tasks_, task, targetId, targetDate);
    return other ? "\n" + trfL(txt::TimeConflict, lang, other->title, task.start_time) : std::string();
}

void TelegramBot::refreshToday(const std::string& token, long long chatId, long long messageId, const Person& person,
                               Lang lang) {
    try {
        showView(token, chatId, messageId, buildTodayView(person, date::today(), lang));
    } catch (const std::exception&) {
        // The action stands; the next screen the chat asks for shows it.
        failure::logCaught("refreshing the day view");
    }
}

}  // namespace bot
