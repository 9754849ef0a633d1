#include "store/migrations.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "store/db.h"
#include "store/materializer.h"
#include "store/task_repository.h"
#include "support/temp_db.h"
#include "support/temp_dir.h"

namespace {

// Runs one statement and returns each result row as its columns joined by '|', with SQL NULL
// written as the text NULL; a row (1, NULL, 'x') becomes "1|NULL|x". A statement that fails to
// prepare records a non-fatal failure and yields an empty vector, so a caller's .at(0) then throws
// std::out_of_range.
std::vector<std::string> rowsOf(sqlite3* handle, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(handle) << " in " << sql;
        return out;
    }
    // Reading stops at the first step result that is not a row, which covers both SQLITE_DONE and
    // a step error.
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int col = 0; col < sqlite3_column_count(st); ++col) {
            // The separator goes before every column but the first, so a one-column row carries no
            // '|'.
            if (col) row += '|';
            const auto* text = sqlite3_column_text(st, col);
            // sqlite3_column_text gives a null pointer for an SQL NULL; writing NULL keeps it
            // apart from an empty string.
            row += text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        out.push_back(row);
    }
    sqlite3_finalize(st);
    return out;
}

// Opens a file without the store's own migration, to build fixtures and look under it.
class RawFile {
public:
    explicit RawFile(const std::string& path) { sqlite3_open(path.c_str(), &handle_); }
    // Closing at scope end is why the tests wrap RawFile in a block before Db::open reads the same
    // path.
    ~RawFile() { sqlite3_close(handle_); }
    void exec(const std::string& sql) {
        char* error = nullptr;
        // sqlite3_exec runs the statements in order and stops at the first error, so later
        // statements in the same text are not run; the error only becomes a non-fatal failure.
        if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << (error ? error : "?");
            sqlite3_free(error);
        }
    }
    std::vector<std::string> rows(const std::string& sql) { return rowsOf(handle_, sql); }
    int version() { return std::stoi(rows("PRAGMA user_version").at(0)); }

private:
    sqlite3* handle_ = nullptr;
};

// Reads the whole fixture file, found under the PLUMTIDE_FIXTURES_DIR directory, into one string
// for RawFile::exec.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(PLUMTIDE_FIXTURES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using Columns = std::vector<std::string>;  // name|type|notnull|default|pk, in file order

