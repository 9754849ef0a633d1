/*
 * Pins the bot's Telegram inline keyboards to exact JSON strings. This covers the task keyboard,
 * which varies with status, whether the task can be moved, its planned amount and the language. It
 * also covers the empty keyboard of closed tasks and the menu buttons. Each button's callback data
 * is an action code, a colon and an id or menu name. The JSON keys come out sorted, callback_data
 * before text.
 */
#include "services/bot_keyboards.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace {

// Sets only the fields the cases vary; everything else keeps TaskInstance's defaults.
TaskInstance task(long long id, TaskStatus status, bool reschedulable, long long plannedMinor) {
    TaskInstance instance;
    instance.id = id;
    instance.status = status;
    instance.reschedulable = reschedulable;
    instance.planned_amount_minor = plannedMinor;
    return instance;
}

TEST(BotKeyboards, TaskKeyboardsByteForByte) {
    struct Case {
        TaskInstance instance;
        Lang lang;
        std::string json;
    };
    // A pending task gets Start (s:) before Done (d:); an in-progress one gets only Done. A
    // non-zero plan adds the custom amount button (dc:) to the first row. The second row is Move
    // to tomorrow (p:) when the task can be moved, else Skip (k:). The largest long long id is
    // written in full.
    const Case cases[] = {
        {task(7, TaskStatus::pending, true, -150000), Lang::Ru,
         R"({"inline_keyboard":[[{"callback_data":"s:7","text":"▶ Начать"},{"callback_data":"d:7","text":"✅ Готово"},)"
         R"({"callback_data":"dc:7","text":"✏️ Своя сумма…"}],[{"callback_data":"p:7","text":"↪ Перенести на завтра"}]]})"},
        {task(7, TaskStatus::pending, false, 0), Lang::En,
         R"({"inline_keyboard":[[{"callback_data":"s:7","text":"▶ Start"},{"callback_data":"d:7","text":"✅ Done"}],)"
         R"([{"callback_data":"k:7","text":"⏭ Skip"}]]})"},
        {task(12, TaskStatus::in_progress, true, 0), Lang::En,
         R"({"inline_keyboard":[[{"callback_data":"d:12","text":"✅ Done"}],)"
         R"([{"callback_data":"p:12","text":"↪ Move to tomorrow"}]]})"},
        {task(12, TaskStatus::in_progress, false, 500), static_cast<Lang>(7),  // any language but Ru is English
         R"({"inline_keyboard":[[{"callback_data":"d:12","text":"✅ Done"},)"
         R"({"callback_data":"dc:12","text":"✏️ Custom amount…"}],[{"callback_data":"k:12","text":"⏭ Skip"}]]})"},
        {task(std::numeric_limits<long long>::max(), TaskStatus::in_progress, false, 1), Lang::Ru,
         R"({"inline_keyboard":[[{"callback_data":"d:9223372036854775807","text":"✅ Готово"},)"
         R"({"callback_data":"dc:9223372036854775807","text":"✏️ Своя сумма…"}],)"
         R"([{"callback_data":"k:9223372036854775807","text":"⏭ Пропустить"}]]})"},
    };
    for (const Case& c : cases) {
        // The expected JSON identifies the failing case.
        SCOPED_TRACE(c.json);
        EXPECT_EQ(bot::taskKeyboardJson(c.instance, c.lang), c.json);
    }
}

// Done, skipped and postponed tasks get no rows, even when the task can be moved and has a plan.
TEST(BotKeyboards, ClosedTasksGetAnEmptyKeyboard) {
    for (TaskStatus status : {TaskStatus::done, TaskStatus::skipped, TaskStatus::postponed}) {
        EXPECT_EQ(bot::taskRows(task(3, status, true, -100), Lang::Ru), nlohmann::json::array());
        EXPECT_EQ(bot::taskKeyboardJson(task(3, status, true, -100), Lang::Ru), R"({"inline_keyboard":[]})");
    }
}

TEST(BotKeyboards, MenuButtonsByteForByte) {
    EXPECT_EQ(bot::todayButtonJson(Lang::Ru), R"({"inline_keyboard":[[{"callback_data":"m:today","text":"📋 Сегодня"}]]})");
    EXPECT_EQ(bot::todayButtonJson(Lang::En), R"({"inline_keyboard":[[{"callback_data":"m:today","text":"📋 Today"}]]})");
    EXPECT_EQ(bot::keyboardJson(bot::backRows(Lang::En)),
              R"({"inline_keyboard":[[{"callback_data":"m:today","text":"📋 Today"},)"
              R"({"callback_data":"m:tomorrow","text":"📋 Tomorrow"}]]})");
    EXPECT_EQ(bot::backRows(Lang::Ru).dump(),
              R"([[{"callback_data":"m:today","text":"📋 Сегодня"},{"callback_data":"m:tomorrow","text":"📋 Завтра"}]])");
    // The JSON writer escapes quotes in a label; actionData joins the code and the id with a
    // colon.
    EXPECT_EQ(bot::btn("a \"b\"", "dp:5").dump(), R"({"callback_data":"dp:5","text":"a \"b\""})");
    EXPECT_EQ(bot::actionData(bot::kActionDonePlanned, 5), "dp:5");
}

}  // namespace
