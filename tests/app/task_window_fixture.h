#pragma once
// A live App for the task actions and dialogs: the owner "Аня" (active) with three status
// watchers (Boris in English and Вера in Russian, both linked; Гоша without a chat), Вера's
// rule going through a group, and a builder of the owner's tasks on the clock's day.

#include <string>
#include <vector>

#include "app/planner/task_actions.h"
#include "services/telegram_bot.h"
#include "store/db.h"
#include "store/finance_repository.h"
#include "store/group_repository.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"
#include "ui/app_frame_fixture.h"

class TaskWindowTest : public AppFrameTest {
protected:
    static constexpr const char* kDay = "2025-03-05";  // the clock's day, a Wednesday

    TaskWindowTest() {
        // The watchers' messages are queued as for a bot switched on (its thread never starts).
        app().bot()->outbox.setOpen(true);
        PersonRepository& persons = *app().stores().persons;
        boris = persons.create("Boris").id;
        vera = persons.create("Вера").id;
        gosha = persons.create("Гоша").id;
        owner = addPerson("Аня");
        persons.linkTelegram(boris, 101);
        persons.setBotLang(boris, "en");
        persons.linkTelegram(vera, 102);
        persons.setBotLang(vera, "EN");  // only exactly "en" is English
        GroupRepository& groups = *app().stores().groups;
        const long long family = groups.create("Семья").id;
        groups.setMembership(family, owner, true);
        groups.upsertWatch(boris, "person", owner, false, true);
        groups.upsertWatch(vera, "group", family, false, true);
        groups.upsertWatch(gosha, "person", owner, false, true);
        // The bot is switched on (its thread would wait for a network): the outbox takes messages.
        app().bot()->outbox.setOpen(true);
        app().bot()->outbox.drain();
    }

    // A task of the owner on `date`: once unless told otherwise.
    TaskInstance task(const std::string& title, long long planned = 0, RecurrenceKind kind = RecurrenceKind::once,
                      const std::string& time = "", bool reschedulable = false, const std::string& date = kDay) {
        TaskSeries s;
        s.person_id = owner;
        s.title = title;
        s.recurrence = kind;
        s.valid_from = date;
        s.start_time = time;
        s.duration_min = time.empty() ? 0 : 30;
        s.reschedulable = reschedulable;
        s.planned_amount_minor = planned;
        s.id = app().stores().tasks->createSeries(s);
        return *app().stores().tasks->instance(app().stores().tasks->insertInstanceIfMissing(s, date));
    }

    TaskInstance reread(const TaskInstance& t) { return *app().stores().tasks->instance(t.id); }

    std::vector<std::string> watcherMessages() {
        std::vector<std::string> texts;
        for (const bot::OutMessage& m : app().bot()->outbox.drain())
            texts.push_back(std::to_string(m.chatId) + " " + m.text);
        return texts;
    }

    long long count(const std::string& from) {
        Statement st(*app().stores().db, "SELECT COUNT(*) FROM " + from);
        st.step();
        return st.colInt(0);
    }

    long long owner = -1, boris = -1, vera = -1, gosha = -1;
};
