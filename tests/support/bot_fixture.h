#pragma once
// A Telegram bot over a temporary database, talking to a fake Bot API server on 127.0.0.1,
// with a test clock and helpers that make linked profiles and dated tasks. Most tests call the
// bot's handlers directly; the thread tests configure it through the settings.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/strings.h"
#include "services/telegram_bot.h"
#include "store/finance_repository.h"
#include "store/group_repository.h"
#include "store/materializer.h"
#include "store/person_repository.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"
#include "support/fake_bot_api.h"
#include "support/scoped_lang.h"
#include "support/profiles_and_tasks.h"
#include "support/temp_db.h"
#include "support/test_clock.h"

// A task to make, with defaults: BotTask().titled("Rent").plan(-150000).
struct BotTask {
    std::string title = "Call";
    std::string start = "10:00";  // "" = untimed
    std::string date;             // "" = the clock's date
    long long planned = 0;
    bool reschedulable = false;
    std::string category = "work";
    std::string financeCategory;

    BotTask& titled(std::string t) { return title = std::move(t), *this; }
    BotTask& at(std::string hhmm) { return start = std::move(hhmm), *this; }
    BotTask& on(std::string d) { return date = std::move(d), *this; }
    BotTask& plan(long long minor) { return planned = minor, *this; }
    BotTask& movable() { return reschedulable = true, *this; }
    BotTask& in(std::string key) { return category = std::move(key), *this; }
    BotTask& money(std::string key) { return financeCategory = std::move(key), *this; }
};

class BotFixture : public TempDbTest {
protected:
    static constexpr const char* kToken = "123456:test-token";
    static constexpr long long kChat = 42;
    // A Friday.
    static constexpr const char* kNow = "2024-03-01 10:40:00";

    // A profile, linked to the chat when chatId is not -1.
    Person addProfile(const std::string& name, long long chatId = -1, const std::string& botLang = "ru") {
        return makeProfile(persons, name, chatId, botLang);
    }

    // A one-time task on its date, materialised; its instance id.
    long long addTask(long long personId, const BotTask& what = {}) {
        TaskSeries s;
        s.person_id = personId;
        s.title = what.title;
        s.start_time = what.start;
        s.category = what.category;
        s.finance_category = what.financeCategory;
        s.valid_from = what.date.empty() ? date::today() : what.date;
        s.planned_amount_minor = what.planned;
        s.reschedulable = what.reschedulable;
        return makeOneTimeTask(tasks, materializer, s);
    }

    // The handlers run as for a bot switched on, whose outbox takes messages.
    BotFixture() { bot.outbox.setOpen(true); }

    TaskInstance instance(long long id) { return *tasks.instance(id); }

    // The handlers, as the dispatcher calls them.
    void press(long long chatId, long long messageId, const std::string& data) {
        bot.onCallback(kToken, "cb", chatId, messageId, data);
    }
    void type(long long chatId, const std::string& text, long long messageId = 500) {
        bot.onMessage(kToken, chatId, messageId, text);
    }

    // What reached the fake service.
    std::vector<nlohmann::json> bodies(const std::string& apiMethod) const {
        std::vector<nlohmann::json> out;
        for (const RecordedRequest& r : api.requestsFor(apiMethod)) out.push_back(r.json());
        return out;
    }
    std::vector<std::string> answers() const {
        std::vector<std::string> out;
        for (const nlohmann::json& b : bodies("answerCallbackQuery")) out.push_back(b["text"]);
        return out;
    }
    std::vector<std::string> sentTexts() const {
        std::vector<std::string> out;
        for (const nlohmann::json& b : api.sentMessages()) out.push_back(b["text"]);
        return out;
    }
    // "<chat> | <text>" of each message waiting in the outbox, taken out.
    std::vector<std::string> takeOutbox() {
        std::vector<std::string> out;
        for (const bot::OutMessage& m : bot.outbox.drain()) out.push_back(std::to_string(m.chatId) + " | " + m.text);
        return out;
    }

    ScopedLang uiLang{Lang::Ru};
    TestClock clock{kNow};
    FakeBotApi api;
    ScopedEnv apiUrl{"PLUMTIDE_BOT_API_URL", api.baseUrl()};
    PersonRepository persons{db()};
    GroupRepository groups{db()};
    TaskRepository tasks{db()};
    FinanceRepository finance{db()};
    TimeEntryRepository timeEntries{db()};
    SettingsRepository settings{db()};
    Materializer materializer{db(), tasks};
    bot::TelegramBot bot{db(), persons, groups, tasks, finance, timeEntries, settings};
};
