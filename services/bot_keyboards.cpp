/*
 * Builds the bot's inline keyboards as nlohmann::json rows of buttons. Each button pairs a label
 * translated with trL and callback data that is either a menu command or "<action>:<id>". taskRows
 * picks a task's buttons from its status, and keyboardJson wraps any rows under "inline_keyboard"
 * and encodes them into the reply markup text.
 */
#include "services/bot_keyboards.h"

#include <nlohmann/json.hpp>

#include "services/bot_api.h"

namespace bot {
namespace {

nlohmann::json taskButton(Str label, const char* action, long long id, Lang lang) {
    return btn(trL(label, lang), actionData(action, id));
}

}  // namespace

std::string actionData(const char* action, long long id) {
    return std::string(action) + ":" + std::to_string(id);
}

nlohmann::json btn(const std::string& label, const std::string& data) {
    return {{"text", label}, {"callback_data", data}};
}

nlohmann::json taskRows(const TaskInstance& instance, Lang lang) {
    nlohmann::json rows = nlohmann::json::array();
    // A closed task gets no rows, so its keyboard is an empty inline_keyboard list.
    if (!isOpen(instance.status)) return rows;
    const long long id = instance.id;

    nlohmann::json first = nlohmann::json::array();
    // Start is offered only while pending; an in-progress task shows Done without it.
    if (instance.status == TaskStatus::pending) first.push_back(taskButton(txt::BotButtonStart, kActionStart, id, lang));
    first.push_back(taskButton(txt::BotButtonDone, kActionDone, id, lang));
    // A custom amount is offered only when a non-zero amount is planned, e.g. a plan of -50000
    // gives Done and Custom amount.
    if (instance.planned_amount_minor != 0)
        first.push_back(taskButton(txt::BotButtonCustomAmount, kActionDoneCustom, id, lang));
    rows.push_back(std::move(first));

    // The second row always holds one button: Postpone for a reschedulable task, Skip otherwise.
    rows.push_back(nlohmann::json::array({instance.reschedulable
                                              ? taskButton(txt::BotButtonPostpone, kActionPostpone, id, lang)
                                              : taskButton(txt::BotButtonSkip, kActionSkip, id, lang)}));
    return rows;
}

nlohmann::json backRows(Lang lang) {
    return nlohmann::json::array(
        {nlohmann::json::array({btn(trL(txt::BotButtonToday, lang), kDataToday), btn(trL(txt::BotButtonTomorrow, lang), kDataTomorrow)})});
}

std::string keyboardJson(const nlohmann::json& rows) {
    return encodeBody({{"inline_keyboard", rows}});
}

std::string taskKeyboardJson(const TaskInstance& instance, Lang lang) {
    return keyboardJson(taskRows(instance, lang));
}

std::string todayButtonJson(Lang lang) {
    return keyboardJson(nlohmann::json::array({nlohmann::json::array({btn(trL(txt::BotButtonToday, lang), kDataToday)})}));
}

}  // namespace bot
