#pragma once
// The program's own SQL functions, registered on the connection when it opens, so a query can
// total by the same rules the screens apply to one row:
//   done_minutes(started_at, completed_at, duration_min): the actual minutes of a completed task
//   (date::doneMinutes): completion minus start, or the plan when a stamp is missing or the
//   completion is not after the start.

struct sqlite3;

// Throws SqlError when a function cannot be registered.
void registerSqlFunctions(sqlite3* handle);
