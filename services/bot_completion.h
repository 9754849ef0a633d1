#pragma once
// Completing, skipping and postponing a task and telling the owner's watchers: the one road
// that the window's task actions and the Telegram bot both take, so the two can never disagree.
// The store side (status, money transaction, timer, copy) is the task-actions module of
// domain/; this adds the Telegram echo, queued only when the action applied.

#include <optional>
#include <string>

#include "core/strings.h"
#include "domain/task_actions.h"
#include "domain/task_completion.h"
#include "services/bot_outbox.h"
#include "store/person_repository.h"
#include "store/task_records.h"

class GroupRepository;
class SettingsRepository;

namespace bot {

// Who hears of a task's status change, and where their messages go.
struct EchoStores {
    PersonRepository& persons;
    GroupRepository& groups;
    SettingsRepository& settings;
    Outbox* outbox = nullptr;  // null: nothing goes to Telegram
};

// Queues "<owner's name>: <text>" to each of the owner's status watchers that has a linked chat,
// in the watcher's own bot language; nothing while notify_telegram is 0. text has one "{}"
// field (second "") or two ("{0}", "{1}").
void echoStatus(const EchoStores& stores, const Person& owner, Str text, const std::string& first,
                const std::string& second);

// The echo of a completion with this amount: done, done and charged, or done and credited.
Str completionEchoText(long long amountMinor);

// Completes the instance (completion::complete) and echoes it to the owner's watchers. Empty,
// with nothing written or queued, when the instance does not exist or was no longer open.
std::optional<TaskInstance> completeAndEcho(const completion::Stores& stores, const EchoStores& echo,
                                            const completion::Request& request);

// Skips the instance (taskactions::skip) and echoes "skipped"; empty, with nothing written or
// queued, when it did not apply.
std::optional<TaskInstance> skipAndEcho(const completion::Stores& stores, const EchoStores& echo,
                                        long long instanceId, StatusSet from);

// Postpones the instance to toDate (taskactions::postpone) and echoes "moved to" with the
// short date; empty, with nothing written or queued, when it did not apply.
std::optional<taskactions::Postponed> postponeAndEcho(const completion::Stores& stores, const EchoStores& echo,
                                                      long long instanceId, const std::string& toDate,
                                                      StatusSet from);

}  // namespace bot
