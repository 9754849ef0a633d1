#pragma once
// The one application object of the program. It finds the data folder, opens the store,
// creates and owns every repository and service, resolves the active profile, starts the
// scheduler and the bot, and holds the session (the profiles, the active one, what the window
// shows). Each screen keeps its own state in its object, which the frame holds (frame());
// screens, cards and dialogs are given the context (context()): the store, the session and the
// operations more than one screen needs (AppServices), which App does.
//
// GUI thread only, with two exceptions: the scheduler reads the session's activePersonShared,
// and botStatus() reads the bot's atomic status. The destructor touches neither the GUI nor the
// renderer, so App may outlive both.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/context.h"
#include "app/data_folder.h"
#include "store/read_model.h"
#include "store/time_entry_repository.h"

struct Frame;
class Materializer;
class MaterializeWorker;
struct GuiEvent;
template <typename T>
class ThreadSafeQueue;
namespace bot {
class TelegramBot;
}
namespace sched {
class Scheduler;
}
namespace upd {
class UpdateClient;
}

class App final : public AppServices {
public:
    // Builds everything for a program file in programFolder: its data folder is
    // programFolder + "/data" (tests give a folder of their own). Never throws for a store or
    // service failure: that puts App in the fatal state, with the text in fatalError. While
    // another App (another copy of the program) holds the database file's lock, however its
    // path reaches the file, it opens nothing and starts nothing: the fatal state says the
    // program already runs; a lock that cannot be taken at all stops it the same way, with the
    // system's reason.
    explicit App(const std::string& programFolder);
    // Stops the threads (scheduler, then bot) and closes the store, in the reverse order of the
    // members.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- What it owns -------------------------------------------------------------------------
    Stores& stores() { return stores_; }
    const Stores& stores() const { return stores_; }
    Session& session() { return session_; }
    const Session& session() const { return session_; }
    // The services; null when start-up stopped before them.
    Materializer* materializer() const { return materializer_.get(); }
    MaterializeWorker* materializeWorker() const { return materializeWorker_.get(); }
    bot::TelegramBot* bot() const { return bot_.get(); }
    sched::Scheduler* scheduler() const { return scheduler_.get(); }
    upd::UpdateClient* updates() const { return updates_.get(); }
    const std::string& programFolder() const { return programFolder_; }  // tests: their own
    const std::string& fatalError() const { return fatalError_; }  // not empty: start-up failed
    // The engine's own reason for that failure when its text does not already say it (for a
    // store error, SQLite's message); shown below it.
    const std::string& fatalReason() const { return fatalReason_; }

    // The last windows ensureRangeVisible and ensureGroupVisible materialised: the same window
    // asked for again materialises nothing.
    struct Windows {
        long long rangePersonId = -1;
        std::string rangeFrom, rangeTo;
        long long rangeGroupId = -1;
        std::string groupFrom, groupTo;
    };
    const Windows& windows() const { return windows_; }
    // What screens, cards and dialogs are given: the store, the session and this object's
    // operations below.
    AppContext& context() { return context_; }

    // --- Profiles and materialisation ---------------------------------------------------------
    // Reloads the profiles and resolves the active one from the setting active_person_id (the
    // first profile when it names none); writes no setting and materialises nothing.
    void refreshPeople() override;
    // Makes the profile active (trusting the caller that it exists), stores it, sets every
    // screen's group scope back to the profile, then ensureMaterialized().
    void selectPerson(long long id) override;
    // Creates a profile with exactly this name and makes it active; keeps the group scopes.
    void createPerson(const std::string& name) override;
    // The active profile's selected day, then today to today + 90; forgets the windows below.
    void ensureMaterialized() override;
    // Materialises the active profile over [from, to] unless that was the last window asked for.
    void ensureRangeVisible(const std::string& from, const std::string& to) override;
    // The same for every member of the group, also without profiles.
    void ensureGroupVisible(long long groupId, const std::string& from, const std::string& to) override;
    // The profile's first bounded step over [from, to] now; the steps after it on the worker.
    void materialize(long long personId, const std::string& from, const std::string& to);

    // --- Services' state --------------------------------------------------------------------
    int botStatus() const override;  // 0 without a bot
    bool botConnected() const override;
    bot::Outbox* botOutbox() override;
    Materializer& seriesMaterializer() override;
    bool remindersOn() const;  // the setting notify_gui
    // Hands over to the updater when a downloaded update is ready and asks the window to close;
    // when the updater cannot be started, a red toast says so and the offer stays.
    void applyUpdateAndQuit();

    // --- The frame (frame.cpp) and its parts ----------------------------------------------------
    // The screens' objects and the new-profile window, made at the first call.
    Frame& frame();
    // Sets back to the profile every screen's group scope that shows groupId (a deleted group:
    // group ids are given again, and no scope may pass on to a later group).
    void forgetGroupScope(long long groupId) override;
    void drawFrame();
    void drawContent();
    void drawTopBar();
    void drawRail();
    void drawStatusBar();
    std::string buildDayReportText();

private:
    // The data folder's one-copy lock: the first member, so it is released after everything.
    DataFolderLock dataFolderLock_;
    Stores stores_;  // the connection and the repositories
    Session session_;  // the profiles, the active one, what the window shows
    std::unique_ptr<Materializer> materializer_;
    std::unique_ptr<MaterializeWorker> materializeWorker_;  // the steps after a range's first
    std::unique_ptr<bot::TelegramBot> bot_;
    std::unique_ptr<sched::Scheduler> scheduler_;
    std::unique_ptr<upd::UpdateClient> updates_;  // made last at start-up, destroyed first
    Windows windows_;
    std::string programFolder_;  // the folder of the program file (tests: their own)
    std::string fatalError_;     // not empty: start-up failed with this text
    std::string fatalReason_;    // the engine's reason for it, "" when it has none to add
    ReadModel<long long, std::optional<TimeEntry>> runningTimer_;  // the status bar's, by profile

    void start();
    void resetGroupScopes();  // selectPerson's: every screen's group scope back to the profile
    // Takes every pending notice of one queue and shows it as a toast and, when asked, outside.
    static void showNotices(ThreadSafeQueue<GuiEvent>& queue, bool balloons);

    AppContext context_{stores_, session_, *this};
    // The last member, so the screens (and their reads in flight) go before the store. Shared
    // only so that this header need not see Frame whole.
    std::shared_ptr<Frame> frame_;
};
