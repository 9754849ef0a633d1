// One program per database file: a copy started on the folder of a running one, or on a folder
// that reaches the same file through a symbolic link, says so on its fatal screen and opens
// neither the store nor any thread; so does a copy that cannot take the lock at all. The lock
// goes with the process that held it, however that process ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "harness/app_harness.h"
#include "platform/file_lock.h"
#include "store/db.h"
#include "store/settings_repository.h"
#include "support/scoped_lang.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A copy of the program (an App without a window) in a process of its own on a program folder.
class Copy {
public:
    explicit Copy(const std::string& programFolder) {
        int in[2], out[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string program = PLUMTIDE_APP_COPY_CHILD;
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(programFolder.c_str()), nullptr};
        EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Copy() {
        if (pid_ > 0) kill();
        ::close(output_);
    }

    // What the copy reports once its App is built: "running" or its fatal text.
    std::string firstLine() {
        std::string line;
        char c = 0;
        while (::read(output_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    // Closes the window (its standard input); the copy's exit code.
    int close() {
        ::close(input_);
        return reap();
    }

    // Ends the copy as a crash would.
    void kill() {
        ::kill(pid_, SIGKILL);
        ::close(input_);
        reap();
    }

private:
    int reap() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = 0;
    int input_ = -1;
    int output_ = -1;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string alreadyRunning(const std::string& programFolder, Lang lang) {
    return trfL(txt::AlreadyRunning, lang, programFolder + "/data");
}

TEST(OneCopy, ASecondProcessOnTheSameDataFolderStartsNothingUntilTheFirstHasEnded) {
    TempDir dir, other;
    const std::string folder = dir.path().string();
    Copy first(folder);
    ASSERT_EQ(first.firstLine(), "running");

    Copy second(folder);
    EXPECT_EQ(second.firstLine(), alreadyRunning(folder, Lang::Ru));  // the running copy's language
    EXPECT_EQ(second.close(), 0);
    Copy elsewhere(other.path().string());  // another data folder is another program
    EXPECT_EQ(elsewhere.firstLine(), "running");

    // A crash leaves no stale lock: the kernel releases it with the process.
    first.kill();
    Copy afterCrash(folder);
    EXPECT_EQ(afterCrash.firstLine(), "running");
    // And a normal end releases it as well.
    EXPECT_EQ(afterCrash.close(), 0);
    Copy afterEnd(folder);
    EXPECT_EQ(afterEnd.firstLine(), "running");
}

// Another program holds the data folder (a lock on it taken here): the store is neither opened
// nor moved to its new name.
TEST(OneCopy, TheSecondCopyLeavesTheStoreAloneAndStartsNoThread) {
    std::unique_ptr<platform::FileLock> running;
    AppHarness h([&](const std::string& programFolder) {
        fs::create_directories(programFolder + "/data");
        std::ofstream(programFolder + "/data/vesko.db") << "an older store";
        running = std::make_unique<platform::FileLock>(programFolder + "/data/plumtide.lock");
        ASSERT_EQ(running->state(), platform::FileLock::State::held);
    });
    const App& app = h.app();
    EXPECT_EQ(app.fatalError(), alreadyRunning(h.folder(), Lang::Ru));  // no store: the default language
    EXPECT_EQ(app.stores().db, nullptr);
    EXPECT_EQ(app.scheduler(), nullptr);
    EXPECT_EQ(app.bot(), nullptr);
    EXPECT_EQ(app.updates(), nullptr);
    EXPECT_FALSE(fs::exists(h.dataFolder() + "/plumtide.db"));
    EXPECT_TRUE(fs::exists(h.dataFolder() + "/vesko.db"));
}

// The fatal screen says it in the language of the running copy's window, read from its store
// without changing a byte of it.
TEST(OneCopy, TheSecondCopySaysSoInTheWindowsLanguage) {
    for (Lang lang : {Lang::Ru, Lang::En}) {
        SCOPED_TRACE(langCode(lang));
        ScopedLang scoped(lang == Lang::Ru ? Lang::En : Lang::Ru);  // the copy starts in the other one
        std::unique_ptr<platform::FileLock> running;
        std::string storeBefore;
        AppHarness h([&](const std::string& programFolder) {
            fs::create_directories(programFolder + "/data");
            const std::string dbPath = programFolder + "/data/plumtide.db";
            {
                auto db = Db::open(dbPath);
                SettingsRepository(*db).set("language", langCode(lang));
            }
            storeBefore = readFile(dbPath);
            running = std::make_unique<platform::FileLock>(programFolder + "/data/plumtide.lock");
        });
        EXPECT_EQ(h.app().fatalError(), alreadyRunning(h.folder(), lang));
        EXPECT_EQ(h.app().stores().db, nullptr);
        EXPECT_EQ(readFile(h.dataFolder() + "/plumtide.db"), storeBefore);

        h.gui().frames(2);
        ASSERT_EQ(h.gui().texts().size(), 1u) << h.gui().dump();
        EXPECT_EQ(h.gui().texts()[0].text, "Fatal: " + alreadyRunning(h.folder(), lang));
        EXPECT_EQ(h.gui().texts()[0].window, "##fatal");
    }
}

// Two program folders on one database file, one of them through a symbolic link to the other's
// data folder or to its database file: whichever starts second says the program already runs,
// and the linked folder starts once the first copy has ended.
TEST(OneCopy, ALinkToTheDataFolderOrTheDatabaseFileLeadsToTheSameGuard) {
    enum class Link { dataFolder, databaseFile };
    for (Link link : {Link::dataFolder, Link::databaseFile}) {
        for (bool linkedFirst : {false, true}) {
            SCOPED_TRACE(std::string(link == Link::dataFolder ? "a linked data folder" : "a linked database file") +
                         (linkedFirst ? ", the linked copy first" : ", the linked copy second"));
            TempDir realDir, linkedDir;
            const std::string real = realDir.path().string(), linked = linkedDir.path().string();
            fs::create_directory(real + "/data");
            if (link == Link::dataFolder) {
                fs::create_directory_symlink(real + "/data", linked + "/data");
            } else {
                fs::create_directory(linked + "/data");
                fs::create_symlink(real + "/data/plumtide.db", linked + "/data/plumtide.db");  // made by the first
            }
            const std::string first = linkedFirst ? linked : real, second = linkedFirst ? real : linked;
            auto running = std::make_unique<Copy>(first);
            ASSERT_EQ(running->firstLine(), "running");
            Copy other(second);
            EXPECT_EQ(other.firstLine(), alreadyRunning(second, Lang::Ru));
            EXPECT_EQ(other.close(), 0);

            EXPECT_EQ(running->close(), 0);
            running.reset();
            Copy afterEnd(second);
            EXPECT_EQ(afterEnd.firstLine(), "running");
            EXPECT_EQ(afterEnd.close(), 0);
        }
    }
}

// A lock file that cannot be taken for another reason than a running copy: the program says so
// with the system's reason, and opens neither the store nor any thread.
struct UnusableLock {
    const char* name;
    int error;          // what the system answers
    bool rootBypasses;  // the superuser is let through: the case means nothing then
    std::function<void(const fs::path& lock, const fs::path& programFolder)> place;
};

void PrintTo(const UnusableLock& unusable, std::ostream* out) { *out << unusable.name; }

class OneCopyUnusableLock : public ::testing::TestWithParam<UnusableLock> {};

TEST_P(OneCopyUnusableLock, TheProgramSaysWhyAndStartsNothing) {
    const UnusableLock& unusable = GetParam();
    if (unusable.rootBypasses && ::geteuid() == 0) GTEST_SKIP() << "the superuser is never refused here";
    ScopedLang lang(Lang::En);
    std::string lockPath;
    AppHarness h([&](const std::string& programFolder) {
        fs::create_directories(programFolder + "/data");
        lockPath = (fs::canonical(programFolder + "/data") / "plumtide.lock").string();
        unusable.place(lockPath, programFolder);
    });
    const App& app = h.app();
    const std::string expected = trfL(txt::DataFolderLockFailed, Lang::En, lockPath, std::strerror(unusable.error));
    EXPECT_EQ(app.fatalError(), expected);
    EXPECT_EQ(app.stores().db, nullptr);
    EXPECT_EQ(app.materializer(), nullptr);
    EXPECT_EQ(app.materializeWorker(), nullptr);
    EXPECT_EQ(app.scheduler(), nullptr);
    EXPECT_EQ(app.bot(), nullptr);
    EXPECT_EQ(app.updates(), nullptr);
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(h.dataFolder() + "/plumtide.db")));

    h.gui().frames(2);
    ASSERT_FALSE(h.gui().texts().empty()) << h.gui().dump();
    EXPECT_EQ(h.gui().texts()[0].text, "Fatal: " + expected);
    EXPECT_EQ(h.gui().texts()[0].window, "##fatal");
}

INSTANTIATE_TEST_SUITE_P(
    OneCopy, OneCopyUnusableLock,
    ::testing::Values(
        UnusableLock{"AFolder", EISDIR, false,
                     [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
        UnusableLock{"ASymbolicLink", ELOOP, false,
                     [](const fs::path& lock, const fs::path& programFolder) {
                         std::ofstream(programFolder / "elsewhere") << "";
                         fs::create_symlink(programFolder / "elsewhere", lock);
                     }},
        UnusableLock{"ADatabaseLinkInACircle", ELOOP, false,  // no file to put the lock beside
                     [](const fs::path& lock, const fs::path&) {
                         fs::create_symlink("plumtide.db", lock.parent_path() / "plumtide.db");
                     }},
        UnusableLock{"AFileNotWritable", EACCES, true,
                     [](const fs::path& lock, const fs::path&) {
                         std::ofstream(lock) << "";
                         fs::permissions(lock, fs::perms::owner_read);
                     }}),
    [](const ::testing::TestParamInfo<UnusableLock>& info) { return std::string(info.param.name); });

}  // namespace
