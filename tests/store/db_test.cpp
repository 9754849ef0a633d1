/*
 * Checks the Db, Statement and Transaction wrappers against a temporary store. The checks cover
 * the exact text of every SqlError, how NULL and embedded-NUL values read back, how reset treats
 * bindings, and how rollback and nesting behave. Further checks cover the file modes of the
 * database, its WAL and SHM files and its backups under a loose umask, and refusal of foreign or
 * read-only files without touching their bytes. The last two groups cover an interrupt that must
 * outlive its first statement, and a capped page count that stands in for a full disk.
 */
#include "store/db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "support/temp_db.h"

namespace {

using DbTest = TempDbTest;

// Runs the action and returns the what() text of the SqlError it throws, or the marker "<no
// SqlError>" when it returns normally. Any other exception type passes through to the test.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SqlError& e) {
        return e.what();
    }
    return "<no SqlError>";
}

// Returns the file's raw bytes, so a test can compare them exactly before and after an operation.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DbTest, EveryFailureCarriesItsExactText) {
    const std::string longSql = "SELECT nothing_here FROM nowhere WHERE 1 = 1 AND 2 = 2 AND 3 = 3 AND 4 = 4";
    const std::string missingFolder = dir_.file("no/such/folder/x.db");
    const std::string notADatabase = dir_.file("text.db");
    std::ofstream(notADatabase) << std::string(4096, 'x');

    struct Case {
        const char* name;
        std::function<void()> action;
        std::string expected;
    };
    // Each case pairs an action with the full message it must produce. Short SQL is quoted whole
    // and still followed by "...": "SELEC 1" becomes "[in: SELEC 1...]". Long SQL is cut to its
    // first 60 characters before the "...".
    const Case cases[] = {
        {"exec, short sql", [&] { db().exec("SELEC 1"); }, "near \"SELEC\": syntax error [in: SELEC 1...]"},
        {"exec, long sql", [&] { db().exec(longSql); },
         "no such table: nowhere [in: " + longSql.substr(0, 60) + "...]"},
        {"open, missing folder", [&] { Db::open(missingFolder); }, "unable to open database file"},
        {"backup, missing folder", [&] { db().backupTo(missingFolder); },
         "backup: cannot create " + missingFolder},
        {"backup, destination not a database", [&] { db().backupTo(notADatabase); }, "backup: step failed"},
        {"prepare", [&] { Statement st(db(), "SELECT * FROM nope"); },
         "prepare: no such table: nope [sql: SELECT * FROM nope]"},
        {"step", [&] {
             // The first exec stores key 'k', so stepping the identical insert a second time is
             // expected to fail with the bare "step failed".
             db().exec("INSERT INTO app_setting(key, value) VALUES('k', '')");
             Statement st(db(), "INSERT INTO app_setting(key, value) VALUES('k', '')");
             st.step();
         },
         "step failed"},
        {"exec on a query that yields a row", [&] { Statement(db(), "SELECT 1").exec(); }, "exec: expected DONE"},
        {"exec on a constraint violation", [&] {
             // No person 4242 exists. The test expects exec's own "expected DONE" text here, not
             // the step failure text.
             Statement st(db(), "INSERT INTO task_series(person_id, title) VALUES(4242, 't')");
             st.exec();
         },
         "exec: expected DONE"},
        {"bind parameter 0", [&] { Statement(db(), "SELECT ?").bind(0, 1LL); },
         "bind out of range or OOM (param 0)"},
        {"bind past the last parameter", [&] { Statement(db(), "SELECT ?, ?").bind(3, std::string("x")); },
         "bind out of range or OOM (param 3)"},
        {"bindNull past the last parameter", [&] { Statement(db(), "SELECT 1").bindNull(1); },
         "bind out of range or OOM (param 1)"},
    };
    // Streaming c.name labels a mismatch with its case, because a single loop runs every case.
    for (const Case& c : cases) EXPECT_EQ(messageOf(c.action), c.expected) << c.name;
}

// NULL reads as "" through colText and as 0 through colInt. Only isNull tells it apart from a real
// '' or 0.
TEST_F(DbTest, NullColumnsReadAsEmptyAndZeroButAreTold) {
    Statement st(db(), "SELECT NULL, '', 0");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.colText(0), "");
    EXPECT_EQ(st.colInt(0), 0);
    EXPECT_TRUE(st.isNull(0));
    EXPECT_FALSE(st.isNull(1));
    EXPECT_FALSE(st.isNull(2));
    // The query yields exactly one row, so the second step reports the end with false.
    EXPECT_FALSE(st.step());
}

TEST_F(DbTest, TextWithEmbeddedNulComesBackWhole) {
    // The value is five bytes with a NUL in the middle. Casting to BLOB and getting length 5 shows
    // the NUL and everything after it were stored, not just "ab".
    const std::string value("ab\0cd", 5);
    Statement insert(db(), "INSERT INTO app_setting(key, value) VALUES('k', ?)");
    insert.bind(1, value);
    insert.exec();
    Statement read(db(), "SELECT value, length(CAST(value AS BLOB)) FROM app_setting WHERE key='k'");
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.colText(0), value);
    EXPECT_EQ(read.colInt(1), 5);
}

