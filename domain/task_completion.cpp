/*
 * Builds the money transaction of a completion and runs completion and undo, each as one
 * transaction. complete reads the instance and computes the label before the transaction opens. It
 * then makes the conditional status write, replaces the instance's finance transactions, stops the
 * owner's timer and rereads the result. undo makes the reverse status write and drops the finance
 * transactions.
 */
#include "domain/task_completion.h"

#include <cstdlib>

#include "core/date.h"
#include "core/money.h"
#include "domain/fin_category_label.h"
#include "core/text_format.h"
#include "store/category_repository.h"
#include "store/db.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"
#include "domain/category_text.h"

namespace completion {

namespace {

// Built-ins are named here through trL with the requested language; categoryLabel would name them
// with tr and no language.
std::string taskCategoryLabel(const std::string& key, Lang lang) {
    if (isBuiltinCategory(key)) return trL(widgets::builtinCategoryStr(key), lang);
    return widgets::categoryLabel(key);
}

}  // namespace

std::string moneyLabel(const TaskInstance& instance, const std::string& chosenLabel, Lang lang) {
    if (!chosenLabel.empty()) return chosenLabel;
    // A money category that is gone reads "" and leaves the task category to name it.
    if (std::string money = widgets::finCategoryLabel(instance.finance_category); !money.empty()) return money;
    return taskCategoryLabel(instance.category, lang);
}

FinanceTransaction completionTransaction(const TaskInstance& instance, long long amountMinor, bool adjusted,
                                         const std::string& via, const std::string& label) {
    // Within the range, the magnitudes below exist; outside it nothing is recorded.
    money::requireInRange(amountMinor);
    money::requireInRange(instance.planned_amount_minor);
    FinanceTransaction t;
    t.person_id = instance.person_id;
    // The sign picks the kind: -1500 is an expense of 1500 and 1500 an income of 1500; complete
    // never builds one for 0.
    t.kind = amountMinor < 0 ? FinanceKind::expense : FinanceKind::income;
    t.category = label;
    t.amount_minor = std::llabs(amountMinor);
    t.date = instance.date;
    t.note = instance.title;
    t.created_via = via;
    t.instance_id = instance.id;
    t.planned_minor = std::llabs(instance.planned_amount_minor);
    t.adjusted = adjusted;
    return t;
}

std::optional<TaskInstance> complete(const Stores& stores, const Request& request) {
    const std::optional<TaskInstance> before = stores.tasks.instance(request.instanceId);
    if (!before) return std::nullopt;
    // The label reads the category caches, whose locks are never taken under the store lock.
    const std::string label =
        request.amountMinor != 0 ? moneyLabel(*before, request.chosenLabel, request.labelLang) : std::string();
    const date::LocalTime now = date::now();
    const std::string nowHHMM = date::formatHHMM(now.hour, now.minute);
    // The stamp joins the date and HH:MM from the same reading of now that stops the timer below.
    const std::string stamp = date::formatDate(now.year, now.month, now.day) + " " + nowHHMM;

    Transaction tx(stores.db);
    // Decided again under the lock: the task may have been deleted, edited or closed since.
    if (!completeInstanceIf(stores.db, request.instanceId, request.amountMinor, request.adjusted, request.via, stamp,
                            request.from))
        return std::nullopt;
    const std::optional<TaskInstance> current = stores.tasks.instance(request.instanceId);
    // Clears any transaction left by an earlier completion of this instance before adding the new
    // one, so its money is recorded at most once.
    stores.finance.removeByInstance(current->id);
    if (request.amountMinor != 0)
        stores.finance.add(
            completionTransaction(*current, request.amountMinor, request.adjusted, request.via, label));
    stores.timeEntries.stop(current->person_id, now);
    // Read again after every write, still inside the transaction, as the stored state to return.
    std::optional<TaskInstance> done = stores.tasks.instance(current->id);
    tx.commit();
    return done;
}

bool undo(const Stores& stores, long long instanceId, StatusSet from) {
    Transaction tx(stores.db);
    // A false here returns before commit; the finance transactions go only after the status write
    // applied.
    if (!resetToPendingIf(stores.db, instanceId, from)) return false;
    stores.finance.removeByInstance(instanceId);
    tx.commit();
    return true;
}

}  // namespace completion
