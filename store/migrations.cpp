#include "store/migrations.h"

#include <sqlite3.h>

#include "store/db.h"

namespace {

// Entries run in array order and are skipped by version, so they stay ascending from 1. Step 6
// copies template into a new table by id and swaps it in; it runs with foreign keys off because
// dropping template with them on would act on the template_item rows that reference it. The watch
// table's target_id has no foreign key, since it names either a person or a group. The UNIQUE
// watch key and the deleted-date primary key make a repeated insert of the same rule or date fail
// rather than add a row.
constexpr Migration kMigrations[] = {
    {1, R"SQL(
CREATE TABLE person(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  telegram_chat_id INTEGER NOT NULL DEFAULT -1,
  telegram_link_code TEXT NOT NULL DEFAULT '',
  telegram_link_expires_at TEXT NOT NULL DEFAULT '',
  bot_lang TEXT NOT NULL DEFAULT 'ru'
);
CREATE TABLE task_series(
  id INTEGER PRIMARY KEY,
  person_id INTEGER NOT NULL REFERENCES person(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  notes TEXT NOT NULL DEFAULT '',
  category TEXT NOT NULL DEFAULT 'general',
  start_time TEXT NOT NULL DEFAULT '',
  duration_min INTEGER NOT NULL DEFAULT 0,
  recurrence TEXT NOT NULL DEFAULT 'once',
  weekday_mask INTEGER NOT NULL DEFAULT 0,
  monthly_day INTEGER NOT NULL DEFAULT 1,
  active INTEGER NOT NULL DEFAULT 1,
  valid_from TEXT NOT NULL DEFAULT '',
  valid_until TEXT NOT NULL DEFAULT '',
  reschedulable INTEGER NOT NULL DEFAULT 0,
  planned_amount_minor INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE task_instance(
  id INTEGER PRIMARY KEY,
  series_id INTEGER NOT NULL REFERENCES task_series(id) ON DELETE CASCADE,
  person_id INTEGER NOT NULL REFERENCES person(id) ON DELETE CASCADE,
  date TEXT NOT NULL,
  title TEXT NOT NULL,
  notes TEXT NOT NULL DEFAULT '',
  category TEXT NOT NULL DEFAULT 'general',
  start_time TEXT NOT NULL DEFAULT '',
  duration_min INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'pending',
  notified INTEGER NOT NULL DEFAULT 0,
  completed_at TEXT NOT NULL DEFAULT '',
  completed_via TEXT NOT NULL DEFAULT '',
  reschedulable INTEGER NOT NULL DEFAULT 0,
  planned_amount_minor INTEGER NOT NULL DEFAULT 0,
  actual_amount_minor INTEGER NOT NULL DEFAULT 0,
  amount_adjusted INTEGER NOT NULL DEFAULT 0,
  started_at TEXT NOT NULL DEFAULT '',
  postponed_to_date TEXT NOT NULL DEFAULT '',
  UNIQUE(series_id, date)
);
CREATE INDEX ix_instance_person_date ON task_instance(person_id, date);
CREATE TABLE task_checkitem(
  id INTEGER PRIMARY KEY,
  series_id INTEGER NOT NULL REFERENCES task_series(id) ON DELETE CASCADE,
  instance_id INTEGER REFERENCES task_instance(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  checked INTEGER NOT NULL DEFAULT 0,
  sort_order INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_checkitem_instance ON task_checkitem(instance_id);
CREATE INDEX ix_checkitem_series ON task_checkitem(series_id);
CREATE TABLE template(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  is_builtin INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ix_template_name ON template(name);
CREATE TABLE template_item(
  id INTEGER PRIMARY KEY,
  template_id INTEGER NOT NULL REFERENCES template(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  category TEXT NOT NULL DEFAULT 'general',
  start_time TEXT NOT NULL DEFAULT '',
  duration_min INTEGER NOT NULL DEFAULT 0,
  recurrence TEXT NOT NULL DEFAULT 'once',
  weekday_mask INTEGER NOT NULL DEFAULT 0,
  monthly_day INTEGER NOT NULL DEFAULT 1,
  sort_order INTEGER NOT NULL DEFAULT 0,
  reschedulable INTEGER NOT NULL DEFAULT 0,
  planned_amount_minor INTEGER NOT NULL DEFAULT 0,
  checklist TEXT NOT NULL DEFAULT ''
);
CREATE INDEX ix_template_item ON template_item(template_id);
CREATE TABLE finance_transaction(
  id INTEGER PRIMARY KEY,
  person_id INTEGER NOT NULL REFERENCES person(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  category TEXT NOT NULL DEFAULT '',
  amount_minor INTEGER NOT NULL,
  date TEXT NOT NULL,
  note TEXT NOT NULL DEFAULT '',
  created_via TEXT NOT NULL DEFAULT 'gui',
  instance_id INTEGER REFERENCES task_instance(id) ON DELETE SET NULL,
  planned_minor INTEGER NOT NULL DEFAULT 0,
  adjusted INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_finance_person_date ON finance_transaction(person_id, date);
CREATE TABLE time_entry(
  id INTEGER PRIMARY KEY,
  person_id INTEGER NOT NULL REFERENCES person(id) ON DELETE CASCADE,
  task_instance_id INTEGER REFERENCES task_instance(id) ON DELETE SET NULL,
  date TEXT NOT NULL,
  start_time TEXT NOT NULL,
  end_time TEXT NOT NULL DEFAULT '',
  note TEXT NOT NULL DEFAULT ''
);
CREATE INDEX ix_time_person_date ON time_entry(person_id, date);
CREATE TABLE app_setting(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL DEFAULT ''
);
)SQL",
     false},
    {2, "ALTER TABLE task_instance ADD COLUMN window_end_notified INTEGER NOT NULL DEFAULT 0;", false},
    {3, R"SQL(
CREATE TABLE category(
  key TEXT PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  color INTEGER NOT NULL DEFAULT 0,
  sort INTEGER NOT NULL DEFAULT 0,
  builtin INTEGER NOT NULL DEFAULT 0
);
INSERT OR IGNORE INTO category(key, name, color, sort, builtin) VALUES
  ('general', '', 0x8a919e, 0, 1),
  ('work', '', 0x5e93d9, 1, 1),
  ('meal', '', 0xe0a458, 2, 1),
  ('workout', '', 0xd96868, 3, 1),
  ('cooking', '', 0xd9c05e, 4, 1),
  ('finance', '', 0x69c46f, 5, 1),
  ('time', '', 0xa478d9, 6, 1),
  ('sleep', '', 0x7e97d9, 7, 1);
)SQL",
     false},
    {4, "ALTER TABLE template_item ADD COLUMN notes TEXT NOT NULL DEFAULT '';", false},
    {5, "DELETE FROM template WHERE is_builtin = 1;", false},
    {6, R"SQL(
CREATE TABLE template_v6(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  is_builtin INTEGER NOT NULL DEFAULT 0
);
INSERT INTO template_v6(id, name, description, is_builtin)
  SELECT id, name, description, is_builtin FROM template;
DROP TABLE template;
ALTER TABLE template_v6 RENAME TO template;
CREATE UNIQUE INDEX ix_template_name ON template(name);
)SQL",
     true},
    {7, R"SQL(
ALTER TABLE person ADD COLUMN notify_reminders INTEGER NOT NULL DEFAULT 1;
ALTER TABLE person ADD COLUMN notify_overdue INTEGER NOT NULL DEFAULT 1;
ALTER TABLE person ADD COLUMN notify_report INTEGER NOT NULL DEFAULT 1;
CREATE TABLE profile_group(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL
);
CREATE TABLE profile_group_member(
  group_id INTEGER NOT NULL REFERENCES profile_group(id) ON DELETE CASCADE,
  person_id INTEGER NOT NULL REFERENCES person(id) ON DELETE CASCADE,
  UNIQUE(group_id, person_id)
);
CREATE TABLE watch(
  watcher_id INTEGER NOT NULL REFERENCES person(id) ON DELETE CASCADE,
  target_kind TEXT NOT NULL DEFAULT 'person',
  target_id INTEGER NOT NULL,
  evt_overdue INTEGER NOT NULL DEFAULT 1,
  evt_status INTEGER NOT NULL DEFAULT 0,
  UNIQUE(watcher_id, target_kind, target_id)
);
)SQL",
     false},
    {8, R"SQL(
CREATE TABLE finance_category(
  key TEXT PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  color INTEGER NOT NULL DEFAULT 0,
  sort INTEGER NOT NULL DEFAULT 0
);
ALTER TABLE task_series ADD COLUMN finance_category TEXT NOT NULL DEFAULT '';
ALTER TABLE task_instance ADD COLUMN finance_category TEXT NOT NULL DEFAULT '';
)SQL",
     false},
    {9, R"SQL(
CREATE TABLE bot_wrong_link_code(
  id INTEGER PRIMARY KEY,
  chat_id INTEGER NOT NULL,
  minute INTEGER NOT NULL
);
CREATE INDEX ix_wrong_link_code_minute ON bot_wrong_link_code(minute);
)SQL",
     false},
    // The screens count a profile's instances by status over weeks and years: with the status in
    // the index those counts never touch the table's rows.
    {10, R"SQL(
CREATE INDEX ix_instance_person_date_status ON task_instance(person_id, date, status);
DROP INDEX ix_instance_person_date;
)SQL",
     false},
    // The status bar asks every frame for a profile's open time entry; the materializer walks a
    // profile's series by id and asks for a series' own checklist lines: each is answered from
    // a few index entries, whatever the number of entries, series or instance lines in the file.
    {11, R"SQL(
CREATE INDEX ix_series_person ON task_series(person_id);
CREATE INDEX ix_time_running ON time_entry(person_id, id) WHERE end_time='';
CREATE INDEX ix_checkitem_series_lines ON task_checkitem(series_id, sort_order) WHERE instance_id IS NULL;
)SQL",
     false},
    // The days on which the user deleted a recurring series' occurrence: the materializer never
    // makes them again. The key answers its check per (series, date) from the index alone.
    {12, R"SQL(
CREATE TABLE task_deleted_date(
  series_id INTEGER NOT NULL REFERENCES task_series(id) ON DELETE CASCADE,
  person_id INTEGER NOT NULL REFERENCES person(id) ON DELETE CASCADE,
  date TEXT NOT NULL,
  PRIMARY KEY(series_id, date)
);
)SQL",
     false},
};