// Worked through: 41 + 1 = 42 before and after the first reset, because reset keeps the bound 41.
// Binding 1 after the second reset gives 1 + 1 = 2.
TEST_F(DbTest, ResetRunsTheStatementAgainWithTheOldBindings) {
    Statement st(db(), "SELECT ? + 1");
    st.bind(1, 41LL);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.colInt(0), 42);
    st.reset();
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.colInt(0), 42);
    st.reset();
    st.bind(1, 1LL);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.colInt(0), 2);
}

TEST_F(DbTest, InsertReturningGivesTheNewRowsId) {
    Statement first(db(), "INSERT INTO person(name) VALUES('A') RETURNING id");
    ASSERT_TRUE(first.step());
    const long long id = first.colInt(0);
    EXPECT_EQ(id, db().lastInsertId());
    Statement read(db(), "SELECT name FROM person WHERE id=?");
    read.bind(1, id);
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.colText(0), "A");
}

TEST_F(DbTest, TransactionRollsBackUnlessCommitted) {
    try {
        Transaction tx(db());
        db().exec("INSERT INTO person(name) VALUES('lost')");
        // Throwing unwinds the scope, and tx is destroyed uncommitted, so the 'lost' row must not
        // remain.
        throw std::runtime_error("part-way failure");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM person"), 0);
    {
        Transaction outer(db());
        db().exec("INSERT INTO person(name) VALUES('kept')");
        {
            Transaction inner(db());  // nests, and its rollback keeps the outer work
            db().exec("INSERT INTO person(name) VALUES('dropped')");
        }
        outer.commit();
    }
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM person WHERE name='kept'"), 1);
    // A total of one row proves the inner rollback removed 'dropped' while the committed outer
    // work kept 'kept'.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM person"), 1);
}

unsigned modeOf(const std::string& path) {
    struct stat info {};
    // A failed stat returns 0xFFFF. Masked modes never exceed 07777 (4095), so a missing file can
    // never compare equal to 0600.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0xFFFFu;
}

// Sets the process umask for one test and puts the old one back.
class ScopedUmask {
public:
    // umask returns the mask it replaces. The constructor keeps that mask, and the destructor sets
    // it back.
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }

private:
    mode_t previous_;
};

// The database holds the bot token: under the usual umask, SQLite alone would make the file and
// its journals readable by every local user.
TEST(DbFiles, TheDatabaseItsJournalsAndItsBackupsArePrivateWhateverTheUmask) {
    // With umask 022 a newly created file would normally get 0644. The test still expects 0600 on
    // every file.
    ScopedUmask usual(022);
    TempDir dir;
    const std::string path = dir.file("plumtide.db");
    auto db = Db::open(path);
    db->exec("INSERT INTO person(name) VALUES('Anna')");  // the write-ahead log and its index exist now
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(modeOf(path + suffix), 0600u) << suffix;
    db->backupTo(dir.file("backup.db"));
    EXPECT_EQ(modeOf(dir.file("backup.db")), 0600u);
    db.reset();

    // Files an older version left readable lose the others' access at the next open.
    const std::string older = dir.file("older.db");
    { auto made = Db::open(older); made->exec("INSERT INTO person(name) VALUES('Boris')"); }
    for (const char* suffix : {"", "-wal"}) {
        // Opening in append mode and writing nothing creates the file if the close removed it, so
        // the chmod below has a file to loosen.
        std::ofstream(older + suffix, std::ios::app).flush();
        ::chmod((older + suffix).c_str(), 0644);
    }
    ::chmod(older.c_str(), 0644);
    // The reopen alone is expected to bring both loosened files back to 0600.
    auto reopened = Db::open(older);
    for (const char* suffix : {"", "-wal"}) EXPECT_EQ(modeOf(older + suffix), 0600u) << suffix;
}

// The target already holds three rows from a separate connection. After backupTo, group_concat
// over all names must be exactly "current", so none of the old rows survive.
TEST_F(DbTest, BackupReplacesTheContentOfAnExistingFile) {
    const std::string target = dir_.file("backup.db");
    {
        auto other = Db::open(target);
        other->exec("INSERT INTO person(name) VALUES('old 1'), ('old 2'), ('old 3')");
    }
    db().exec("INSERT INTO person(name) VALUES('current')");
    db().backupTo(target);

    auto copy = Db::open(target);
    Statement st(*copy, "SELECT group_concat(name) FROM person");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.colText(0), "current");
}

TEST_F(DbTest, FileThatIsNotADatabaseIsRefusedAndLeftAsItWas) {
    const std::string path = dir_.file("notes.db");
    const std::string content = "These are my notes, not a database.\n" + std::string(2000, '.');
    std::ofstream(path, std::ios::binary) << content;

    const std::string message = messageOf([&] { Db::open(path); });
    EXPECT_NE(message.find("file is not a database"), std::string::npos) << message;
    EXPECT_NE(message.find(" [in: PRAGMA journal_mode=WAL...]"), std::string::npos) << message;
    EXPECT_EQ(readBytes(path), content);
}

