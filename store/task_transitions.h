#pragma once
// Status changes that write only while the task is still in a status the caller decided on.
//
// The window and the bot decide an action on a reading of the row, and another thread (the
// other side, the scheduler) may change it before the write. Each change here tests the status
// and writes in one statement, so a task completed meanwhile is never turned back into skipped
// or in progress, and reports whether it applied. Callers put the change and its side effects
// (money, timer, copy) in one transaction, applying the side effects only after it applied.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "store/task_records.h"

class Db;

// The statuses an action was decided on.
class StatusSet {
public:
    constexpr StatusSet(std::initializer_list<TaskStatus> statuses) {
        for (TaskStatus s : statuses) bits_ |= bit(s);
    }
    constexpr bool has(TaskStatus status) const { return (bits_ & bit(status)) != 0; }

private:
    static constexpr std::uint8_t bit(TaskStatus s) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(s)); }
    std::uint8_t bits_ = 0;
};

inline constexpr StatusSet kOpenStatuses{TaskStatus::pending, TaskStatus::in_progress};
inline constexpr StatusSet kPendingStatus{TaskStatus::pending};
inline constexpr StatusSet kClosedStatuses{TaskStatus::done, TaskStatus::skipped, TaskStatus::postponed};

// Each returns true when the row had one of the statuses of `from` and was changed; false, with
// nothing written, otherwise (also for an id that names no row).
bool startInstanceIf(Db& db, long long id, const std::string& startedAt, StatusSet from);
bool completeInstanceIf(Db& db, long long id, long long actualMinor, bool adjusted, const std::string& via,
                        const std::string& at, StatusSet from);
bool skipInstanceIf(Db& db, long long id, StatusSet from);
bool postponeInstanceIf(Db& db, long long id, const std::string& toDate, StatusSet from);
bool resetToPendingIf(Db& db, long long id, StatusSet from);

// Marks the end-of-window notice sent on those of the ids that are still open and not yet
// marked, and returns them (in the order given): the notice goes out for these alone.
std::vector<long long> markWindowEndNotifiedIfOpen(Db& db, const std::vector<long long>& ids);