const std::map<std::string, Columns> kExpectedTables = {
    {"bot_wrong_link_code", {"id|INTEGER|0|NULL|1", "chat_id|INTEGER|1|NULL|0", "minute|INTEGER|1|NULL|0"}},
    {"person",
     {"id|INTEGER|0|NULL|1", "name|TEXT|1|NULL|0", "telegram_chat_id|INTEGER|1|-1|0",
      "telegram_link_code|TEXT|1|''|0", "telegram_link_expires_at|TEXT|1|''|0", "bot_lang|TEXT|1|'ru'|0",
      "notify_reminders|INTEGER|1|1|0", "notify_overdue|INTEGER|1|1|0", "notify_report|INTEGER|1|1|0"}},
    {"task_series",
     {"id|INTEGER|0|NULL|1", "person_id|INTEGER|1|NULL|0", "title|TEXT|1|NULL|0", "notes|TEXT|1|''|0",
      "category|TEXT|1|'general'|0", "start_time|TEXT|1|''|0", "duration_min|INTEGER|1|0|0",
      "recurrence|TEXT|1|'once'|0", "weekday_mask|INTEGER|1|0|0", "monthly_day|INTEGER|1|1|0",
      "active|INTEGER|1|1|0", "valid_from|TEXT|1|''|0", "valid_until|TEXT|1|''|0",
      "reschedulable|INTEGER|1|0|0", "planned_amount_minor|INTEGER|1|0|0", "finance_category|TEXT|1|''|0"}},
    {"task_instance",
     {"id|INTEGER|0|NULL|1", "series_id|INTEGER|1|NULL|0", "person_id|INTEGER|1|NULL|0", "date|TEXT|1|NULL|0",
      "title|TEXT|1|NULL|0", "notes|TEXT|1|''|0", "category|TEXT|1|'general'|0", "start_time|TEXT|1|''|0",
      "duration_min|INTEGER|1|0|0", "status|TEXT|1|'pending'|0", "notified|INTEGER|1|0|0",
      "completed_at|TEXT|1|''|0", "completed_via|TEXT|1|''|0", "reschedulable|INTEGER|1|0|0",
      "planned_amount_minor|INTEGER|1|0|0", "actual_amount_minor|INTEGER|1|0|0", "amount_adjusted|INTEGER|1|0|0",
      "started_at|TEXT|1|''|0", "postponed_to_date|TEXT|1|''|0", "window_end_notified|INTEGER|1|0|0",
      "finance_category|TEXT|1|''|0"}},
    {"task_checkitem",
     {"id|INTEGER|0|NULL|1", "series_id|INTEGER|1|NULL|0", "instance_id|INTEGER|0|NULL|0", "title|TEXT|1|NULL|0",
      "checked|INTEGER|1|0|0", "sort_order|INTEGER|1|0|0"}},
    {"template",
     {"id|INTEGER|0|NULL|1", "name|TEXT|1|NULL|0", "description|TEXT|1|''|0", "is_builtin|INTEGER|1|0|0"}},
    {"template_item",
     {"id|INTEGER|0|NULL|1", "template_id|INTEGER|1|NULL|0", "title|TEXT|1|NULL|0", "category|TEXT|1|'general'|0",
      "start_time|TEXT|1|''|0", "duration_min|INTEGER|1|0|0", "recurrence|TEXT|1|'once'|0",
      "weekday_mask|INTEGER|1|0|0", "monthly_day|INTEGER|1|1|0", "sort_order|INTEGER|1|0|0",
      "reschedulable|INTEGER|1|0|0", "planned_amount_minor|INTEGER|1|0|0", "checklist|TEXT|1|''|0",
      "notes|TEXT|1|''|0"}},
    {"finance_transaction",
     {"id|INTEGER|0|NULL|1", "person_id|INTEGER|1|NULL|0", "kind|TEXT|1|NULL|0", "category|TEXT|1|''|0",
      "amount_minor|INTEGER|1|NULL|0", "date|TEXT|1|NULL|0", "note|TEXT|1|''|0", "created_via|TEXT|1|'gui'|0",
      "instance_id|INTEGER|0|NULL|0", "planned_minor|INTEGER|1|0|0", "adjusted|INTEGER|1|0|0"}},
    {"time_entry",
     {"id|INTEGER|0|NULL|1", "person_id|INTEGER|1|NULL|0", "task_instance_id|INTEGER|0|NULL|0",
      "date|TEXT|1|NULL|0", "start_time|TEXT|1|NULL|0", "end_time|TEXT|1|''|0", "note|TEXT|1|''|0"}},
    {"app_setting", {"key|TEXT|0|NULL|1", "value|TEXT|1|''|0"}},
    {"category",
     {"key|TEXT|0|NULL|1", "name|TEXT|1|''|0", "color|INTEGER|1|0|0", "sort|INTEGER|1|0|0",
      "builtin|INTEGER|1|0|0"}},
    {"profile_group", {"id|INTEGER|0|NULL|1", "name|TEXT|1|NULL|0"}},
    {"profile_group_member", {"group_id|INTEGER|1|NULL|0", "person_id|INTEGER|1|NULL|0"}},
    {"watch",
     {"watcher_id|INTEGER|1|NULL|0", "target_kind|TEXT|1|'person'|0", "target_id|INTEGER|1|NULL|0",
      "evt_overdue|INTEGER|1|1|0", "evt_status|INTEGER|1|0|0"}},
    {"finance_category",
     {"key|TEXT|0|NULL|1", "name|TEXT|1|''|0", "color|INTEGER|1|0|0", "sort|INTEGER|1|0|0"}},
    {"task_deleted_date", {"series_id|INTEGER|1|NULL|1", "person_id|INTEGER|1|NULL|0", "date|TEXT|1|NULL|2"}},
};

