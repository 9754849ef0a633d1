// The pass's last step: one day report per profile and day.

#include "services/daily_report.h"

#include "core/date.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "services/bot_keyboards.h"
#include "services/scheduler.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"

namespace sched {

namespace {

constexpr const char* kDefaultReportTime = "21:00";

std::string counters(const TaskStats& stats, Lang lang) {
    return trfL(txt::StatusCounters, lang, stats.done, stats.inProgress, stats.skipped, stats.postponed);
}

}  // namespace

std::string lastReportDateKey(long long personId) { return "last_report_date_" + std::to_string(personId); }

GuiEvent dayReportNotice(const Person& person, const TaskStats& stats, bool severalProfiles) {
    std::string title = tr(txt::DayReport);
    if (severalProfiles) title += " · " + person.name;
    return GuiEvent{std::move(title), counters(stats, currentLang()), true, 0};
}

std::string dayReportText(const Person& person, const TaskStats& stats, const std::string& today) {
    const Lang lang = langFromCode(person.bot_lang);
    return trfL(txt::BotDayReportHeading, lang, widgets::compactDate(today)) + "\n" + counters(stats, lang);
}

void Scheduler::sendDayReports(const Snapshot& pass) {
    const std::string reportTime = settings_.get("day_report_time", kDefaultReportTime);
    // An unreadable time (a stored "" or "9:00" included) switches the report off.
    if (!date::validHHMM(reportTime) || pass.nowHHMM < reportTime) return;
    const Channels on = channels();
    for (const Person& person : pass.people) {
        const std::string key = lastReportDateKey(person.id);
        if (settings_.get(key, "") == pass.today) continue;
        // Recorded before anything is counted or sent: whatever follows, the day is handled
        // once, also for a day without tasks or with the report switched off.
        settings_.set(key, pass.today);
        const TaskStats stats = tasks_.statsForDate(person.id, pass.today);
        if (stats.total() == 0 || !person.notify_report) continue;
        if (on.desktop) events.push(dayReportNotice(person, stats, pass.severalProfiles()));
        if (on.telegram && linked(person))
            toTelegram(person, dayReportText(person, stats, pass.today),
                       bot::todayButtonJson(langFromCode(person.bot_lang)), true);
    }
}

}  // namespace sched
