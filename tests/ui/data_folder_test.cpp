// Where the program keeps its data: the private data folder, the move of an older database
// with its journals, the label the status bar shows, and the screen a start-up word opens.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/data_folder.h"
#include "app/ui_state.h"
#include "store/db.h"
#include "store/person_repository.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Writes in binary mode so no line endings are translated; the temporary stream is closed at the
// end of the statement, so the file is complete before the next line reads it.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A missing file reads as an empty string, so a comparison against expected text fails instead of
// throwing.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// prepareDatabasePath takes the folder above "data", creates "data" if needed and returns the
// database path inside it.
TEST(DataFolder, IsCreatedForThisUserOnlyBesideTheProgram) {
    TempDir dir;
    const std::string dbPath = prepareDatabasePath(dir.path().string());
    EXPECT_EQ(dbPath, dir.path().string() + "/data/plumtide.db");
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / "data").c_str(), &info), 0);
    // The mask drops the file-type bits, so only the permission bits are compared.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(prepareDatabasePath(dir.path().string()), dbPath);  // an existing folder is fine
}

// lstat reports a link's own mode rather than its target's. The 07777 mask keeps the setuid,
// setgid and sticky bits, so a stray one fails the comparison. 0xFFFF can equal no masked mode, so
// a missing path always fails.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0xFFFFu;
}

// Folders made or copied by an older version, readable by everyone, become private at start.
TEST(DataFolder, ExistingFoldersAndTheirFilesBecomePrivateAtEveryStart) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    for (const fs::path& folder : {data, data / "backups", data / "updates"}) {
        fs::create_directory(folder);
        ::chmod(folder.c_str(), 0755);
    }
    // The expected modes after start: the updater keeps its execute bit as 0700, and every other
    // file becomes 0600. Before the start they are loosened to 0755 or 0644 to match.
    const std::vector<std::pair<fs::path, unsigned>> files = {
        {data / "plumtide.db", 0600},          {data / "plumtide.db-wal", 0600},
        {data / "backups" / "2024-03-01.db", 0600}, {data / "updates" / "plumtide-updater", 0700},
    };
    for (const auto& [file, mode] : files) {
        writeFile(file, "x");
        ::chmod(file.c_str(), mode == 0700 ? 0755 : 0644);
    }
    const fs::path elsewhere = dir.path() / "shared.txt";
    writeFile(elsewhere, "not ours to narrow");
    ::chmod(elsewhere.c_str(), 0644);
    // A link inside the data folder that points outside it; its target must keep 0644.
    fs::create_symlink(elsewhere, data / "backups" / "link");

    prepareDatabasePath(dir.path().string());
    for (const fs::path& folder : {data, data / "backups", data / "updates"}) EXPECT_EQ(modeOf(folder), 0700u) << folder;
    for (const auto& [file, mode] : files) EXPECT_EQ(modeOf(file), mode) << file;
    EXPECT_EQ(modeOf(elsewhere), 0644u) << "a link is never followed";
    EXPECT_FALSE(fs::exists(data / "nothing"));
}

// The legacy file and its companions, each with a text that names it.
class LegacyMove : public ::testing::Test {
protected:
    // dir must be declared before data, because data is initialised from dir's path.
    // moveLegacyDatabase is given the data folder itself, unlike prepareDatabasePath.
    TempDir dir;
    fs::path data = dir.path();
    fs::path at(const std::string& name) const { return data / name; }
    // Each file's text names the file it was written as, so a read after the move shows which file
    // ended up where.
    void place(const std::vector<std::string>& names) {
        for (const auto& name : names) writeFile(at(name), "was " + name);
    }
};

TEST_F(LegacyMove, TheOlderDatabaseMovesWithItsJournals) {
    place({"vesko.db", "vesko.db-wal", "vesko.db-shm"});
    moveLegacyDatabase(data.string());
    EXPECT_EQ(readFile(at("plumtide.db")), "was vesko.db");
    EXPECT_EQ(readFile(at("plumtide.db-wal")), "was vesko.db-wal");
    EXPECT_EQ(readFile(at("plumtide.db-shm")), "was vesko.db-shm");
    EXPECT_FALSE(fs::exists(at("vesko.db")));
    EXPECT_FALSE(fs::exists(at("vesko.db-wal")));
    EXPECT_FALSE(fs::exists(at("vesko.db-shm")));
}