// table|index|unique|columns, for the indexes the schema names (not the automatic ones).
const std::vector<std::string> kExpectedIndexes = {
    "task_checkitem|ix_checkitem_instance|0|instance_id",
    "task_checkitem|ix_checkitem_series|0|series_id",
    "task_checkitem|ix_checkitem_series_lines|0|series_id,sort_order",
    "task_instance|ix_instance_person_date_status|0|person_id,date,status",
    "task_series|ix_series_person|0|person_id",
    "template|ix_template_name|1|name",
    "template_item|ix_template_item|0|template_id",
    "finance_transaction|ix_finance_person_date|0|person_id,date",
    "time_entry|ix_time_person_date|0|person_id,date",
    "time_entry|ix_time_running|0|person_id,id",
    "bot_wrong_link_code|ix_wrong_link_code_minute|0|minute",
};

// table|column|referenced table|referenced column|on delete
const std::vector<std::string> kExpectedForeignKeys = {
    "finance_transaction|instance_id|task_instance|id|SET NULL",
    "finance_transaction|person_id|person|id|CASCADE",
    "profile_group_member|group_id|profile_group|id|CASCADE",
    "profile_group_member|person_id|person|id|CASCADE",
    "task_checkitem|instance_id|task_instance|id|CASCADE",
    "task_checkitem|series_id|task_series|id|CASCADE",
    "task_deleted_date|person_id|person|id|CASCADE",
    "task_deleted_date|series_id|task_series|id|CASCADE",
    "task_instance|person_id|person|id|CASCADE",
    "task_instance|series_id|task_series|id|CASCADE",
    "task_series|person_id|person|id|CASCADE",
    "template_item|template_id|template|id|CASCADE",
    "time_entry|person_id|person|id|CASCADE",
    "time_entry|task_instance_id|task_instance|id|SET NULL",
    "watch|watcher_id|person|id|CASCADE",
};

// db() is TempDbTest's connection, already at kSchemaVersion as ConnectionSettingsAndContent
// checks.
class FreshFileTest : public TempDbTest {};

// Compares the table list and then each table's columns with kExpectedTables, so an added,
// dropped, renamed, reordered or retyped column, or a changed default or NOT NULL, fails with the
// table name attached.
TEST_F(FreshFileTest, HasEveryTableColumnByColumn) {
    auto tables = rowsOf(db().handle(),
                         "SELECT name FROM sqlite_schema WHERE type='table' ORDER BY name");
    std::vector<std::string> expectedNames;
    for (const auto& [name, columns] : kExpectedTables) expectedNames.push_back(name);
    EXPECT_EQ(tables, expectedNames);
    // ifnull spells a missing default as NULL, the same text rowsOf uses, so both sides match
    // literally.
    for (const auto& [name, columns] : kExpectedTables)
        EXPECT_EQ(rowsOf(db().handle(), "SELECT name, type, \"notnull\", ifnull(dflt_value, 'NULL'), pk "
                                        "FROM pragma_table_info('" + name + "')"),
                  columns)
            << name;
}

