#pragma once
// The inline keyboards under the bot's messages and the callback data of their buttons.
// Pure functions of their arguments (any thread); labels come in the language given.
//
// Callback data: a menu command "m:today", "m:tomorrow", "m:report", "m:help", "m:progress", or a
// task action "<word>:<instance id in decimal>" with the words s (start), d (done), dc (done with
// a typed amount), dp (done as planned), p (move to tomorrow), k (skip). At most 22 bytes.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/strings.h"
#include "store/task_records.h"

namespace bot {

inline constexpr const char* kDataToday = "m:today";
inline constexpr const char* kDataTomorrow = "m:tomorrow";
inline constexpr const char* kDataReport = "m:report";
inline constexpr const char* kDataHelp = "m:help";
inline constexpr const char* kDataProgress = "m:progress";

inline constexpr const char* kActionStart = "s";
inline constexpr const char* kActionDone = "d";
inline constexpr const char* kActionDoneCustom = "dc";
inline constexpr const char* kActionDonePlanned = "dp";
inline constexpr const char* kActionPostpone = "p";
inline constexpr const char* kActionSkip = "k";

// "<action>:<id>", e.g. actionData(kActionDone, 7) == "d:7".
std::string actionData(const char* action, long long id);

// {"text": label, "callback_data": data}
nlohmann::json btn(const std::string& label, const std::string& data);

// The action rows of a task instance by its status; an empty array for a closed task.
nlohmann::json taskRows(const TaskInstance& instance, Lang lang);

// One row: Today, Tomorrow.
nlohmann::json backRows(Lang lang);

// The compact text of {"inline_keyboard": rows}, the reply markup a message carries.
std::string keyboardJson(const nlohmann::json& rows);

// The keyboard of the reminder and end-of-window messages: keyboardJson(taskRows(…)).
std::string taskKeyboardJson(const TaskInstance& instance, Lang lang);

// The keyboard of the daily report: one row with the Today button.
std::string todayButtonJson(Lang lang);

}  // namespace bot
