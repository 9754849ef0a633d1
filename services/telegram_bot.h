#pragma once
// The Telegram bot: the service object that App owns and the one background thread that
// serves linked profiles in Telegram with the user's own bot token.
//
// The thread checks the token, then on each pass sends the outbox, fetches and handles up to
// 100 updates and pauses. It never handles an update twice: the last update it has confirmed
// for a bot survives restarts of the thread and of the program. What a press or a typed text
// does lives in bot_buttons.cpp and bot_text.cpp, the screens in bot_views.cpp, the completion
// in bot_completion.cpp; every handler is callable without the thread, so tests drive it
// directly.
//
// Threads: the GUI thread constructs, configures (applyConfig), destroys and reads status and
// dataChanged; the scheduler and the GUI's task actions push to the outbox; everything else
// runs on the bot thread. No lock is held during a request, and nothing slow runs under the
// store lock.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/strings.h"
#include "services/bot_completion.h"
#include "services/bot_outbox.h"
#include "services/gui_event.h"
#include "services/thread_safe_queue.h"
#include "store/link_attempt_repository.h"
#include "store/person_repository.h"
#include "store/task_records.h"

class Db;
class FinanceRepository;
class GroupRepository;
class SettingsRepository;
class TaskRepository;
class TimeEntryRepository;

namespace bot {

// The bot's state for the window (the settings screen, the top bar and the status bar).
enum BotStatus : int {
    kStatusOff = 0,           // disabled, no token, or stopped
    kStatusConnecting = 1,    // the thread started; the token check has not answered
    kStatusConnected = 2,     // the token was accepted and the last poll did not fail
    kStatusRetrying = 3,      // the token check or a poll failed; trying again
    kStatusInvalidToken = 4,  // the service refused the token; the thread has ended
    kStatusWaitingForStore = 5,  // the store refused a write; the update waits for it
};

// The store refused to write what an update did (a full disk, a lock held by another process):
// the update is neither confirmed nor dropped, and the batch stops before it.
class StoreRefusedWrite : public std::runtime_error {
public:
    StoreRefusedWrite() : std::runtime_error("the store refused a write") {}
};

// Where the polling stands. The two differ only after an element that carries no readable
// update_id: the offset passes it, so the service stops sending it, while what counts as handled
// moves only with the ids of updates that were handled.
struct UpdatePosition {
    long long offset = 0;   // the next update id asked of the service
    long long handled = 0;  // one past the highest update_id handled; an update below it is passed over
};

class TelegramBot {
public:
    // One bot screen: a plain text and the compact JSON of its inline keyboard.
    struct View {
        std::string text;
        std::string markup;
    };

    // A custom amount that a chat was asked to type after a "dc:" press.
    struct PendingAmount {
        long long instanceId = 0;
        long long promptMessageId = 0;  // edited into the day view when the amount arrives
    };

    // The thread's pauses; only tests shorten them.
    struct Timing {
        std::chrono::milliseconds pollPause{1500};
        std::chrono::milliseconds retryPause{10000};
        // While the store refuses writes the poll is tried again after pollPause, doubled at
        // each refusal in a row up to this.
        std::chrono::milliseconds longestStoreWait{30000};
    };

    // Keeps the references and starts nothing; every one of them must outlive the bot.
    TelegramBot(Db& db, PersonRepository& persons, GroupRepository& groups, TaskRepository& tasks,
                FinanceRepository& finance, TimeEntryRepository& timeEntries, SettingsRepository& settings);
    // Stops and joins the thread (a request in flight is cancelled); the status becomes off.
    ~TelegramBot();
    TelegramBot(const TelegramBot&) = delete;
    TelegramBot& operator=(const TelegramBot&) = delete;

    // GUI thread, every frame: starts, stops or restarts the thread from the settings
    // telegram_enabled and telegram_bot_token. Does nothing while they are unchanged, so a
    // thread that ended on a refused token stays ended until one of them changes.
    void applyConfig();
    // The destructor's stop: asks the thread to end, cancels its request in flight, wakes its
    // pause and joins it; takes a few tens of milliseconds whatever the network does.
    void stop();

