#pragma once
// Time tracking: per profile, entries from a start time to an end time on one date, usually on
// one task instance. An entry runs while its end time is empty; starting a new one closes the
// profile's open ones, so a profile normally has one running timer. A timer that runs past
// midnight is closed as one entry per date: its start date's ends "24:00", each later date's
// starts "00:00".

#include <optional>
#include <string>

#include "core/date.h"
#include <vector>

class Db;
class Statement;

struct TimeEntry {
    long long id = 0;
    long long person_id = 0;
    std::optional<long long> task_instance_id;  // empty = no instance (NULL)
    std::string date;        // YYYY-MM-DD
    std::string start_time;  // HH:MM
    std::string end_time;    // HH:MM of the same date, "24:00" for its end; "" while running
    std::string note;
};

class TimeEntryRepository {
public:
    explicit TimeEntryRepository(Db& db) : db_(&db) {}

    static TimeEntry rowToEntry(const Statement& st);

    // Closes every open entry of the profile now (split per date, see above) and opens a new
    // one dated today, from now.
    void start(long long personId, std::optional<long long> instanceId, const std::string& note);
    // The profile's newest open entry, of any date.
    std::optional<TimeEntry> running(long long personId) const;
    // Closes the newest open entry only, at end today (split per date when it began on an
    // earlier date), in one transaction; false when none was open. end is stored as given.
    bool stop(long long personId, const std::string& end);
    // The same at one reading of the clock: its date and its time of day belong together, so a
    // stop across midnight is never closed on the new date at the old day's time.
    bool stop(long long personId, const date::LocalTime& at);
    void remove(long long id);

    // Entries started on the date, by start time, then id.
    std::vector<TimeEntry> forDate(long long personId, const std::string& date) const;
    // Minutes of the closed entries of the date; an entry that ends before it starts (one closed
    // after midnight by an older version) counts 0, and an invalid time of day counts as 00:00.
    int minutesForDate(long long personId, const std::string& date) const;
    // Entries of first..last (both included), by date, start time, then id.
    std::vector<TimeEntry> forRange(long long personId, const std::string& first, const std::string& last) const;

private:
    bool stopOn(long long personId, const std::string& today, const std::string& end);
    Db* db_;
};
