#pragma once
// The stores a Telegram bot works on, over a database in a temporary folder, for the bot's
// benchmarks.

#include <memory>

#include "services/telegram_bot.h"
#include "store/db.h"
#include "store/finance_repository.h"
#include "store/group_repository.h"
#include "store/materializer.h"
#include "store/person_repository.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"
#include "support/temp_dir.h"

namespace bench {

struct BotStores {
    TempDir dir;
    std::unique_ptr<Db> db = Db::open(dir.file("plumtide.db"));
    PersonRepository persons{*db};
    GroupRepository groups{*db};
    TaskRepository tasks{*db};
    FinanceRepository finance{*db};
    TimeEntryRepository timeEntries{*db};
    SettingsRepository settings{*db};
    Materializer materializer{*db, tasks};

    std::unique_ptr<bot::TelegramBot> newBot() {
        return std::make_unique<bot::TelegramBot>(*db, persons, groups, tasks, finance, timeEntries, settings);
    }
};

}  // namespace bench
