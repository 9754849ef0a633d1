#pragma once
// The scheduler's start of a task at the beginning of its time window.
//
// Unlike TaskRepository::startInstance, which a user's own start may apply to any status,
// this one changes the row only while it is still pending: the scheduler decided on a
// reading of the row, and by the time it writes, the user (window or Telegram) may have
// completed, skipped or postponed the task. Those must never turn back into "in progress".

#include <string>

class Db;

// In progress with the given start stamp when the instance is pending; otherwise nothing
// changes. True when the row was started.
bool startInstanceIfPending(Db& db, long long instanceId, const std::string& startedAt);
