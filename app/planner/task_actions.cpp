/*
 * Carries out the planner screens' task actions on one instance. Each action passes the stores
 * from AppContext to a domain or bot call; when that call reports the instance is no longer in the
 * expected status, nothing is written and a toast says so. Skip, postpone and complete go through
 * the bot's echo calls so status watchers hear through the outbox; start and undo call taskactions
 * directly. drawTaskContextMenu is the screens' entry point. It draws only while the popup "##ctx"
 * is open in the current ID scope, and routes each item to these actions or to the dialog requests
 * in TaskDialogsState.
 */
#include "app/planner/task_actions.h"

#include <imgui.h>

#include "app/context.h"
#include "core/date.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "domain/task_actions.h"
#include "services/bot_completion.h"
#include "services/telegram_bot.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"
#include "ui/toasts.h"

namespace taskops {
namespace {

// The conflict toast's duration argument; the not-current toast passes 0 instead.
constexpr int kConflictSeconds = 10;

completion::Stores actionStores(AppContext& app) {
    return {*app.stores.db, *app.stores.tasks, *app.stores.finance, *app.stores.timeEntries};
}

// The owner's status watchers hear through the bot's outbox, the same road as the bot's own
// echo; without a bot nothing is queued.
bot::EchoStores echoStores(AppContext& app) {
    return {*app.stores.persons, *app.stores.groups, *app.stores.settings, app.services.botOutbox()};
}

// The task changed since the screen read it (the bot or the scheduler was quicker): nothing
// was written, and the user is told so.
void sayNotCurrent(const TaskInstance& instance) {
    ui::toasts::push(instance.title, tr(txt::BotTaskNotCurrent), false, 0);
}

// A menu item with user-independent text; returns true when clicked.
bool item(Str text, bool enabled = true) { return ImGui::MenuItem(tr(text), nullptr, false, enabled); }

}  // namespace

void startTask(AppContext& app, const TaskInstance& instance) {
    // Starting is accepted only from pending; a false result means the status moved since the
    // screen read it.
    if (!taskactions::start(actionStores(app), instance.id, kPendingStatus)) sayNotCurrent(instance);
}

void stopTaskTimer(AppContext& app, const TaskInstance&) {
    // The screens act only on the active profile's own tasks, so its timer is the task's.
    app.stores.timeEntries->stop(app.session.activePersonId(), date::now());
}

void undoCompletion(AppContext& app, const TaskInstance& instance) {
    // Undo is accepted only from a closed status and brings the task back.
    if (!taskactions::undo(actionStores(app), instance.id, kClosedStatuses)) sayNotCurrent(instance);
}

void skipTask(AppContext& app, const TaskInstance& instance) {
    if (!bot::skipAndEcho(actionStores(app), echoStores(app), instance.id, kPendingStatus)) sayNotCurrent(instance);
}

void postponeTask(AppContext& app, const TaskInstance& instance, const std::string& toDate) {
    // Postponing is accepted from any open status; an empty result means the instance was no
    // longer open.
    const std::optional<taskactions::Postponed> moved =
        bot::postponeAndEcho(actionStores(app), echoStores(app), instance.id, toDate, kOpenStatuses);
    if (!moved) {
        sayNotCurrent(instance);
        return;
    }
    // The postponement is already written. This only looks for a task at the target date that
    // clashes in time, and a clash with an untitled task raises no toast.
    const std::optional<TaskInstance> other =
        taskactions::postponeConflict(*app.stores.tasks, moved->task, moved->targetId, toDate);
    if (other && !other->title.empty())
        ui::toasts::push(tr(txt::StatePostponed), trf(txt::TimeConflict, other->title, moved->task.start_time), false,
                         kConflictSeconds);
}

void completeTaskWithAmount(AppContext& app, const TaskInstance& instance, long long amountMinor, bool adjusted,
                            std::string categoryLabel) {
    completion::Request request;
    request.instanceId = instance.id;
    request.amountMinor = amountMinor;
    request.adjusted = adjusted;
    request.via = completion::kViaGui;
    request.chosenLabel = std::move(categoryLabel);
    request.labelLang = currentLang();
    // Any open status is accepted, so an in-progress task can be completed directly.
    request.from = kOpenStatuses;
    if (!bot::completeAndEcho(actionStores(app), echoStores(app), request)) sayNotCurrent(instance);
}

void requestCompletion(AppContext& app, TaskDialogsState& dialogs, const TaskInstance& instance) {
    // A task with a planned amount goes through the completion dialog, where the amount can be
    // confirmed or adjusted. Any other task completes at once with amount 0, unadjusted and with
    // no category label.
    if (instance.planned_amount_minor != 0)
        dialogs.completeRequestInstanceId = instance.id;
    else
        completeTaskWithAmount(app, instance, 0, false, "");
}

void drawTaskContextMenu(AppContext& app, TaskDialogsState& dialogs, const TaskInstance& instance) {
    if (!ImGui::BeginPopup("##ctx")) return;
    const bool pending = instance.status == TaskStatus::pending;
    // A closed instance offers only the way back to pending.
    if (!isOpen(instance.status)) {
        if (item(txt::StatePending)) undoCompletion(app, instance);
    } else {
        // The in-progress item is greyed out unless the task is pending, so a running task cannot
        // be started again.
        if (item(txt::StateInProgress, pending)) startTask(app, instance);
        if (item(txt::StateDone)) requestCompletion(app, dialogs, instance);
        // A non-reschedulable task offers skipping, and only while it is pending. A reschedulable
        // one instead offers moving to the day after its own date.
        if (!instance.reschedulable) {
            if (item(txt::StateSkipped, pending)) skipTask(app, instance);
        } else {
            const std::string next = date::addDays(instance.date, 1);
            if (ImGui::MenuItem(trf(txt::PostponedToMark, widgets::compactDate(next)).c_str())) postponeTask(app, instance, next);
        }
    }
    ImGui::Separator();
    // Only the request is recorded; drawTaskDialogs opens the edit dialog from it later.
    if (item(txt::EditEllipsis)) dialogs.editRequestInstanceId = instance.id;
    // The task is removed at once, with no confirmation step.
    if (item(txt::DeleteTask)) taskactions::remove(*app.stores.tasks, instance);
    ImGui::EndPopup();
}

}  // namespace taskops
