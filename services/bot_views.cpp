// The bot's screens: the day view, the progress of watched profiles and the day report, and
// the chat's menu message that they replace one another in.

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/date.h"
#include "core/money.h"
#include "core/money_format.h"
#include "core/text_format.h"
#include "services/bot_api.h"
#include "services/bot_keyboards.h"
#include "services/bot_minutes.h"
#include "services/telegram_bot.h"
#include "store/finance_repository.h"
#include "store/group_repository.h"
#include "store/task_repository.h"

namespace bot {
namespace {

// What the service takes in one message: characters (UTF-16 code units) and inline buttons.
constexpr size_t kMessageCharsLimit = 4096;
// The inline buttons one message may carry, counting task rows and navigation rows together.
constexpr size_t kButtonsLimit = 100;

// The length of UTF-8 text as the service counts it: UTF-16 code units.
size_t serviceLength(std::string_view text) {
    size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) add nothing. A lead byte of 0xF0 or above starts a
        // four-byte character, which UTF-16 writes as a surrogate pair, so it counts 2. Every
        // other lead byte, ASCII included, counts 1. For example, "é😀" is 2 + 4 bytes and 1 + 2 =
        // 3 units.
        if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

size_t buttonCount(const nlohmann::json& rows) {
    size_t count = 0;
    // Each row is a JSON array, so its size is its number of buttons.
    for (const nlohmann::json& row : rows) count += row.size();
    return count;
}

// By TaskStatus; a value outside the table shows as pending. Each ends in a space.
constexpr std::array<const char*, 5> kStatusGlyphs = {
    "\u25AB\uFE0F ",  // pending: white small square, emoji presentation
    "\u25B6 ",        // in progress
    "\u2705 ",        // done
    "\u23ED ",        // skipped
    "\u2197 ",        // postponed
};

const char* statusGlyph(TaskStatus status) {
    // The glyph is picked by the enum's underlying value, so the table order has to follow
    // TaskStatus.
    const auto index = static_cast<size_t>(status);
    return index < kStatusGlyphs.size() ? kStatusGlyphs[index] : kStatusGlyphs[0];
}

// Minutes since a running task's start stamp, never below 0 (a clock set back, a stamp
// written ahead); -1 for a stamp too short to read.
long long minutesSince(const std::string& startedAt) {
    // Sixteen characters is the length of "YYYY-MM-DD HH:MM", so every field stampMinute reads at
    // its fixed position is present.
    if (startedAt.size() < 16) return -1;
    return std::max(0LL, nowMinute() - stampMinute(startedAt));
}

std::string taskLine(const TaskInstance& task, Lang lang) {
    std::string line = statusGlyph(task.status);
    if (!task.start_time.empty()) line += task.start_time + " ";
    line += task.title;
    if (task.status == TaskStatus::in_progress) {
        // A stamp too short to read (-1) adds no running time. Minutes are clamped to INT32_MAX
        // before the int cast.
        if (const long long minutes = minutesSince(task.started_at); minutes >= 0)
            line += std::string(" \u00B7 ") + trL(txt::Running, lang) + " " +
                    widgets::formatElapsed(static_cast<int>(std::min<long long>(minutes, INT32_MAX)));
    } else if (task.status == TaskStatus::pending && task.planned_amount_minor != 0) {
        // The planned amount is shown only on a pending task, with its sign.
        line += " \u00B7 " + widgets::formatMoney(task.planned_amount_minor, true);
    } else if (task.status == TaskStatus::postponed && !task.postponed_to_date.empty()) {
        line += " \u2192 " + widgets::compactDate(task.postponed_to_date);
    }
    return line;
}

}  // namespace

TelegramBot::View TelegramBot::buildTodayView(const Person& person, const std::string& date, Lang lang) const {
    const std::vector<TaskInstance> tasks = tasks_.instancesForDate(person.id, date);
    const TaskStats counts = tasks_.statsForDate(person.id, date);

    View view;
    // The header is chosen by whether the date is today and shows done out of total.
    view.text = trfL(date == date::today() ? txt::BotHeaderToday : txt::BotHeaderOtherDay, lang, widgets::compactDate(date),
                     counts.done, counts.total());
    if (tasks.empty()) view.text += std::string("\n") + trL(txt::BotNoTasksOnDate, lang);

    nlohmann::json navigation = backRows(lang);
    navigation.push_back(
        nlohmann::json::array({btn(trL(txt::BotButtonReport, lang), kDataReport), btn(trL(txt::BotButtonHelp, lang), kDataHelp)}));
    // The Progress button appears only when this person watches at least one profile.
    if (!groups_.watchedPersonIds(person.id).empty())
        navigation.push_back(nlohmann::json::array({btn(trL(txt::ProgressButton, lang), kDataProgress)}));

    // Whole task rows while the message stays within what the service takes, leaving room for
    // the line that counts the rest; a longer day ends with that line.
    nlohmann::json rows = nlohmann::json::array();
    size_t length = serviceLength(view.text);
    // Navigation buttons are counted before any task, so task rows can never crowd them out.
    size_t buttons = buttonCount(navigation);
    size_t shown = 0;
    for (const TaskInstance& task : tasks) {
        const std::string line = "\n" + taskLine(task, lang);
        nlohmann::json taskButtons = taskRows(task, lang);
        // Room for the "more tasks" line is reserved only while tasks remain after this one, so
        // the last task may use that space. For example, with 10 tasks and 3 shown, rest is 6.
        const size_t rest = tasks.size() - shown - 1;
        const size_t moreLength = rest > 0 ? serviceLength("\n" + trfL(txt::BotMoreTasks, lang, rest)) : 0;
        const size_t lineLength = serviceLength(line);
        // The loop stops at the first task that does not fit, even if a later, shorter one would.
        // This keeps the shown tasks a prefix in their order.
        if (length + lineLength + moreLength > kMessageCharsLimit ||
            buttons + buttonCount(taskButtons) > kButtonsLimit)
            break;
        view.text += line;
        length += lineLength;
        buttons += buttonCount(taskButtons);
        for (nlohmann::json& row : taskButtons) rows.push_back(std::move(row));
        ++shown;
    }
    // Counts every task left out: 10 tasks with 7 shown report 3 more.
    if (shown < tasks.size()) view.text += "\n" + trfL(txt::BotMoreTasks, lang, tasks.size() - shown);
    for (nlohmann::json& row : navigation) rows.push_back(std::move(row));
    view.markup = keyboardJson(rows);
    return view;
}

TelegramBot::View TelegramBot::buildProgressView(const Person& person, Lang lang) const {
    const std::string today = date::today();
    View view;
    view.text = trfL(txt::WatchedProgressOf, lang, widgets::compactDate(today));
    bool anyone = false;
    // Ids whose profile is gone are skipped; if every id is gone, the "nobody watched" line
    // follows.
    for (long long id : groups_.watchedPersonIds(person.id)) {
        const std::optional<Person> watched = persons_.get(id);
        if (!watched) continue;
        const TaskStats counts = tasks_.statsForDate(id, today);
        view.text += "\n" + trfL(txt::ProfileProgressLine, lang, watched->name, counts.done, counts.total());
        anyone = true;
    }
    if (!anyone) view.text += std::string("\n") + trL(txt::NobodyWatchedYet, lang);
    view.markup = keyboardJson(backRows(lang));
    return view;
}

TelegramBot::View TelegramBot::buildReportView(const Person& person, const std::string& date, Lang lang) const {
    const TaskStats counts = tasks_.statsForDate(person.id, date);
    View view;
    view.text = trfL(txt::BotDayReportHeading, lang, widgets::compactDate(date)) + "\n" +
                trfL(txt::BotReportDone, lang, counts.done, counts.inProgress) + "\n" +
                trfL(txt::BotReportSkipped, lang, counts.skipped, counts.postponed);

    long long income = 0;
    long long expense = 0;
    for (const FinanceTransaction& t : finance_.forDate(person.id, date)) {
        // Each transaction adds to income or expense by its kind. money::add returns empty on
        // overflow, and the whole report then fails with overflow_error instead of showing a
        // wrapped sum.
        long long& total = t.kind == FinanceKind::income ? income : expense;
        const std::optional<int64_t> grown = money::add(total, t.amount_minor);
        if (!grown) throw std::overflow_error("sum out of range");
        total = *grown;
    }
    // The money line appears only when either sum is non-zero, with the expense shown negated.
    if (income != 0 || expense != 0)
        view.text += "\n" + trfL(txt::BotReportMoney, lang, widgets::formatMoney(income, true),
                                 widgets::formatMoney(-expense, true));
    view.markup = keyboardJson(backRows(lang));
    return view;
}

void TelegramBot::showText(const std::string& token, long long chatId, long long messageId, const std::string& text,
                           const std::string& markup) {
    // Edits the given message in place. When editMsg reports failure, a new message is sent, and
    // its id becomes the menu.
    if (!editMsg(token, chatId, messageId, text, markup)) messageId = send(token, chatId, text, markup);
    rememberMenu(chatId, messageId);
}

void TelegramBot::showView(const std::string& token, long long chatId, long long messageId, const View& view) {
    showText(token, chatId, messageId, view.text, view.markup);
}

void TelegramBot::rememberMenu(long long chatId, long long messageId) {
    // A non-positive id, for a send that produced no message, leaves the remembered menu
    // unchanged.
    if (messageId <= 0) return;
    std::lock_guard lock(chatMutex_);
    // menuMsgs_ and pendingAmounts_ are read and written only under chatMutex_.
    menuMsgs_[chatId] = messageId;
}

long long TelegramBot::lastMenuMsg(long long chatId) const {
    std::lock_guard lock(chatMutex_);
    const auto it = menuMsgs_.find(chatId);
    // Returns 0 when no menu message is remembered for the chat.
    return it == menuMsgs_.end() ? 0 : it->second;
}

std::optional<TelegramBot::PendingAmount> TelegramBot::pendingAmount(long long chatId) const {
    std::lock_guard lock(chatMutex_);
    const auto it = pendingAmounts_.find(chatId);
    if (it == pendingAmounts_.end()) return std::nullopt;
    // Returns a copy taken under the lock, so the caller keeps it after the lock is released.
    return it->second;
}

}  // namespace bot
