#pragma once
// A scheduler over a temporary database, with a test clock, an outbox of its own and helpers
// that make profiles and dated tasks. Tests call tick() directly; the thread tests start it.

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "services/scheduler.h"
#include "store/group_repository.h"
#include "store/materializer.h"
#include "store/person_repository.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"
#include "support/profiles_and_tasks.h"
#include "support/temp_db.h"
#include "support/test_clock.h"

// A one-time task, 10:00 for 30 minutes "Call" in "work" on the clock's date unless told
// otherwise: NewTask().at("09:00", 60).titled("Tea").
struct NewTask {
    std::string start = "10:00";
    int duration = 30;
    std::string title = "Call";
    std::string category = "work";
    std::string date;  // "" = the clock's date
    long long planned = 0;
    bool reschedulable = false;

    NewTask& at(std::string hhmm, int minutes = 30) {
        start = std::move(hhmm);
        duration = minutes;
        return *this;
    }
    NewTask& titled(std::string text) {
        title = std::move(text);
        return *this;
    }
    NewTask& in(std::string key) {
        category = std::move(key);
        return *this;
    }
    NewTask& on(std::string day) {
        date = std::move(day);
        return *this;
    }
    NewTask& withPlan(long long minor, bool movable) {
        planned = minor;
        reschedulable = movable;
        return *this;
    }
};

class SchedulerFixture : public TempDbTest {
protected:
    // A Friday; 5 minutes before a default task's start.
    static constexpr const char* kStart = "2024-03-01 09:55:00";

    SchedulerFixture() {
        setLang(Lang::Ru);
        scheduler.outbox = &outbox;
        scheduler.activePerson = &activePerson;
    }
    ~SchedulerFixture() override { setLang(Lang::Ru); }

    // A profile, linked to a chat when chatId is not -1.
    Person addProfile(const std::string& name, long long chatId = -1, const std::string& botLang = "ru") {
        return makeProfile(persons, name, chatId, botLang);
    }

    // A one-time task on its date, materialised; its instance id.
    long long addTask(long long personId, const NewTask& task = NewTask()) {
        TaskSeries s;
        s.person_id = personId;
        s.title = task.title;
        s.category = task.category;
        s.start_time = task.start;
        s.duration_min = task.duration;
        s.valid_from = task.date.empty() ? date::today() : task.date;
        s.planned_amount_minor = task.planned;
        s.reschedulable = task.reschedulable;
        return makeOneTimeTask(tasks, materializer, s);
    }

    TaskInstance instance(long long id) { return *tasks.instance(id); }

    // The queued notices and messages as one line each, so a whole queue compares at once.
    static std::string notice(const std::string& title, const std::string& body, bool ok, int seconds) {
        return title + " | " + body + " | " + (ok ? "ok" : "warn") + " | " + std::to_string(seconds);
    }
    static std::string message(long long chatId, const std::string& text, const std::string& markup) {
        return std::to_string(chatId) + " | " + text + " | " + markup;
    }
    std::vector<std::string> takeNotices() {
        std::vector<std::string> lines;
        for (const GuiEvent& e : scheduler.events.drain()) lines.push_back(notice(e.title, e.body, e.ok, e.seconds));
        return lines;
    }
    std::vector<std::string> takeMessages() {
        std::vector<std::string> lines;
        for (const bot::OutMessage& m : outbox.drain()) lines.push_back(message(m.chatId, m.text, m.replyMarkup));
        return lines;
    }

    TestClock clock{kStart};
    PersonRepository persons{db()};
    GroupRepository groups{db()};
    TaskRepository tasks{db()};
    SettingsRepository settings{db()};
    Materializer materializer{db(), tasks};
    bot::Outbox outbox;
    std::atomic<long long> activePerson{-1};
    sched::Scheduler scheduler{db(), persons, groups, tasks, settings, materializer};
};
