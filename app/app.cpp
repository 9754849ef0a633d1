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

// Profile colours: green, purple, orange, blue, red, teal.
constexpr std::uint32_t kPalette[] = {0x6CC070, 0xA478D9, 0xE0A458, 0x5E93D9, 0xD96868, 0x4FB8B8};

}  // namespace

App::App(const std::string& programFolder) : programFolder(programFolder) {
    uiState.date = date::today();
    uiState.screen = screenFromWord(std::getenv("PLUMTIDE_SCREEN"));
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
    dbPath = prepareDatabasePath(programFolder);
    try {
        start();
    } catch (const std::exception& e) {
        fatalError = e.what();
        if (fatalError.empty()) fatalError = "unknown error";
    }
}

// Each step needs the ones before it; a throw leaves what was made and stops here.
void App::start() {
    db = Db::open(dbPath);
    persons = std::make_unique<PersonRepository>(*db);
    groups = std::make_unique<GroupRepository>(*db);
    tasks = std::make_unique<TaskRepository>(*db);
    templates = std::make_unique<TemplateRepository>(*db);
    finance = std::make_unique<FinanceRepository>(*db);
    timeEntries = std::make_unique<TimeEntryRepository>(*db);
    settings = std::make_unique<SettingsRepository>(*db);
    categories = std::make_unique<CategoryRepository>(*db);
    catcache::reload(*categories);
    finCategories = std::make_unique<FinCategoryRepository>(*db);
    fincatcache::reload(*finCategories);
    materializer = std::make_unique<Materializer>(*db, *tasks);
    materializeWorker = std::make_unique<MaterializeWorker>(*materializer);
    materializeWorker->wakeWindow = platform::wakeWindow;

    setLang(langFromCode(settings->get("language", "ru")));
    refreshPeople();
    ensureMaterialized();

    scheduler = std::make_unique<sched::Scheduler>(*db, *persons, *groups, *tasks, *settings, *materializer);
    bot = std::make_unique<bot::TelegramBot>(*db, *persons, *groups, *tasks, *finance, *timeEntries, *settings);
    scheduler->outbox = &bot->outbox;
    scheduler->activePerson = &activePersonShared;
    // The window rests while nothing changes; these threads' changes wake it.
    scheduler->wakeWindow = platform::wakeWindow;
    bot->wakeWindow = platform::wakeWindow;
    bot->applyConfig();
    scheduler->start();
    updates = std::make_unique<upd::UpdateClient>(*settings, programFolder);
    updates->wakeWindow = platform::wakeWindow;
}

// The threads end first: the update client (its request in flight is cancelled), the scheduler
// (it reads activePersonShared, a later member, and pushes into the bot's outbox), then the bot,
// then the materialising worker (after its current step); the rest goes in reverse order of the
// members, the connection last.
App::~App() {
    updates.reset();
    scheduler.reset();
    bot.reset();
    materializeWorker.reset();
}

Person* App::activePerson() {
    if (personList.empty()) return nullptr;
    for (Person& person : personList) {
        if (person.id == activePersonId) return &person;
    }
    return &personList.front();
}

void App::refreshPeople() {
    personList = persons->all();
    const long long stored = settings->getInt(kActivePersonKey, -1);
    long long active = personList.empty() ? -1 : personList.front().id;
    for (const Person& person : personList) {
        if (person.id == stored) active = stored;
    }
    setActivePerson(active);
}

void App::setActivePerson(long long id) {
    activePersonId = id;
    activePersonShared = id;
}

void App::selectPerson(long long id) {
    setActivePerson(id);
    settings->setInt(kActivePersonKey, int(id));
    resetGroupScopes();
    ensureMaterialized();
}

void App::createPerson(const std::string& name) {
    const Person created = persons->create(name);
    refreshPeople();
    setActivePerson(created.id);
    settings->setInt(kActivePersonKey, int(created.id));
    ensureMaterialized();
}

void App::ensureMaterialized() {
    if (personList.empty()) return;
    const std::string today = date::today();
    materialize(activePersonId, uiState.date, uiState.date);
    materialize(activePersonId, today, date::addDays(today, kDaysAhead));
    rangeFrom.clear();
    rangeTo.clear();
    rangeGroupId = -1;
}

void App::ensureRangeVisible(const std::string& from, const std::string& to) {
    if (personList.empty()) return;
    if (activePersonId == rangePersonId && from == rangeFrom && to == rangeTo) return;
    materialize(activePersonId, from, to);
    rangePersonId = activePersonId;
    rangeFrom = from;
    rangeTo = to;
}

void App::ensureGroupVisible(long long groupId, const std::string& from, const std::string& to) {
    if (groupId == rangeGroupId && from == groupFrom && to == groupTo) return;
    for (long long member : groups->membersOf(groupId)) materialize(member, from, to);
    rangeGroupId = groupId;
    groupFrom = from;
    groupTo = to;
}

void App::materialize(long long personId, const std::string& from, const std::string& to) {
    const long long after = materializer->step(personId, from, to, 0);
    if (after != Materializer::kDone) materializeWorker->finish(personId, from, to, after);
}

ImVec4 App::personColor(long long personId) const {
    for (std::size_t i = 0; i < personList.size(); ++i) {
        if (personList[i].id == personId) return theme::rgb(kPalette[i % std::size(kPalette)]);
    }
    return theme::rgb(kPalette[0]);
}

int App::botStatus() const { return bot ? bot->status() : bot::kStatusOff; }

bool App::botConnected() const { return botStatus() == bot::kStatusConnected; }

bool App::remindersOn() const { return settings->getInt("notify_gui", 1) != 0; }

void App::reloadCategories() { catcache::reload(*categories); }

void App::reloadFinCategories() { fincatcache::reload(*finCategories); }

void App::applyUpdateAndQuit() {
    if (updates && updates->launchUpdaterAndQuit()) {
        platform::requestQuit();
        return;
    }
    ui::toasts::push(tr(txt::UpdateDownloadFailed), "", false, 0);
}