    int status() const { return status_.load(); }
    // True once after the bot changed profiles or tasks; the window then reloads its profiles.
    bool takeDataChanged() { return dataChanged_.exchange(false); }

    // Telegram messages to send on the next pass; any thread pushes (the scheduler is wired to it).
    Outbox outbox;
    // Notices for the window (a new link); the GUI thread drains them.
    ThreadSafeQueue<GuiEvent> events;
    // Read by each thread start; set before applyConfig.
    Timing timing;
    // Called from the bot thread after each handled update and each change of status, so the
    // window shows them at once; set before applyConfig. Must be callable from any thread.
    std::function<void()> wakeWindow;

    // --- Update handling (bot thread; tests call it directly) -------------------------------
    // One poll and the handling of its updates. at.offset only grows and passes every update
    // element, also one that is not an object or whose handling fails. at.handled passes only
    // updates with a readable id, and is kept for the bot in the settings update by update: in
    // the transaction of the update's effect on the store, or alone after an update that wrote
    // nothing. So after a crash every update's effect is stored exactly once (only its replies
    // may repeat). A stop request that arrives during the poll leaves the batch unhandled and
    // unconfirmed. An update below at.handled is passed over. When the store refuses to write
    // an update's effect, at goes back to that update and StoreRefusedWrite is thrown: the
    // next poll brings it again.
    // Throws on a failed request or a malformed reply.
    void processUpdates(const std::string& token, UpdatePosition& at);
    // One update: a button press to onCallback, a typed text to onMessage, anything else skipped.
    // Throws what reading its fields or the handler throws.
    void dispatchUpdate(const std::string& token, const nlohmann::json& update);
    void onCallback(const std::string& token, const std::string& callbackQueryId, long long chatId,
                    long long messageId, const std::string& data);
    void onMessage(const std::string& token, long long chatId, long long messageId, const std::string& text);

    // --- Views (bot_views.cpp) -------------------------------------------------------------
    // The profile's tasks of the date with their buttons and the navigation rows.
    View buildTodayView(const Person& person, const std::string& date, Lang lang) const;
    // Today's counts of every profile the person watches.
    View buildProgressView(const Person& person, Lang lang) const;
    // The date's counts and money of the profile.
    View buildReportView(const Person& person, const std::string& date, Lang lang) const;
    // Edits the message into the screen, or sends it anew when that fails, and remembers the
    // result as the chat's menu message. A failed send throws and remembers nothing.
    void showText(const std::string& token, long long chatId, long long messageId, const std::string& text,
                  const std::string& markup);
    void showView(const std::string& token, long long chatId, long long messageId, const View& view);
    void rememberMenu(long long chatId, long long messageId);  // ids of 0 or less are not kept
    long long lastMenuMsg(long long chatId) const;             // 0 when none
    std::optional<PendingAmount> pendingAmount(long long chatId) const;

    // --- Completion and watcher echo (bot_completion.cpp) ----------------------------------
    // Completes the task via Telegram (money transaction for a non-zero amount, the owner's
    // timer stopped) and tells the owner's watchers; lang names a built-in category in the label.
    // False, with nothing written or queued, when the task was no longer open.
    bool completeWithAmount(const TaskInstance& instance, long long amountMinor, bool adjusted, Lang lang);
    // Queues the text (one or two "{}" fields; second "" for one) to the owner's status watchers.
    void mirrorStatus(const Person& owner, Str text, const std::string& first, const std::string& second);

private:
    // The stores the task actions and the watcher echo work on (bot_completion.cpp).
    completion::Stores actionStores();
    EchoStores echoStores();

    // bot_buttons.cpp
    // The screen a menu button shows; empty for data that is not one of the menu words.
    std::optional<View> menuView(const std::string& data, const Person& profile, Lang lang) const;
    void onTaskButton(const std::string& token, const std::string& callbackQueryId, long long chatId,
                      long long messageId, const Person& profile, Lang lang, const std::string& data);
    // Start, skip, postpone or complete the task (its owner's timer and watchers); the answer to
    // the press (txt::BotTaskNotCurrent when the task was closed meanwhile), or nothing for an
    // action that changes no task.
    std::optional<std::string> changeTask(const std::string& action, const TaskInstance& task, Lang lang);
    // The day view of today in the pressed message after an action; a failure leaves the action.
    void refreshToday(const std::string& token, long long chatId, long long messageId, const Person& person,
                      Lang lang);
    std::string postponeConflictLine(const TaskInstance& task, long long targetId, const std::string& targetDate,
                                     Lang lang) const;

