#include "app/app.h"

#include <cstdlib>
#include <exception>

#include "app/data_folder.h"
#include "core/date.h"
#include "core/strings.h"
#include "platform/gui_window.h"
#include "services/materialize_worker.h"
#include "services/scheduler.h"
#include "services/telegram_bot.h"
#include "services/update_client.h"
#include "store/category_cache.h"
#include "store/category_repository.h"
#include "store/db.h"
#include "store/fin_category_cache.h"
#include "store/fin_category_repository.h"
#include "store/finance_repository.h"
#include "store/group_repository.h"
#include "store/materializer.h"
#include "store/setting_peek.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"
#include "store/template_repository.h"
#include "store/time_entry_repository.h"
#include "ui/theme.h"
#include "ui/toasts.h"

namespace {

constexpr int kDaysAhead = 90;
constexpr const char* kActivePersonKey = "active_person_id";
constexpr const char* kDatabaseName = "plumtide.db";

}  // namespace

App::App(const std::string& programFolder) : programFolder(programFolder) {
    session.ui.date = date::today();
    session.ui.screen = screenFromWord(std::getenv("PLUMTIDE_SCREEN"));
    // Two copies on one data folder would both run the bot and the scheduler: the second one
    // stops here, before the store is opened or moved.
    dataFolderLock = lockDataFolder(programFolder);
    if (dataFolderLock->state() == platform::FileLock::State::heldElsewhere) {
        // Said in the language the running copy's window speaks, read without opening the store.
        const std::string dataFolder = programFolder + "/data";
        setLang(langFromCode(peekSetting(dataFolder + "/" + kDatabaseName, "language").value_or("ru")));
        fatalError = trf(txt::AlreadyRunning, dataFolder);
        return;
    }
    stores.dbPath = prepareDatabasePath(programFolder);
    try {
        start();
    } catch (const std::exception& e) {
        fatalError = e.what();
        if (fatalError.empty()) fatalError = "unknown error";
    }
}

// Each step needs the ones before it; a throw leaves what was made and stops here.
void App::start() {
    stores.open(stores.dbPath);
    materializer = std::make_unique<Materializer>(*stores.db, *stores.tasks);
    materializeWorker = std::make_unique<MaterializeWorker>(*materializer);
    materializeWorker->wakeWindow = platform::wakeWindow;

    setLang(langFromCode(stores.settings->get("language", "ru")));
    refreshPeople();
    ensureMaterialized();

    scheduler = std::make_unique<sched::Scheduler>(*stores.db, *stores.persons, *stores.groups, *stores.tasks,
                                                   *stores.settings, *materializer);
    bot = std::make_unique<bot::TelegramBot>(*stores.db, *stores.persons, *stores.groups, *stores.tasks,
                                             *stores.finance, *stores.timeEntries, *stores.settings);
    scheduler->outbox = &bot->outbox;
    scheduler->activePerson = &session.activePersonShared();
    // The window rests while nothing changes; these threads' changes wake it.
    scheduler->wakeWindow = platform::wakeWindow;
    bot->wakeWindow = platform::wakeWindow;
    bot->applyConfig();
    scheduler->start();
    updates = std::make_unique<upd::UpdateClient>(*stores.settings, programFolder);
    updates->wakeWindow = platform::wakeWindow;
}

// The threads end first: the update client (its request in flight is cancelled), the scheduler
// (it reads the session's activePersonShared, an earlier member, and pushes into the bot's outbox), then the bot,
// then the materialising worker (after its current step); the rest goes in reverse order of the
// members, the connection last.
App::~App() {
    updates.reset();
    scheduler.reset();
    bot.reset();
    materializeWorker.reset();
}

void App::refreshPeople() {
    session.setPeople(stores.persons->all());
    const std::vector<Person>& people = session.people();
    const long long stored = stores.settings->getInt(kActivePersonKey, -1);
    long long active = people.empty() ? -1 : people.front().id;
    for (const Person& person : people) {
        if (person.id == stored) active = stored;
    }
    session.setActivePerson(active);
}

void App::selectPerson(long long id) {
    session.setActivePerson(id);
    stores.settings->setInt(kActivePersonKey, int(id));
    resetGroupScopes();
    ensureMaterialized();
}

void App::createPerson(const std::string& name) {
    const Person created = stores.persons->create(name);
    refreshPeople();
    session.setActivePerson(created.id);
    stores.settings->setInt(kActivePersonKey, int(created.id));
    ensureMaterialized();
}

void App::ensureMaterialized() {
    if (session.people().empty()) return;
    const std::string today = date::today();
    materialize(session.activePersonId(), session.ui.date, session.ui.date);
    materialize(session.activePersonId(), today, date::addDays(today, kDaysAhead));
    rangeFrom.clear();
    rangeTo.clear();
    rangeGroupId = -1;
}

void App::ensureRangeVisible(const std::string& from, const std::string& to) {
    if (session.people().empty()) return;
    const long long active = session.activePersonId();
    if (active == rangePersonId && from == rangeFrom && to == rangeTo) return;
    materialize(active, from, to);
    rangePersonId = active;
    rangeFrom = from;
    rangeTo = to;
}

void App::ensureGroupVisible(long long groupId, const std::string& from, const std::string& to) {
    if (groupId == rangeGroupId && from == groupFrom && to == groupTo) return;
    for (long long member : stores.groups->membersOf(groupId)) materialize(member, from, to);
    rangeGroupId = groupId;
    groupFrom = from;
    groupTo = to;
}

void App::materialize(long long personId, const std::string& from, const std::string& to) {
    const long long after = materializer->step(personId, from, to, 0);
    if (after != Materializer::kDone) materializeWorker->finish(personId, from, to, after);
}

int App::botStatus() const { return bot ? bot->status() : bot::kStatusOff; }

bool App::botConnected() const { return botStatus() == bot::kStatusConnected; }

bot::Outbox* App::botOutbox() { return bot ? &bot->outbox : nullptr; }

Materializer& App::seriesMaterializer() { return *materializer; }

bool App::remindersOn() const { return stores.settings->getInt("notify_gui", 1) != 0; }


void App::applyUpdateAndQuit() {
    if (updates && updates->launchUpdaterAndQuit()) {
        platform::requestQuit();
        return;
    }
    ui::toasts::push(tr(txt::UpdateDownloadFailed), "", false, 0);
}
