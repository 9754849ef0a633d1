// Database backups: the name from one clock reading, the folder beside the database, private
// modes, a copy that opens with the data, the same minute replacing its copy, and failures
// that leave no half file, through the data card's button and its toasts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <algorithm>
#include <fstream>

#include <sqlite3.h>

#include "app/settings/database_backup.h"
#include "settings_fixture.h"
#include "store/db.h"
#include "support/temp_dir.h"
#include "ui/toasts.h"

namespace fs = std::filesystem;

namespace {

TEST(BackupName, IsTheLocalMinuteWithTwoDigitFields) {
    EXPECT_EQ(backupFileName({2026, 3, 5, 9, 7, 59}), "plumtide-2026-03-05-09-07.db");
    EXPECT_EQ(backupFileName({2025, 12, 31, 23, 59, 0}), "plumtide-2025-12-31-23-59.db");
    EXPECT_EQ(backupFileName({2026, 1, 1, 0, 0, 0}), "plumtide-2026-01-01-00-00.db");
}

TEST(BackupFolder, LiesBesideTheDatabaseFile) {
    EXPECT_EQ(backupFolder("/home/a/plumtide/data/plumtide.db"), "/home/a/plumtide/data/backups");
    EXPECT_EQ(backupFolder("C:\\Plumtide\\data\\plumtide.db"), "C:\\Plumtide\\data/backups");
    EXPECT_EQ(backupFolder("plumtide.db"), "/backups");
}

unsigned modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The value of one setting read straight from a database file.
std::string settingIn(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value = "(unreadable)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM app_setting WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            value = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "(none)";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

class DataCard : public SettingsScreenTest {
protected:
    std::string folder() { return harness_.dataFolder() + "/backups"; }
    std::string backup(const std::string& name) { return folder() + "/" + name; }
    void backUpNow() { clickText("Back up now"); }
};

TEST_F(DataCard, ShowsTheDatabasePath) {
    EXPECT_TRUE(shows(app().stores().dbPath)) << gui().dump();
    EXPECT_TRUE(shows("Copies go to data/backups with the date in the file name"));
}

TEST_F(DataCard, TheFirstBackupMakesAPrivateFolderAndAPrivateCompleteCopy) {
    settings().set("marker", "first");
    backUpNow();
    const std::string name = "plumtide-2026-03-05-09-07.db";
    EXPECT_TRUE(ui::toasts::showing("✓ Backup: " + name, ""));
    gui().frame();
    EXPECT_TRUE(gui().shows("✓ Backup: " + name)) << gui().dump();
    EXPECT_EQ(filesIn(folder()), std::vector<std::string>{name});  // no temporary or journal file left
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(backup(name)), 0600u);
    EXPECT_EQ(settingIn(backup(name), "marker"), "first");
}

// A query's first column read from a database file opened read-only; "" when it cannot be read.
std::string readOnlyQuery(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// A copy is one file in rollback-journal mode: it opens read-only in a folder it cannot write
// to (a WAL database would need its -shm there), while the live database stays in WAL mode.
TEST_F(DataCard, TheCopyIsOneRollbackJournalFileAndTheLiveDatabaseKeepsWal) {
    settings().set("marker", "kept");
    backUpNow();
    const std::string copy = backup("plumtide-2026-03-05-09-07.db");
    char header[20] = {};
    std::ifstream(copy, std::ios::binary).read(header, sizeof header);
    EXPECT_EQ(header[18], 1);  // the file format's write and read versions: 1 rollback, 2 WAL
    EXPECT_EQ(header[19], 1);

    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(readOnlyQuery(copy, "PRAGMA journal_mode"), "delete");
    EXPECT_EQ(readOnlyQuery(copy, "SELECT value FROM app_setting WHERE key = 'marker'"), "kept");
    EXPECT_EQ(filesIn(folder()), std::vector<std::string>{"plumtide-2026-03-05-09-07.db"});
    fs::permissions(folder(), fs::perms::owner_all);

    Statement mode(*app().stores().db, "PRAGMA journal_mode");
    ASSERT_TRUE(mode.step());
    EXPECT_EQ(mode.colText(0), "wal");
}

TEST_F(DataCard, TheSameMinuteReplacesItsCopyAndTheNextMinuteAddsOne) {
    settings().set("marker", "first");
    backUpNow();
    settings().set("marker", "second");
    clock_.set("2026-03-05 09:07:58");
    backUpNow();
    EXPECT_EQ(filesIn(folder()), std::vector<std::string>{"plumtide-2026-03-05-09-07.db"});
    EXPECT_EQ(modeOf(backup("plumtide-2026-03-05-09-07.db")), 0600u);

    clock_.set("2026-03-05 23:59:59");
    backUpNow();
    EXPECT_EQ(filesIn(folder()),
              (std::vector<std::string>{"plumtide-2026-03-05-09-07.db", "plumtide-2026-03-05-23-59.db"}));
    EXPECT_EQ(settingIn(backup("plumtide-2026-03-05-09-07.db"), "marker"), "second");
}

TEST_F(DataCard, AFolderThatCannotBeMadeGivesTheRedToastWithoutTheReason) {
    { std::ofstream(folder()) << "a file where the folder should be"; }
    backUpNow();
    EXPECT_TRUE(ui::toasts::showing("Backup failed", ""));
    EXPECT_FALSE(gui().shows("cannot create"));
    EXPECT_TRUE(fs::is_regular_file(folder()));
    // The program goes on: the screen draws and a later backup works once the way is free.
    fs::remove(folder());
    backUpNow();
    EXPECT_TRUE(fs::exists(backup("plumtide-2026-03-05-09-07.db")));
}

TEST_F(DataCard, AFailedCopyLeavesTheEarlierCopyOfTheMinuteWhole) {
    settings().set("marker", "first");
    backUpNow();
    const std::string name = "plumtide-2026-03-05-09-07.db";
    // Something in the way of the temporary file: this copy cannot be written.
    fs::create_directory(backup(name) + ".part");
    settings().set("marker", "second");
    backUpNow();
    EXPECT_TRUE(ui::toasts::showing("Backup failed", ""));
    EXPECT_EQ(settingIn(backup(name), "marker"), "first");
    EXPECT_EQ(modeOf(backup(name)), 0600u);
}

TEST(WriteBackup, ALeftoverTemporaryFileIsReplacedNotReused) {
    TempDir dir;
    const std::string dbPath = dir.file("plumtide.db");
    auto db = Db::open(dbPath);
    fs::create_directory(dir.file("backups"));
    const std::string partial = dir.file("backups/plumtide-2026-03-05-09-07.db.part");
    { std::ofstream(partial) << "garbage from a crash"; }
    fs::permissions(partial, fs::perms::all);
    EXPECT_EQ(writeBackup(*db, dbPath, {2026, 3, 5, 9, 7, 0}), "plumtide-2026-03-05-09-07.db");
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_EQ(modeOf(dir.file("backups/plumtide-2026-03-05-09-07.db")), 0600u);
    EXPECT_EQ(settingIn(dir.file("backups/plumtide-2026-03-05-09-07.db"), "nothing"), "(none)");
}

}  // namespace
