#pragma once
// Builders shared by the service fixtures: a profile with its Telegram link and bot language,
// and a one-time task materialised on its date.

#include <gtest/gtest.h>

#include <string>

#include "store/materializer.h"
#include "store/person_repository.h"
#include "store/task_repository.h"

// A profile, linked to chatId when it is not -1, answering in botLang.
inline Person makeProfile(PersonRepository& persons, const std::string& name, long long chatId,
                          const std::string& botLang) {
    Person p = persons.create(name);
    if (chatId != -1) persons.linkTelegram(p.id, chatId);
    if (botLang != "ru") persons.setBotLang(p.id, botLang);
    return *persons.get(p.id);
}

// Creates the series (a one-time task on its valid_from), materialises that date and returns
// the new instance's id.
inline long long makeOneTimeTask(TaskRepository& tasks, Materializer& materializer, const TaskSeries& series) {
    const long long seriesId = tasks.createSeries(series);
    materializer.ensureRange(series.person_id, series.valid_from, series.valid_from);
    for (const TaskInstance& i : tasks.instancesForDate(series.person_id, series.valid_from))
        if (i.series_id == seriesId) return i.id;
    ADD_FAILURE() << "no instance made for " << series.title;
    return 0;
}