TEST_F(DbTest, ReadOnlyFileThatNeedsMigratingIsRefusedUnchanged) {
    // Root ignores the owner-read-only mode, so the refusal this test relies on would not happen.
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    const std::string path = dir_.file("old.db");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        // The raw C API builds the file with a table and user_version 7 directly, bypassing
        // Db::open.
        sqlite3_exec(raw, "CREATE TABLE keepme(x); INSERT INTO keepme VALUES(1); PRAGMA user_version=7;", nullptr,
                     nullptr, nullptr);
        sqlite3_close(raw);
    }
    // Only the owner may read, so any write that opening attempts must fail.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    const std::string before = readBytes(path);
    // Any SqlError is accepted. The check that matters is that the bytes below are identical to
    // before.
    EXPECT_NE(messageOf([&] { Db::open(path); }), "<no SqlError>");
    EXPECT_EQ(readBytes(path), before);
}

}  // namespace

namespace {

// An interrupt that falls between two statements of a read still ends the read: SQLite's own
// forgets it once no statement runs, so the next one would run to its end.
TEST_F(DbTest, AnInterruptBetweenStatementsEndsTheNextOneToo) {
    // A separate reader connection on the same file carries the interrupt, so the fixture's
    // connection is unaffected.
    const std::unique_ptr<Db> reader = Db::openReader(dbPath());
    // The recursive CTE has no stop condition, so only an interrupt can end its step.
    const std::string endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n) SELECT max(i) FROM n";
    // The interrupt is raised before any statement exists. Both loop attempts must still end with
    // SQLITE_INTERRUPT, so the request has to persist past the first statement it stops.
    reader->interrupt();
    for (int attempt = 0; attempt < 2; ++attempt) {
        Statement st(*reader, endless);
        try {
            st.step();
            ADD_FAILURE() << "the endless statement ended by itself";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.code(), SQLITE_INTERRUPT);
        }
    }
}

}  // namespace

namespace {

// A store that runs out of room part-way through a transaction, as a full disk does: SQLite ends
// the whole transaction itself, and the operation's failure must reach its caller, and the log,
// as the engine's own reason, not as a rollback that found nothing to roll back.
class FullDiskTest : public TempDbTest {
protected:
    // No free page and none beyond those the file has now: the next write that needs one fails.
    void fillTheDisk() {
        // VACUUM drops free pages, so page_count afterwards counts only pages in use.
        db().exec("VACUUM");
        // Capping max_page_count at the current count leaves no room to grow. If page_count is 12,
        // the cap becomes 12, and any write needing a 13th page fails as a full disk would.
        db().exec("PRAGMA max_page_count=" + std::to_string(queryInt("PRAGMA page_count")));
    }
    // Raises the cap to 1073741823 pages, far beyond anything these tests write.
    void freeSpace() { db().exec("PRAGMA max_page_count=1073741823"); }

    // A write that needs new pages.
    void writeBigRow() {
        Statement st(db(), "INSERT INTO person(name) VALUES(?)");
        // Text of 64 × 1024 bytes cannot fit in the pages the capped file already has.
        st.bind(1, std::string(64 * 1024, 'x'));
        st.exec();
    }
};

TEST_F(FullDiskTest, TheWritesOwnFailureReachesTheCallerAndNothingElseIsLogged) {
    const struct {
        const char* name;
        bool nested;
    } cases[] = {{"a transaction", false}, {"a transaction inside another", true}};
    for (const auto& c : cases) {
        fillTheDisk();
        // Stderr is captured so the test can require that nothing at all is logged during the
        // failing transaction.
        testing::internal::CaptureStderr();
        int code = 0;
        std::string detail = "<no SqlError>";
        try {
            Transaction outer(db());
            std::optional<Transaction> inner;
            // The optional constructs the inner Transaction only for the nested case. It is
            // destroyed before outer, in reverse order of construction.
            if (c.nested) inner.emplace(db());
            db().exec("INSERT INTO person(name) VALUES('small')");
            writeBigRow();
            if (inner) inner->commit();
            outer.commit();
        } catch (const SqlError& e) {
            code = e.code();
            detail = e.detail();
        }
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, SQLITE_FULL) << c.name;
        EXPECT_EQ(detail, "database or disk is full") << c.name;
        EXPECT_EQ(logged, "") << c.name;
        // After SQLITE_FULL the engine has ended the transaction itself, so the connection must
        // report none open.
        EXPECT_FALSE(db().inTransaction()) << c.name;
        // The small 'small' row written before the failure must be gone too.
        EXPECT_EQ(queryInt("SELECT COUNT(*) FROM person"), 0) << c.name << ": nothing of it stays";

        // Once there is room again the next transaction works as usual.
        freeSpace();
        {
            Transaction tx(db());
            writeBigRow();
            tx.commit();
        }
        EXPECT_EQ(queryInt("SELECT COUNT(*) FROM person"), 1) << c.name;
        // Clearing the table gives the next case a start of 0 rows. fillTheDisk then caps the file
        // again at its new size.
        db().exec("DELETE FROM person");
    }
}

}  // namespace