// When plumtide.db already exists, no move happens at all, so no new journal appears either.
TEST_F(LegacyMove, AnExistingDatabaseWinsAndTheOlderFilesStayUntouched) {
    place({"plumtide.db", "vesko.db", "vesko.db-wal"});
    moveLegacyDatabase(data.string());
    EXPECT_EQ(readFile(at("plumtide.db")), "was plumtide.db");
    EXPECT_EQ(readFile(at("vesko.db")), "was vesko.db");
    EXPECT_EQ(readFile(at("vesko.db-wal")), "was vesko.db-wal");
    EXPECT_FALSE(fs::exists(at("plumtide.db-wal")));
}

TEST_F(LegacyMove, NothingToMoveLeavesTheFolderAsItWas) {
    place({"vesko.db-wal"});  // a journal without its database is not a database
    moveLegacyDatabase(data.string());
    EXPECT_FALSE(fs::exists(at("plumtide.db")));
    EXPECT_FALSE(fs::exists(at("plumtide.db-wal")));
    EXPECT_TRUE(fs::exists(at("vesko.db-wal")));
}

// The old database still moves even though a new-named journal is already present, and that
// journal is left as it was.
TEST_F(LegacyMove, AMoveCutShortAfterTheJournalsIsFinishedNextTime) {
    place({"vesko.db", "plumtide.db-wal"});  // the journal went, then the program stopped
    moveLegacyDatabase(data.string());
    EXPECT_EQ(readFile(at("plumtide.db")), "was vesko.db");
    EXPECT_EQ(readFile(at("plumtide.db-wal")), "was plumtide.db-wal");
}

// The rows a crash left in the write-ahead log only (never checkpointed into the file) are
// there after the move.
TEST(LegacyMoveWithSqlite, RowsCommittedOnlyToTheLogSurviveTheMove) {
    // The live connection stays on the source folder; the target receives copies, as a crash would
    // leave them.
    TempDir source;
    TempDir target;
    const fs::path data = target.path() / "data";
    fs::create_directory(data);
    {
        auto db = Db::open((source.path() / "vesko.db").string());
        // With automatic checkpoints off, SQLite keeps the committed rows in the -wal file and
        // never writes them back into the main file.
        db->exec("PRAGMA wal_autocheckpoint=0");
        PersonRepository persons(*db);
        persons.create("Аня");
        persons.create("Борис");
        // A copy taken while the connection is open: the database as a crash leaves it.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::copy_file(source.path() / (std::string("vesko.db") + suffix), data / (std::string("vesko.db") + suffix));
        }
    }
    // A non-empty log confirms that the rows live there and not only in vesko.db.
    ASSERT_GT(fs::file_size(data / "vesko.db-wal"), 0u);

    // The test expects the preparation to carry out the legacy move, so the copied files are
    // opened under the new name.
    const std::string dbPath = prepareDatabasePath(target.path().string());
    auto db = Db::open(dbPath);
    const auto people = PersonRepository(*db).all();
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].name, "Аня");
    EXPECT_EQ(people[1].name, "Борис");
}

// The label is the tail from the last whole "data" folder. "/home/a/data/apps/data/plumtide.db"
// gives "data/plumtide.db". "metadata" is not a whole "data" folder, so that path stays whole.
TEST(DatabaseLabel, IsTheTailFromTheLastDataFolder) {
    EXPECT_EQ(databaseLabel("/opt/plumtide/data/plumtide.db"), "data/plumtide.db");
    EXPECT_EQ(databaseLabel("/home/a/data/apps/data/plumtide.db"), "data/plumtide.db");
    EXPECT_EQ(databaseLabel("/tmp/metadata/plumtide.db"), "/tmp/metadata/plumtide.db");
    EXPECT_EQ(databaseLabel("plumtide.db"), "plumtide.db");
}

// Matching is exact and case-sensitive with no trimming. A null, empty, unknown or differently
// spelled word falls back to the day screen, and so does "profiles".
TEST(ScreenWord, OnlyTheExactWordsOpenTheirScreens) {
    const struct {
        const char* word;
        std::int32_t screen;
    } cases[] = {
        {nullptr, kScreenDay},       {"", kScreenDay},          {"day", kScreenDay},
        {"week", kScreenWeek},       {"Week", kScreenDay},      {" week", kScreenDay},
        {"week ", kScreenDay},       {"month", kScreenMonth},   {"templates", kScreenTemplates},
        {"finance", kScreenFinance}, {"time", kScreenTime},     {"people", kScreenPeople},
        {"profiles", kScreenDay},    {"settings", kScreenSettings},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE is given "(unset)" for the null word, so each case still carries a label.
        SCOPED_TRACE(c.word ? c.word : "(unset)");
        EXPECT_EQ(screenFromWord(c.word), c.screen);
    }
}

}  // namespace