TEST_F(FreshFileTest, HasEveryIndexAndForeignKey) {
    std::vector<std::string> indexes;
    for (const auto& [table, columns] : kExpectedTables)
        for (const std::string& index : rowsOf(db().handle(), "SELECT name, \"unique\" FROM pragma_index_list('" +
                                                                  table + "') WHERE origin='c'")) {
            const std::string name = index.substr(0, index.find('|'));
            // The inner query is ordered by seqno so the key columns join in index order, such as
            // person_id,date,status, and a composite index with its columns swapped fails.
            auto cols = rowsOf(db().handle(), "SELECT group_concat(name) FROM (SELECT name FROM pragma_index_info('" +
                                                  name + "') ORDER BY seqno)");
            // index already holds name|unique, so the entry reads table|name|unique|columns.
            indexes.push_back(table + "|" + index + "|" + cols.at(0));
        }
    std::vector<std::string> expected = kExpectedIndexes;
    // Both sides are sorted because the loop follows map order while kExpectedIndexes is listed
    // grouped by purpose.
    std::sort(indexes.begin(), indexes.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(indexes, expected);

    std::vector<std::string> keys;
    for (const auto& [table, columns] : kExpectedTables)
        for (const std::string& key : rowsOf(db().handle(), "SELECT \"from\", \"table\", \"to\", on_delete "
                                                            "FROM pragma_foreign_key_list('" + table + "')"))
            keys.push_back(table + "|" + key);
    // kExpectedForeignKeys is written in sorted order already, so only the collected side needs
    // sorting.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, kExpectedForeignKeys);

    // The unique pairs that keep one instance per series and date, one membership, one rule.
    EXPECT_EQ(rowsOf(db().handle(), "SELECT sql FROM sqlite_schema WHERE name='task_instance'").at(0).find(
                  "UNIQUE(series_id, date)") != std::string::npos,
              true);
    // Origin 'u' marks an index made by a UNIQUE constraint in the table definition; each of the
    // three tables must have exactly one.
    for (const char* table : {"task_instance", "profile_group_member", "watch"})
        EXPECT_EQ(rowsOf(db().handle(), std::string("SELECT count(*) FROM pragma_index_list('") + table +
                                            "') WHERE origin='u' AND \"unique\"=1")
                      .at(0),
                  "1")
            << table;
}

TEST_F(FreshFileTest, ConnectionSettingsAndContent) {
    EXPECT_EQ(rowsOf(db().handle(), "PRAGMA journal_mode").at(0), "wal");
    EXPECT_EQ(rowsOf(db().handle(), "PRAGMA foreign_keys").at(0), "1");
    EXPECT_EQ(rowsOf(db().handle(), "PRAGMA busy_timeout").at(0), "3000");
    EXPECT_EQ(rowsOf(db().handle(), "PRAGMA synchronous").at(0), "1");  // NORMAL
    EXPECT_EQ(rowsOf(db().handle(), "PRAGMA user_version").at(0), std::to_string(kSchemaVersion));
    EXPECT_EQ(rowsOf(db().handle(), "SELECT key, name, printf('%06x', color), sort, builtin FROM category ORDER BY sort"),
              (std::vector<std::string>{"general||8a919e|0|1", "work||5e93d9|1|1", "meal||e0a458|2|1",
                                        "workout||d96868|3|1", "cooking||d9c05e|4|1", "finance||69c46f|5|1",
                                        "time||a478d9|6|1", "sleep||7e97d9|7|1"}));
    EXPECT_EQ(queryInt("SELECT count(*) FROM template"), 0);
}

// Builds a small set of linked rows, then deletes a series, an instance and a person, and counts
// what the foreign keys removed or set to NULL. Person 2 owns a finance row, a membership and a
// watch rule so the person 1 delete can show rows of others survive.
TEST_F(FreshFileTest, DeletesCascadeAsTheSchemaSays) {
    db().exec(R"SQL(
        INSERT INTO person(id, name) VALUES(1, 'A'), (2, 'B');
        INSERT INTO task_series(id, person_id, title) VALUES(1, 1, 's');
        INSERT INTO task_instance(id, series_id, person_id, date, title) VALUES(1, 1, 1, '2024-01-01', 's'),
                                                                              (2, 1, 1, '2024-01-02', 's');
        INSERT INTO task_checkitem(series_id, instance_id, title) VALUES(1, 1, 'line'), (1, NULL, 'series line');
        INSERT INTO finance_transaction(person_id, kind, amount_minor, date, instance_id)
            VALUES(1, 'expense', 100, '2024-01-01', 1), (2, 'income', 5, '2024-01-01', NULL);
        INSERT INTO time_entry(person_id, task_instance_id, date, start_time) VALUES(1, 1, '2024-01-01', '10:00');
        INSERT INTO profile_group(id, name) VALUES(1, 'g');
        INSERT INTO profile_group_member VALUES(1, 1), (1, 2);
        INSERT INTO watch(watcher_id, target_kind, target_id) VALUES(1, 'person', 2), (2, 'person', 1);
        INSERT INTO task_series(id, person_id, title) VALUES(2, 1, 't');
        INSERT INTO task_deleted_date(series_id, person_id, date) VALUES(1, 1, '2024-01-03'), (2, 1, '2024-01-03');
    )SQL");
    // Series 2 has no instances, only a deleted-date row, so this delete shows the cascade on
    // task_deleted_date.series_id alone; series 1's row remains.
    db().exec("DELETE FROM task_series WHERE id=2");
    EXPECT_EQ(queryInt("SELECT count(*) FROM task_deleted_date"), 1);  // its series' day went with it
    // Instance 1 has the first checkitem, a finance row and a time entry: the checkitem cascades
    // away, while the finance row and the time entry take ON DELETE SET NULL and stay.
    db().exec("DELETE FROM task_instance WHERE id=1");
    EXPECT_EQ(queryInt("SELECT count(*) FROM finance_transaction WHERE person_id=1 AND instance_id IS NULL"), 1);
    EXPECT_EQ(queryInt("SELECT count(*) FROM time_entry WHERE task_instance_id IS NULL"), 1);
    EXPECT_EQ(queryInt("SELECT count(*) FROM task_checkitem"), 1);  // the series line stays

    // Person 1's delete cascades to its series, from there to instances, checkitems and deleted
    // dates, and to its own finance row, time entry and membership; watch keys only watcher_id to
    // person, so only the rule person 1 held goes.
    db().exec("DELETE FROM person WHERE id=1");
    for (const char* table : {"task_series", "task_instance", "task_checkitem", "time_entry", "task_deleted_date"})
        EXPECT_EQ(queryInt(std::string("SELECT count(*) FROM ") + table), 0) << table;
    EXPECT_EQ(queryInt("SELECT count(*) FROM finance_transaction"), 1);
    EXPECT_EQ(queryInt("SELECT count(*) FROM profile_group_member"), 1);
    // The rule that targets the removed profile is not the schema's to remove.
    EXPECT_EQ(queryInt("SELECT count(*) FROM watch"), 1);
}

class UpgradeTest : public ::testing::Test {
protected:
    TempDir dir_;
    // dir_ is declared before path_, so the directory exists when path_ is built from it; nothing
    // is opened until a test does so.
    std::string path_ = dir_.file("plumtide.db");
};

// Upgrades a version 4 fixture through Db::open. Expected templates are 2, 3 and 5, all with
// is_builtin 0 and their original ids, gaps included, and their items keep ids and template ids.
// Afterwards no owner_person_id column remains, foreign keys are on with no violations, unrelated
// rows are unchanged, ix_template_name exists and deleting a template still removes its items.
TEST_F(UpgradeTest, VersionFourFileKeepsEveryOwnTemplateAndItsItems) {
    {
        RawFile raw(path_);
        // Run through plain sqlite3 so the fixture's own statements define the file before any
        // migration sees it.
        raw.exec(fixture("schema_v4_with_builtin_template.sql"));
    }
    auto db = Db::open(path_);
    EXPECT_EQ(rowsOf(db->handle(), "PRAGMA user_version").at(0), std::to_string(kSchemaVersion));
    EXPECT_EQ(rowsOf(db->handle(), "SELECT id, name, description, is_builtin FROM template ORDER BY id"),
              (std::vector<std::string>{"2|Anna's week|hers|0", "3|Shared chores||0", "5|Boris gym|gaps in ids stay|0"}));
    EXPECT_EQ(rowsOf(db->handle(), "SELECT id, template_id, title FROM template_item ORDER BY id"),
              (std::vector<std::string>{"20|2|Plan the week", "21|2|Groceries", "30|3|Dishes", "50|5|Squats"}));
    EXPECT_EQ(rowsOf(db->handle(), "SELECT count(*) FROM pragma_table_info('template') WHERE name='owner_person_id'")
                  .at(0),
              "0");
    EXPECT_EQ(rowsOf(db->handle(), "PRAGMA foreign_keys").at(0), "1");
    EXPECT_TRUE(rowsOf(db->handle(), "PRAGMA foreign_key_check").empty());
    // Custom categories and other rows are untouched; the index is back.
    EXPECT_EQ(rowsOf(db->handle(), "SELECT name FROM category WHERE key='garden'").at(0), "Сад");
    EXPECT_EQ(rowsOf(db->handle(), "SELECT value FROM app_setting WHERE key='language'").at(0), "en");
    EXPECT_EQ(rowsOf(db->handle(), "SELECT count(*) FROM pragma_index_list('template') WHERE name='ix_template_name'")
                  .at(0),
              "1");
    // The cascade from the rebuilt table still works.
    db->exec("DELETE FROM template WHERE id=2");
    // Template 2 held items 20 and 21, so only 30 and 50 remain.
    EXPECT_EQ(rowsOf(db->handle(), "SELECT count(*) FROM template_item").at(0), "2");
}

// A file of the version before the deleted days keeps every row, and its days deleted from then
// on stay deleted.
TEST_F(UpgradeTest, PreviousVersionFileKeepsEveryRowAndGainsDeletedDays) {
    // Tables compared before and after the upgrade; ORDER BY rowid makes both reads list rows in
    // the same order.
    const std::vector<std::string> tables = {"person", "task_series", "task_instance", "task_checkitem",
                                             "finance_transaction", "time_entry", "template", "template_item"};
    std::map<std::string, std::vector<std::string>> before;
    {
        RawFile raw(path_);
        // Builds the previous version by running every migration below kSchemaVersion and stamping
        // user_version one lower, so Db::open has only the last migration left to run.
        for (const Migration& m : migrations())
            if (m.version < kSchemaVersion) raw.exec(m.sql);
        // The rows include an instance that a checkitem, a finance row and a time entry all point
        // at, so the last migration must carry over rows joined by foreign keys.
        raw.exec("PRAGMA user_version=" + std::to_string(kSchemaVersion - 1) + R"SQL(;
            INSERT INTO person(id, name) VALUES(1, 'Аня'), (2, 'Boris');
            INSERT INTO task_series(id, person_id, title, recurrence, valid_from)
                VALUES(1, 1, 'Water', 'daily', '2024-01-01'), (2, 2, 'Run', 'weekly', '2024-01-01');
            INSERT INTO task_instance(id, series_id, person_id, date, title, status) VALUES
                (1, 1, 1, '2024-01-01', 'Water', 'done'), (2, 1, 1, '2024-01-03', 'Water', 'pending'),
                (3, 2, 2, '2024-01-01', 'Run', 'skipped');
            INSERT INTO task_checkitem(series_id, instance_id, title) VALUES(1, NULL, 'jug'), (1, 1, 'jug');
            INSERT INTO finance_transaction(person_id, kind, amount_minor, date, instance_id)
                VALUES(1, 'expense', 100, '2024-01-01', 1);
            INSERT INTO time_entry(person_id, task_instance_id, date, start_time) VALUES(1, 1, '2024-01-01', '10:00');
            INSERT INTO template(id, name) VALUES(1, 'Week');
            INSERT INTO template_item(template_id, title) VALUES(1, 'Plan');
        )SQL");
        // Snapshot taken through the raw handle, before Db::open touches the file.
        for (const std::string& table : tables)
            before[table] = raw.rows("SELECT * FROM " + table + " ORDER BY rowid");
    }
    auto db = Db::open(path_);
    EXPECT_EQ(rowsOf(db->handle(), "PRAGMA user_version").at(0), std::to_string(kSchemaVersion));
    for (const std::string& table : tables)
        EXPECT_EQ(rowsOf(db->handle(), "SELECT * FROM " + table + " ORDER BY rowid"), before[table]) << table;
    EXPECT_TRUE(rowsOf(db->handle(), "PRAGMA foreign_key_check").empty());

    // Deleting instance 2 (series 1 on 2024-01-03) and then materializing 1 to 4 January for
    // person 1 must not bring that day back: the daily series yields the kept 1st plus the new 2nd
    // and 4th.
    TaskRepository tasks(*db);
    Materializer materializer(*db, tasks);
    tasks.deleteInstance(2);
    materializer.ensureRange(1, "2024-01-01", "2024-01-04");
    EXPECT_EQ(rowsOf(db->handle(), "SELECT date FROM task_instance WHERE series_id=1 ORDER BY date"),
              (std::vector<std::string>{"2024-01-01", "2024-01-02", "2024-01-04"}));
}

// Builds one file per starting version from 1 to kSchemaVersion, runs only the migrations up to
// it, lets Db::open finish, and compares the list of schema objects (type, name, table) with that
// of a fresh file. At start equal to kSchemaVersion nothing is left to migrate, so that round
// compares a raw build with Db::open's own. Column shapes are covered by FreshFileTest.
TEST_F(UpgradeTest, EachStartingVersionReachesTheSameSchema) {
    std::string reference;
    {
        // A separate file name keeps the reference apart from the from<N>.db files.
        auto fresh = Db::open(dir_.file("fresh.db"));
        for (const auto& row : rowsOf(fresh->handle(), "SELECT type, name, tbl_name FROM sqlite_schema ORDER BY name"))
            reference += row + "\n";
    }
    for (int start = 1; start <= kSchemaVersion; ++start) {
        const std::string path = dir_.file("from" + std::to_string(start) + ".db");
        {
            RawFile raw(path);
            for (const Migration& m : migrations())
                if (m.version <= start) raw.exec(m.sql);
            raw.exec("PRAGMA user_version=" + std::to_string(start));
        }
        auto db = Db::open(path);
        std::string schema;
        for (const auto& row : rowsOf(db->handle(), "SELECT type, name, tbl_name FROM sqlite_schema ORDER BY name"))
            schema += row + "\n";
        EXPECT_EQ(schema, reference) << "from version " << start;
    }
}

// Prepares a version 7 file where migration 8 cannot finish, then requires that Db::open throws
// SqlError carrying SQLite's duplicate-column message and that the file is left at version 7 with
// none of migration 8's earlier steps kept.
TEST_F(UpgradeTest, FailingMigrationIsRolledBackWhole) {
    {
        RawFile raw(path_);
        for (const Migration& m : migrations())
            if (m.version <= 7) raw.exec(m.sql);
        // Migration 8 creates a table and adds two columns; the second column already exists
        // here, so it fails after the first two steps succeeded.
        raw.exec("ALTER TABLE task_instance ADD COLUMN finance_category TEXT NOT NULL DEFAULT '';"
                 "PRAGMA user_version=7;");
    }
    try {
        Db::open(path_);
        // FAIL() is fatal and returns from the test body, so reaching it means the open succeeded.
        FAIL() << "the migration should fail";
    } catch (const SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("duplicate column name: finance_category [in: "), std::string::npos)
            << e.what();
    }
    // A new raw handle after the failed open sees only what was committed to the file.
    RawFile raw(path_);
    EXPECT_EQ(raw.version(), 7);
    // Neither the new table nor the task_series column may exist, which shows the steps that
    // succeeded were undone together with the failing one.
    EXPECT_EQ(raw.rows("SELECT count(*) FROM sqlite_schema WHERE name='finance_category'").at(0), "0");
    EXPECT_EQ(raw.rows("SELECT count(*) FROM pragma_table_info('task_series') WHERE name='finance_category'").at(0),
              "0");
}

