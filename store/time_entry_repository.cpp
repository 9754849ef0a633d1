#include "store/time_entry_repository.h"

#include "core/date.h"
#include "store/db.h"

namespace {

constexpr const char* kStartOfDay = "00:00";
constexpr const char* kEndOfDay = "24:00";

constexpr const char* kSelectEntry =
    "SELECT id, person_id, task_instance_id, date, start_time, end_time, note FROM time_entry WHERE ";

// Minutes since midnight of a valid HH:MM, 1440 for the end of the day; 0 for any other text.
int minutesOf(const std::string& time) {
    if (time == kEndOfDay) return 24 * 60;
    if (!date::validHHMM(time)) return 0;
    auto digit = [&](size_t i) { return time[i] - '0'; };
    return (digit(0) * 10 + digit(1)) * 60 + digit(3) * 10 + digit(4);
}

std::vector<TimeEntry> readEntries(Statement& st) {
    std::vector<TimeEntry> entries;
    while (st.step()) entries.push_back(TimeEntryRepository::rowToEntry(st));
    return entries;
}

void setEnd(Db& db, long long id, const std::string& end) {
    Statement st(db, "UPDATE time_entry SET end_time=? WHERE id=?");
    st.bind(1, end);
    st.bind(2, id);
    st.exec();
}

// A closed copy of the entry (same profile, instance and note) on another date.
void insertPart(Db& db, const TimeEntry& entry, const std::string& date, const std::string& end) {
    Statement st(db,
                 "INSERT INTO time_entry(person_id, task_instance_id, date, start_time, end_time, note) "
                 "VALUES(?,?,?,?,?,?)");
    st.bind(1, entry.person_id);
    if (entry.task_instance_id)
        st.bind(2, *entry.task_instance_id);
    else
        st.bindNull(2);
    st.bind(3, date);
    st.bind(4, std::string(kStartOfDay));
    st.bind(5, end);
    st.bind(6, entry.note);
    st.exec();
}

// Closes an open entry at end on the date today. An entry started on an earlier date ends at
// the end of its own date, and every following date gets an entry of its own, the last one
// ending at end: each date then counts the minutes worked on it. The caller holds a transaction.
void closeEntry(Db& db, const TimeEntry& entry, const std::string& today, const std::string& end) {
    if (entry.date >= today || !date::valid(entry.date) || !date::valid(today)) {
        setEnd(db, entry.id, end);
        return;
    }
    setEnd(db, entry.id, kEndOfDay);
    for (std::string day = date::addDays(entry.date, 1); day < today; day = date::addDays(day, 1))
        insertPart(db, entry, day, kEndOfDay);
    if (end != kStartOfDay) insertPart(db, entry, today, end);
}

}  // namespace

TimeEntry TimeEntryRepository::rowToEntry(const Statement& st) {
    TimeEntry e;
    e.id = st.colInt(0);
    e.person_id = st.colInt(1);
    if (!st.isNull(2)) e.task_instance_id = st.colInt(2);
    e.date = st.colText(3);
    e.start_time = st.colText(4);
    e.end_time = st.colText(5);
    e.note = st.colText(6);
    return e;
}

void TimeEntryRepository::start(long long personId, std::optional<long long> instanceId, const std::string& note) {
    // One reading of the clock, so the closed entry ends exactly where the new one starts,
    // also across midnight.
    const date::LocalTime now = date::now();
    const std::string today = date::formatDate(now.year, now.month, now.day);
    const std::string time = date::formatHHMM(now.hour, now.minute);

    Transaction tx(*db_);
    std::vector<TimeEntry> open;
    {
        Statement st(*db_, std::string(kSelectEntry) + "person_id=? AND end_time='' ORDER BY id");
        st.bind(1, personId);
        open = readEntries(st);
    }
    for (const TimeEntry& entry : open) closeEntry(*db_, entry, today, time);
    {
        Statement open(*db_,
                       "INSERT INTO time_entry(person_id, task_instance_id, date, start_time, end_time, note) "
                       "VALUES(?,?,?,?,'',?)");
        open.bind(1, personId);
        if (instanceId)
            open.bind(2, *instanceId);
        else
            open.bindNull(2);
        open.bind(3, today);
        open.bind(4, time);
        open.bind(5, note);
        open.exec();
    }
    tx.commit();
}

std::optional<TimeEntry> TimeEntryRepository::running(long long personId) const {
    Statement st(*db_, std::string(kSelectEntry) + "person_id=? AND end_time='' ORDER BY id DESC LIMIT 1");
    st.bind(1, personId);
    if (!st.step()) return std::nullopt;
    return rowToEntry(st);
}

bool TimeEntryRepository::stop(long long personId, const std::string& end) {
    return stopOn(personId, date::today(), end);
}

bool TimeEntryRepository::stop(long long personId, const date::LocalTime& at) {
    return stopOn(personId, date::formatDate(at.year, at.month, at.day), date::formatHHMM(at.hour, at.minute));
}

bool TimeEntryRepository::stopOn(long long personId, const std::string& today, const std::string& end) {
    // One transaction picks and closes the newest open entry, so no other thread's start or
    // stop can come between the choice and the writes.
    Transaction tx(*db_);
    const std::optional<TimeEntry> open = running(personId);
    if (!open) return false;
    closeEntry(*db_, *open, today, end);
    tx.commit();
    return true;
}

void TimeEntryRepository::remove(long long id) {
    Statement st(*db_, "DELETE FROM time_entry WHERE id=?");
    st.bind(1, id);
    st.exec();
}

std::vector<TimeEntry> TimeEntryRepository::forDate(long long personId, const std::string& date) const {
    Statement st(*db_, std::string(kSelectEntry) + "person_id=? AND date=? ORDER BY start_time, id");
    st.bind(1, personId);
    st.bind(2, date);
    return readEntries(st);
}

int TimeEntryRepository::minutesForDate(long long personId, const std::string& date) const {
    int total = 0;
    for (const TimeEntry& e : forDate(personId, date)) {
        if (e.end_time.empty()) continue;  // still running
        const int minutes = minutesOf(e.end_time) - minutesOf(e.start_time);
        if (minutes > 0) total += minutes;
    }
    return total;
}

std::vector<TimeEntry> TimeEntryRepository::forRange(long long personId, const std::string& first,
                                                     const std::string& last) const {
    Statement st(*db_,
                 std::string(kSelectEntry) + "person_id=? AND date>=? AND date<=? ORDER BY date, start_time, id");
    st.bind(1, personId);
    st.bind(2, first);
    st.bind(3, last);
    return readEntries(st);
}
