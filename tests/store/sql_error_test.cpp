// What a store failure tells its caller besides its fixed text: SQLite's extended result code, by
// which callers tell failures apart, and the engine's own message.
#include "store/db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "store/settings_repository.h"
#include "support/temp_db.h"

namespace {

using SqlErrorTest = TempDbTest;

std::optional<SqlError> errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SqlError& e) {
        return e;
    }
    return std::nullopt;
}

TEST_F(SqlErrorTest, CarriesTheExtendedCodeAndTheEnginesMessageBesideItsText) {
    db().exec("INSERT INTO template(name) VALUES('Morning')");
    const std::string missingFolder = dir_.file("no/such/folder/x.db");
    struct Case {
        const char* name;
        std::function<void()> action;
        int code;
        std::string what;
        std::string detail;
    };
    const Case cases[] = {
        {"duplicate unique name", [&] { Statement(db(), "INSERT INTO template(name) VALUES('Morning')").exec(); },
         SQLITE_CONSTRAINT_UNIQUE, "exec: expected DONE", "UNIQUE constraint failed: template.name"},
        {"duplicate unique name by step",
         [&] { Statement(db(), "INSERT INTO template(name) VALUES('Morning') RETURNING id").step(); },
         SQLITE_CONSTRAINT_UNIQUE, "step failed", "UNIQUE constraint failed: template.name"},
        {"foreign key naming no row",
         [&] { Statement(db(), "INSERT INTO task_series(person_id, title) VALUES(4242, 't')").exec(); },
         SQLITE_CONSTRAINT_FOREIGNKEY, "exec: expected DONE", "FOREIGN KEY constraint failed"},
        {"syntax error, prepared", [&] { Statement(db(), "SELEC 1"); }, SQLITE_ERROR,
         "prepare: near \"SELEC\": syntax error [sql: SELEC 1]", "near \"SELEC\": syntax error"},
        {"syntax error, script", [&] { db().exec("SELEC 1"); }, SQLITE_ERROR,
         "near \"SELEC\": syntax error [in: SELEC 1...]", "near \"SELEC\": syntax error"},
        {"bind past the last parameter", [&] { Statement(db(), "SELECT ?").bind(2, 1LL); }, SQLITE_RANGE,
         "bind out of range or OOM (param 2)", "column index out of range"},
        {"exec on a query that yields a row", [&] { Statement(db(), "SELECT 1").exec(); }, SQLITE_ROW,
         "exec: expected DONE", ""},
        {"open, missing folder", [&] { Db::open(missingFolder); }, SQLITE_CANTOPEN,
         "unable to open database file", "unable to open database file"},
        {"the store's own failure", [&] { throw SqlError("exec: expected the new row id"); }, SQLITE_ERROR,
         "exec: expected the new row id", ""},
    };
    for (const Case& c : cases) {
        const std::optional<SqlError> error = errorOf(c.action);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code(), c.code) << c.name;
        EXPECT_EQ(error->what(), c.what) << c.name;
        EXPECT_EQ(error->detail(), c.detail) << c.name;
    }
    // The connection stays usable after each of them.
    EXPECT_EQ(queryInt("SELECT count(*) FROM template WHERE name='Morning'"), 1);
}

// A database file this process may read but not write (opened read-only, since a test may run
// as root, whom file modes do not stop): the first write is refused with the engine's reason.
TEST_F(SqlErrorTest, AWriteToAReadOnlyFileTellsTheEnginesReason) {
    SettingsRepository(db()).set("language", "en");
    db_.reset();
    const std::unique_ptr<Db> readOnly = Db::open("file:" + dbPath() + "?mode=ro");
    SettingsRepository settings(*readOnly);
    EXPECT_EQ(settings.get("language", ""), "en");  // reading still works

    const std::optional<SqlError> refused = errorOf([&] { settings.set("language", "ru"); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), SQLITE_READONLY);
    EXPECT_STREQ(refused->what(), "exec: expected DONE");
    EXPECT_EQ(refused->detail(), "attempt to write a readonly database");
    EXPECT_EQ(settings.get("language", ""), "en");
}

}  // namespace
