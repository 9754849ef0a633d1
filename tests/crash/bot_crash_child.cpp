// A bot process for the crash test: it serves the Telegram bot of the database it is given, on
// the fake Bot API that PLUMTIDE_BOT_API_URL names, until the test kills it (SIGKILL).
//
//     bot_crash_child <database file> <local time "YYYY-MM-DD HH:MM:SS">

#include <unistd.h>

#include <chrono>
#include <memory>

#include "services/telegram_bot.h"
#include "store/db.h"
#include "store/finance_repository.h"
#include "store/group_repository.h"
#include "store/person_repository.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"
#include "support/test_clock.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    TestClock clock(argv[2]);  // the test's clock, so both processes see the same day
    std::unique_ptr<Db> db = Db::open(argv[1]);
    PersonRepository persons(*db);
    GroupRepository groups(*db);
    TaskRepository tasks(*db);
    FinanceRepository finance(*db);
    TimeEntryRepository timeEntries(*db);
    SettingsRepository settings(*db);
    bot::TelegramBot bot(*db, persons, groups, tasks, finance, timeEntries, settings);
    bot.timing.pollPause = std::chrono::milliseconds(1);
    bot.timing.retryPause = std::chrono::milliseconds(10);
    bot.applyConfig();
    for (;;) ::pause();
}