// A file stamped one version past kSchemaVersion, holding an unknown table, must open without
// error and come out unchanged: the version stays and no store table is created.
TEST_F(UpgradeTest, FileOfALaterVersionIsLeftAlone) {
    {
        RawFile raw(path_);
        raw.exec("CREATE TABLE from_the_future(x); PRAGMA user_version=" + std::to_string(kSchemaVersion + 1) + ";");
    }
    auto db = Db::open(path_);
    EXPECT_EQ(rowsOf(db->handle(), "PRAGMA user_version").at(0), std::to_string(kSchemaVersion + 1));
    EXPECT_EQ(rowsOf(db->handle(), "SELECT group_concat(name) FROM sqlite_schema WHERE type='table'").at(0),
              "from_the_future");
}

// The first open migrates a new file and adds a user template; a raw update marks it built-in, and
// the reopen must keep that row as is, which shows no migration ran on a file already at
// kSchemaVersion.
TEST_F(UpgradeTest, CurrentFileRunsNoMigration) {
    { auto db = Db::open(path_); db->exec("INSERT INTO template(name) VALUES('mine')"); }
    {
        RawFile raw(path_);
        // Were migration 5 or 6 to run again, this row would be gone or the table rebuilt.
        raw.exec("UPDATE template SET is_builtin=1");
    }
    auto db = Db::open(path_);
    EXPECT_EQ(rowsOf(db->handle(), "SELECT name, is_builtin FROM template").at(0), "mine|1");
}

}  // namespace
