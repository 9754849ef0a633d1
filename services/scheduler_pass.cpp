// One pass of the scheduler: the snapshot, the daily materialisation, the reminders and
// the task windows (automatic start, end-of-window notices to owners and watchers). The
// day report, the pass's last step, is daily_report.cpp.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/string_util.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "services/bot_keyboards.h"
#include "services/scheduler.h"
#include "store/category_repository.h"
#include "store/group_repository.h"
#include "store/materializer.h"
#include "store/settings_repository.h"
#include "store/task_autostart.h"
#include "store/task_transitions.h"
#include "store/task_repository.h"
#include "domain/category_text.h"

namespace sched {

namespace {

constexpr int kMaterializeDaysAhead = 90;
constexpr int kDefaultLeadMinutes = 5;
constexpr int kWindowEndSeconds = 15;  // the end-of-window toast stays longer than the default

constexpr const char* kDot = " · ";
constexpr const char* kDash = " — ";
constexpr const char* kAlarmClock = "⏰ ";
constexpr const char* kHourglass = "⌛ ";

// Built-in categories are named in the recipient's language; a user category has only the
// one name it was given.
std::string categoryLabelIn(const std::string& key, Lang lang) {
    return isBuiltinCategory(key) ? trL(widgets::builtinCategoryStr(key), lang) : widgets::categoryLabel(key);
}

// A desktop notice about a profile's own task names the profile only when there are several.
std::string ownerPrefix(const Person& owner, bool severalProfiles) {
    return severalProfiles ? owner.name + kDot : std::string();
}

std::string noticeTitle(const TaskInstance& task) { return task.start_time + kDot + task.title; }

GuiEvent windowEndNotice(const TaskInstance& task, std::string bodyPrefix) {
    return GuiEvent{noticeTitle(task), std::move(bodyPrefix) + tr(txt::CloseSkipOrReschedule), false, kWindowEndSeconds};
}

// "⏰ 10:00 Title (Work) — in 5 min" / "⌛ 10:00 Title (Work) — close, skip or reschedule".
std::string ownTaskText(const char* glyph, const TaskInstance& task, Lang lang, const std::string& tail) {
    return glyph + task.start_time + " " + task.title + " (" + categoryLabelIn(task.category, lang) + ")" + kDash +
           tail;
}

// Start and end of a task's window in minutes of the day; false for a task that has no
// window: no readable start time, or no duration.
bool taskWindow(const TaskInstance& task, int& start, int& end) {
    int hours = 0;
    int minutes = 0;
    if (task.duration_min <= 0 || !date::validHHMM(task.start_time) || !su::parseHHMM(task.start_time, hours, minutes))
        return false;
    start = hours * 60 + minutes;
    end = start + task.duration_min;  // past 1439 for a window that runs over midnight: it never ends today
    return true;
}

}  // namespace

void Scheduler::tick() {
    const date::LocalTime now = date::now();
    Snapshot pass{date::formatDate(now.year, now.month, now.day), date::formatHHMM(now.hour, now.minute),
                  now.hour * 60 + now.minute, persons_.all()};
    if (pass.people.empty()) return;
    // A close asked for meanwhile ends the pass between its parts, each a read of the whole day.
    materializeDaily(pass);
    if (closing()) return;
    sendReminders(pass);
    if (closing()) return;
    handleTaskWindows(pass);
    if (closing()) return;
    sendDayReports(pass);
}

Scheduler::Channels Scheduler::channels() const {
    Channels on;
    on.desktop = settings_.getInt("notify_gui", 1) != 0;
    on.telegram = outbox != nullptr && settings_.getInt("notify_telegram", 1) != 0;
    return on;
}

void Scheduler::toTelegram(const Person& to, std::string text, std::string replyMarkup, bool keepsItsDay) {
    outbox->push(bot::OutMessage{to.telegram_chat_id, std::move(text), std::move(replyMarkup), keepsItsDay});
}

void Scheduler::materializeDaily(const Snapshot& pass) {
    if (lastEnsured_ == pass.today) return;
    const std::string last = date::addDays(pass.today, kMaterializeDaysAhead);
    for (const Person& person : pass.people) {
        // A close asked for meanwhile ends the pass after the current step.
        if (!materializer_.ensureRange(person.id, pass.today, last, &stopping_)) return;
    }
    // Only after every profile: a pass that fails part-way repeats the whole step next time.
    lastEnsured_ = pass.today;
}

void Scheduler::sendReminders(const Snapshot& pass) {
    const int lead = settings_.getInt("reminder_lead_minutes", kDefaultLeadMinutes);
    const Channels on = channels();
    for (const Person& owner : pass.people) {
        const std::vector<TaskInstance> due = tasks_.dueForReminder(owner.id, pass.today, pass.nowHHMM, lead);
        if (due.empty()) continue;
        const Lang lang = langFromCode(owner.bot_lang);
        std::vector<long long> ids;
        for (const TaskInstance& task : due) {
            ids.push_back(task.id);
            if (!owner.notify_reminders) continue;
            // The number is the lead itself, not the minutes actually left.
            if (on.desktop)
                events.push(GuiEvent{noticeTitle(task), ownerPrefix(owner, pass.severalProfiles()) + trf(txt::InMinutes, lead),
                                     true, 0});
            if (on.telegram && linked(owner))
                toTelegram(owner, ownTaskText(kAlarmClock, task, lang, trfL(txt::InMinutes, lang, lead)),
                           bot::taskKeyboardJson(task, lang));
        }
        // Every instance returned, also those no notice went out for: a suppressed reminder
        // is not made up later.
        tasks_.markNotified(ids);
    }
}

void Scheduler::handleTaskWindows(const Snapshot& pass) {
    const int nowMin = pass.nowMinutes;
    const Channels on = channels();
    for (const Person& owner : pass.people) {
        std::vector<long long> endedIds;
        std::vector<TaskInstance> ended;
        for (TaskInstance& task : tasks_.todayTimedOpen(owner.id, pass.today)) {
            int start = 0;
            int end = 0;
            if (!taskWindow(task, start, end)) continue;
            if (task.status == TaskStatus::pending && start <= nowMin && nowMin <= end) {
                // Conditional: a task the user closed since the query stays closed. No notice,
                // no time entry; the start stamp is the planned start.
                startInstanceIfPending(db_, task.id, task.date + " " + task.start_time);
            } else if (!task.window_end_notified && nowMin > end) {
                endedIds.push_back(task.id);
                ended.push_back(std::move(task));
            }
        }
        if (ended.empty()) continue;
        // Decided under the store lock and marked before anything is queued: a task closed since
        // the query gets no notice, and a failure below loses notices, never repeats them.
        const std::vector<long long> marked = markWindowEndNotifiedIfOpen(db_, endedIds);
        std::erase_if(ended, [&](const TaskInstance& task) {
            return std::find(marked.begin(), marked.end(), task.id) == marked.end();
        });
        if (!ended.empty()) notifyWindowEnds(owner, ended, pass, on);
    }
}

void Scheduler::notifyWindowEnds(const Person& owner, const std::vector<TaskInstance>& ended, const Snapshot& pass,
                                 Channels on) {
    if (owner.notify_overdue) {
        if (on.desktop)
            for (const TaskInstance& task : ended)
                events.push(windowEndNotice(task, ownerPrefix(owner, pass.severalProfiles())));
        if (on.telegram && linked(owner)) {
            const Lang lang = langFromCode(owner.bot_lang);
            for (const TaskInstance& task : ended)
                toTelegram(owner, ownTaskText(kHourglass, task, lang, trL(txt::CloseSkipOrReschedule, lang)),
                           bot::taskKeyboardJson(task, lang));
        }
    }
    // Watchers hear of it whatever the owner's switch and their own: a watch rule with the
    // overdue event is the watcher's choice to be told.
    for (long long watcherId : groups_.watchersFor(owner.id, true)) {
        const std::optional<Person> watcher = persons_.get(watcherId);
        if (!watcher) continue;
        const Lang lang = langFromCode(watcher->bot_lang);
        for (const TaskInstance& task : ended) {
            if (on.desktop && activePerson != nullptr && activePerson->load() == watcher->id)
                events.push(windowEndNotice(task, owner.name + kDot));
            if (on.telegram && linked(*watcher))
                toTelegram(*watcher,
                           kHourglass + owner.name + ": " + task.start_time + " " + task.title + kDash +
                               trL(txt::CloseSkipOrReschedule, lang),
                           "");
        }
    }
}

}  // namespace sched
