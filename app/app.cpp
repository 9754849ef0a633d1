#include "app/app.h"

#include <cstdlib>
#include <exception>
#include <system_error>

#include "app/data_folder.h"
#include "core/failure_log.h"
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
#include "ui/file_dialogs.h"
#include "ui/theme.h"
#include "ui/toasts.h"

namespace {

constexpr int kDaysAhead = 90;
constexpr const char* kActivePersonKey = "active_person_id";
constexpr const char* kDatabaseName = "plumtide.db";

}  // namespace

App::App(const std::string& programFolder) : programFolder_(programFolder) {
    session_.ui.date = date::today();
    session_.ui.screen = screenFromWord(std::getenv("PLUMTIDE_SCREEN"));
    // Two copies on one database file would both run the bot and the scheduler: the second one
    // stops here, before the store is opened or moved.
    dataFolderLock_ = lockDataFolder(programFolder_);
    if (dataFolderLock_.heldElsewhere()) {
        // Said in the language the running copy's window speaks, read without opening the store.
        const std::string dataFolder = programFolder_ + "/data";
        setLang(langFromCode(peekSetting(dataFolder + "/" + kDatabaseName, "language").value_or("ru")));
        fatalError_ = trf(txt::AlreadyRunning, dataFolder);
        return;
    }
    // A guard that cannot be taken guards nothing: another copy may run unseen.
    if (!dataFolderLock_.held()) {
        fatalError_ = trf(txt::DataFolderLockFailed, dataFolderLock_.path,
                          std::generic_category().message(dataFolderLock_.error()));
        return;
    }
    stores_.dbPath = prepareDatabasePath(programFolder_);
    try {
        start();
    } catch (const std::exception& e) {
        fatalError_ = e.what();
        if (fatalError_.empty()) fatalError_ = "unknown error";
        if (const std::string reason = failure::technicalText(e); reason != fatalError_) fatalReason_ = reason;
    }
}

// Each step needs the ones before it; a throw leaves what was made and stops here.
void App::start() {
    stores_.open(stores_.dbPath);
    materializer_ = std::make_unique<Materializer>(*stores_.db, *stores_.tasks);
    materializeWorker_ = std::make_unique<MaterializeWorker>(*materializer_);
    materializeWorker_->wakeWindow = platform::wakeWindow;

    setLang(langFromCode(stores_.settings->get("language", "ru")));
    refreshPeople();
    ensureMaterialized();

    scheduler_ = std::make_unique<sched::Scheduler>(*stores_.db, *stores_.persons, *stores_.groups, *stores_.tasks,
                                                   *stores_.settings, *materializer_);
    bot_ = std::make_unique<bot::TelegramBot>(*stores_.db, *stores_.persons, *stores_.groups, *stores_.tasks,
                                             *stores_.finance, *stores_.timeEntries, *stores_.settings);
    scheduler_->outbox = &bot_->outbox;
    scheduler_->activePerson = &session_.activePersonShared();
    // The window rests while nothing changes; these threads' changes wake it.
    scheduler_->wakeWindow = platform::wakeWindow;
    bot_->wakeWindow = platform::wakeWindow;
    bot_->applyConfig();
    scheduler_->start();
    updates_ = std::make_unique<upd::UpdateClient>(*stores_.settings, programFolder_);
    updates_->wakeWindow = platform::wakeWindow;
}

// The threads end first: the update client (its request in flight is cancelled), the scheduler
// (it reads the session's activePersonShared and pushes into the bot's outbox), then the bot,
// then the materialising worker (after its current step); the rest goes in reverse order of the
// members, the connection last.
App::~App() {
    ui::cancelFileDialog();  // its continuation refers to the screens' state
    updates_.reset();
    scheduler_.reset();
    bot_.reset();
    materializeWorker_.reset();
}

void App::refreshPeople() {
    session_.setPeople(stores_.persons->all());
    const std::vector<Person>& people = session_.people();
    const long long stored = stores_.settings->getInt(kActivePersonKey, -1);
    long long active = people.empty() ? -1 : people.front().id;
    for (const Person& person : people) {
        if (person.id == stored) active = stored;
    }
    session_.setActivePerson(active);
}

void App::selectPerson(long long id) {
    session_.setActivePerson(id);
    stores_.settings->setInt(kActivePersonKey, int(id));
    resetGroupScopes();
    ensureMaterialized();
}

void App::createPerson(const std::string& name) {
    const Person created = stores_.persons->create(name);
    refreshPeople();
    session_.setActivePerson(created.id);
    stores_.settings->setInt(kActivePersonKey, int(created.id));
    ensureMaterialized();
}

void App::ensureMaterialized() {
    if (session_.people().empty()) return;
    const std::string today = date::today();
    materialize(session_.activePersonId(), session_.ui.date, session_.ui.date);
    materialize(session_.activePersonId(), today, date::addDays(today, kDaysAhead));
    windows_.rangeFrom.clear();
    windows_.rangeTo.clear();
    windows_.rangeGroupId = -1;
}

void App::ensureRangeVisible(const std::string& from, const std::string& to) {
    if (session_.people().empty()) return;
    const long long active = session_.activePersonId();
    if (active == windows_.rangePersonId && from == windows_.rangeFrom && to == windows_.rangeTo) return;
    materialize(active, from, to);
    windows_.rangePersonId = active;
    windows_.rangeFrom = from;
    windows_.rangeTo = to;
}

void App::ensureGroupVisible(long long groupId, const std::string& from, const std::string& to) {
    if (groupId == windows_.rangeGroupId && from == windows_.groupFrom && to == windows_.groupTo) return;
    for (long long member : stores_.groups->membersOf(groupId)) materialize(member, from, to);
    windows_.rangeGroupId = groupId;
    windows_.groupFrom = from;
    windows_.groupTo = to;
}

void App::materialize(long long personId, const std::string& from, const std::string& to) {
    const long long after = materializer_->step(personId, from, to, 0);
    if (after != Materializer::kDone) materializeWorker_->finish(personId, from, to, after);
}

int App::botStatus() const { return bot_ ? bot_->status() : bot::kStatusOff; }

bool App::botConnected() const { return botStatus() == bot::kStatusConnected; }

bot::Outbox* App::botOutbox() { return bot_ ? &bot_->outbox : nullptr; }

Materializer& App::seriesMaterializer() { return *materializer_; }

bool App::remindersOn() const { return stores_.settings->getInt("notify_gui", 1) != 0; }


void App::applyUpdateAndQuit() {
    if (updates_ && updates_->launchUpdaterAndQuit()) {
        platform::requestQuit();
        return;
    }
    ui::toasts::push(tr(txt::UpdateDownloadFailed), "", false, 0);
}