// Checks only that there is one entry per version up to kSchemaVersion, so adding a step means
// adding an entry and raising the constant together.
static_assert(std::size(kMigrations) == kSchemaVersion);

// Returns the file's user_version, which SQLite keeps at 0 for a file no step has touched, so
// every step runs on it; a failed prepare or step also gives 0.
int storedVersion(sqlite3* handle) {
    sqlite3_stmt* stmt = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    // Runs on every path, including a failed prepare that left stmt null, which sqlite3_finalize
    // accepts.
    sqlite3_finalize(stmt);
    return version;
}

}  // namespace

// Exposes the same array as a read-only view, with no copy.
std::span<const Migration> migrations() {
    return kMigrations;
}

void Db::migrate() {
    // The store lock is held for the whole run, so no other statement comes between two steps or
    // sees one half applied.
    Lock guard = lock();
    // Read once before the loop: every step is compared against the starting version, not the one
    // each step writes.
    const int stored = storedVersion(handle_);
    for (const Migration& m : kMigrations) {
        // A file at version 9, for example, runs only steps 10, 11 and 12; a file already at 12
        // runs none.
        if (m.version <= stored) continue;
        // The foreign-key switch has no effect inside a transaction, so it stands outside.
        if (m.foreignKeysOff) exec("PRAGMA foreign_keys=OFF");
        // Each step gets its own transaction, so the steps already committed stay even when a
        // later one fails.
        exec("BEGIN");
        try {
            exec(m.sql);
            // The version is written inside the step's transaction, so the number always matches
            // the schema: the step counts as done with all its SQL, or not at all.
            exec("PRAGMA user_version=" + std::to_string(m.version));
            exec("COMMIT");
        } catch (const SqlError&) {
            // The migration's own error is the one to report: SQLite may have ended the
            // transaction itself (a full disk), and a rollback that fails adds nothing to it.
            try {
                // inTransaction avoids issuing a ROLLBACK with no transaction open, which would
                // itself fail.
                if (inTransaction()) exec("ROLLBACK");
            } catch (const SqlError&) {
            }
            // Foreign keys come back on before the error leaves, so the open Db is not left with
            // them off.
            if (m.foreignKeysOff) exec("PRAGMA foreign_keys=ON");
            throw;
        }
        // Switched back on after COMMIT, outside the transaction, for the same reason it was
        // switched off outside it.
        if (m.foreignKeysOff) exec("PRAGMA foreign_keys=ON");
    }
}
