#pragma once
// The reminder scheduler: a background thread that makes one pass at once and then one
// every 30 seconds after the end of the last, keeping every profile's instances
// materialised, reminding of timed tasks, starting them when their window begins, telling
// owners and watchers about windows that ended with the task still open, and sending each
// profile one day report.
//
// Desktop notices go into `events`, which the window drains every frame; Telegram messages
// go into the bot's outbox, which the bot thread sends. The pass never touches the network
// or the window itself. Every decision is made on rows as a query returned them; the one
// write that must not act on a stale reading (the automatic start) is conditional.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/bot_outbox.h"
#include "services/gui_event.h"
#include "services/thread_safe_queue.h"
#include "store/person_repository.h"
#include "store/task_records.h"

class Db;
class GroupRepository;
class Materializer;
class SettingsRepository;
class TaskRepository;

namespace sched {

class Scheduler {
public:
    // From the end of one pass to the start of the next.
    static constexpr std::chrono::milliseconds kPassPeriod{30'000};

    // Keeps the references; starts nothing and touches no repository. Every one of them must
    // outlive the scheduler.
    Scheduler(Db& db, PersonRepository& persons, GroupRepository& groups, TaskRepository& tasks,
              SettingsRepository& settings, Materializer& materializer);
    // Stops and joins the thread; a running pass is finished first, a wait ends at once.
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Wiring, set by the owner before start() and never changed afterwards.
    // Where Telegram messages go; null: nothing goes to Telegram and notify_telegram is not read.
    bot::Outbox* outbox = nullptr;
    // The window's active profile (-1 = none); null: no desktop notices to watchers.
    const std::atomic<long long>* activePerson = nullptr;
    // Called from the scheduler thread after each pass; must be callable from any thread.
    std::function<void()> wakeWindow;
    // The pause after each pass; only tests shorten it.
    std::chrono::milliseconds period = kPassPeriod;

    // Desktop notices; the window drains them.
    ThreadSafeQueue<GuiEvent> events;

    // Starts the thread; once, after the wiring.
    void start();
    // Asks the thread to stop, wakes its wait and joins it. Safe without start() and twice.
    void stop();

    // One pass: materialisation, reminders, task windows, day report. It throws whatever the
    // store or a text function throws; what it did before the throw stays done. The thread
    // calls it (a stop asked for ends its pass between those parts); tests call it directly with
    // a test clock, and their passes run whole.
    void tick();

private:
    // On the thread's own pass: a stop was asked for, so the pass ends here.
    bool closing() const { return stopping_ && std::this_thread::get_id() == loopThread_.load(); }

    // What a pass reads once at its start and every step shares. The date and the times come
    // from one reading of the clock, so a pass that spans midnight never pairs one day's date
    // with the next day's time.
    struct Snapshot {
        std::string today;           // YYYY-MM-DD
        std::string nowHHMM;         // HH:MM
        int nowMinutes = 0;          // minutes since midnight, 0-1439
        std::vector<Person> people;  // ascending id
        bool severalProfiles() const { return people.size() > 1; }
    };
    // Which ways out the settings open, read afresh by each step.
    struct Channels {
        bool desktop = false;   // notify_gui
        bool telegram = false;  // an outbox and notify_telegram
    };

    void run();
    Channels channels() const;
    static bool linked(const Person& person) { return person.telegram_chat_id != -1; }
    // keepsItsDay: the daily report, which names its day and so is sent however late.
    void toTelegram(const Person& to, std::string text, std::string replyMarkup, bool keepsItsDay = false);

    void materializeDaily(const Snapshot& pass);
    void sendReminders(const Snapshot& pass);
    void handleTaskWindows(const Snapshot& pass);
    void notifyWindowEnds(const Person& owner, const std::vector<TaskInstance>& ended, const Snapshot& pass,
                          Channels on);
    void sendDayReports(const Snapshot& pass);  // daily_report.cpp

    Db& db_;
    PersonRepository& persons_;
    GroupRepository& groups_;
    TaskRepository& tasks_;
    SettingsRepository& settings_;
    Materializer& materializer_;

    std::thread thread_;
    std::mutex waitMutex_;
    std::condition_variable waitCv_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::thread::id> loopThread_{};  // the thread's own id once it runs
    // The date of the last complete daily materialisation; scheduler thread only.
    std::string lastEnsured_;
};

}  // namespace sched
