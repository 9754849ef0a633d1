#pragma once
// Completing a task and taking the completion back: the one road that the window's task
// actions and the Telegram bot both take, so the two never disagree on what is stored.
//
// A completion marks the instance done, records its money transaction when the amount is not
// 0 and stops the owner's running timer, all in one transaction. Telling the watchers is the
// caller's part; it gets the completed instance for that.

#include <optional>
#include <string>

#include "core/strings.h"
#include "store/finance_repository.h"
#include "store/task_records.h"
#include "store/task_transitions.h"

class Db;
class TaskRepository;
class TimeEntryRepository;

namespace completion {

// The channels a completion comes through, as task_instance.completed_via and
// finance_transaction.created_via store them.
inline constexpr const char* kViaGui = "gui";
inline constexpr const char* kViaTelegram = "telegram";

struct Stores {
    Db& db;
    TaskRepository& tasks;
    FinanceRepository& finance;
    TimeEntryRepository& timeEntries;
};

struct Request {
    long long instanceId = 0;
    long long amountMinor = 0;  // signed actual amount in kopecks; 0 records no money
    bool adjusted = false;      // the amount differs from the plan
    std::string via = kViaGui;
    std::string chosenLabel;  // the money category picked in the completion dialog; "" = by the task
    // The language of a built-in task category's name in the label: the window's language for
    // the window, the profile's bot language for Telegram.
    Lang labelLang = Lang::Ru;
    // The statuses the completion was decided on: it is written only while the task has one.
    StatusSet from = kOpenStatuses;
};

// The label of the transaction: the chosen one; else the name of the task's money category;
// else its task category's label, a built-in's name in lang.
std::string moneyLabel(const TaskInstance& instance, const std::string& chosenLabel, Lang lang);

// The money transaction of completing the instance with a non-zero amount: expense for a
// negative amount, income for a positive one, the absolute amount, on the task's own date.
FinanceTransaction completionTransaction(const TaskInstance& instance, long long amountMinor, bool adjusted,
                                         const std::string& via, const std::string& label);

// Completes the instance now and returns it as stored afterwards; empty, with nothing
// written, when the instance does not exist or no longer has a status of request.from (done
// elsewhere meanwhile): a task is never completed twice, nor its money counted twice.
std::optional<TaskInstance> complete(const Stores& stores, const Request& request);

// Resets the instance to pending and removes its money transactions, in one transaction, when
// it has a status of `from`; false, with nothing changed, otherwise. Its time entries stay.
bool undo(const Stores& stores, long long instanceId, StatusSet from = kClosedStatuses);

}  // namespace completion