    // bot_text.cpp
    void linkWithCode(const std::string& token, long long chatId, const std::string& code);
    // Links the chat to the profile holding this unexpired code and consumes the code; empty
    // when no profile holds it or it has expired.
    std::optional<Person> redeemCode(const std::string& code, long long chatId);
    void greet(const std::string& token, long long chatId);
    void onOrdinaryText(const std::string& token, long long chatId, long long messageId, const std::string& text);
    void onAmount(const std::string& token, long long chatId, long long messageId, const std::string& text,
                  const std::optional<Person>& profile, const PendingAmount& pending);
    // The menu message redrawn as today's day view, or a new one when it cannot be edited.
    void redrawMenu(const std::string& token, long long chatId, const Person& profile);
    void sendTodayAsMenu(const std::string& token, long long chatId, const Person& profile, Lang lang);
    // The minutes until the chat's next code is looked up while it, or it among all chats,
    // sent too many wrong codes lately; nullopt when the code may be looked up now.
    std::optional<long long> linkWaitMinutes(long long chatId, long long nowMinute) const;

    // The task's owner when that profile is linked to this chat: who may act on the task.
    std::optional<Person> ownerInChat(const TaskInstance& task, const Person& chatProfile, long long chatId) const;

    // telegram_bot.cpp
    // Runs the effect of the update being handled in one transaction with its confirmation
    // (the stored next id to handle); without an update in hand (a handler called directly) just the effect.
    void storeWithConfirmation(const std::function<void()>& effect);
    // Stores the next id to handle past the update in hand, once; nothing without one.
    void confirmUpdate();
    void run(std::string token);
    void setStatus(int status);  // wakes the window when the status changes
    bool checkToken(const std::string& token);  // false: the thread must end
    // Handles one update of the batch and confirms it (handledAfter stored); false when the
    // store refused to write its effect (nothing of it is then stored).
    bool handleAndConfirm(const std::string& token, const nlohmann::json& update, long long handledAfter);
    void sendOutbox(const std::string& token);
    bool pause(std::chrono::milliseconds length);  // false when a stop request ended it
    // The next update id to handle, as last confirmed for this bot (0 when none holds).
    long long loadHandled(const std::string& token) const;
    void saveHandled(const std::string& token, long long handled);

    Db& db_;
    PersonRepository& persons_;
    GroupRepository& groups_;
    TaskRepository& tasks_;
    FinanceRepository& finance_;
    TimeEntryRepository& timeEntries_;
    SettingsRepository& settings_;
    LinkAttemptRepository linkAttempts_;

    std::thread thread_;
    std::mutex waitMutex_;
    std::condition_variable waitCv_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> status_{kStatusOff};
    std::atomic<bool> dataChanged_{false};
    // The configuration last applied; GUI thread only.
    std::string runningToken_;
    bool runningEnabled_ = false;
    // Whether the last exchange with the service (token check or poll) succeeded, so the outbox
    // waits out network trouble instead of failing message by message; bot thread only.
    bool online_ = false;
    // Messages taken from the outbox but not sent when a stop came; they go first next time.
    // Bot thread only (the thread start and join order the accesses of successive threads).
    std::vector<OutMessage> unsent_;
    // After the service answered a message with 429 or 5xx: no message goes out before this
    // second (nowSecond), and how many such answers came in a row (the backoff). Bot thread only.
    long long sendPausedUntil_ = 0;
    int sendRefusals_ = 0;
    // The update being handled: the token and the next id to handle that confirms it, and
    // whether that is stored yet. Bot thread only.
    const std::string* confirmToken_ = nullptr;
    long long confirmHandled_ = 0;
    bool confirmed_ = false;

    // Per-chat conversation state, in memory only.
    mutable std::mutex chatMutex_;
    std::map<long long, PendingAmount> pendingAmounts_;
    std::map<long long, long long> menuMsgs_;
};

}  // namespace bot
