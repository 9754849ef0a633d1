// The updater program, run as the main program runs it: its exit code for every kind of command
// line, the wait for the main program, the replacement (whole, with the exec bit), the deletion
// of the download and the new start; a target that cannot be replaced keeps the old program, and
// so does a program that still runs after the wait.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/eventually.h"
#include "support/temp_dir.h"
#include "updater/update_run.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kOldProgram = "#!/bin/sh\necho old > \"$(dirname \"$0\")/ran\"\n";
// It writes its mark under another name and renames it, so the mark is there only when whole.
const std::string kNewProgram = "#!/bin/sh\necho new > ran-in-cwd.part && mv ran-in-cwd.part ran-in-cwd\n";

pid_t spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ), 0) << argv[0];
    return pid;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runUpdater(const std::vector<std::string>& args) {
    std::vector<std::string> argv{std::string(PLUMTIDE_UPDATER_PATH)};
    argv.insert(argv.end(), args.begin(), args.end());
    return exitCodeOf(spawn(argv));
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const fs::path& path, const std::string& bytes, fs::perms mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, mode);
}

// The updater's run in this process, with pauses of a test's choosing.
int runUpdaterHere(const std::vector<std::string>& args, const UpdaterTiming& timing) {
    std::vector<std::string> argv{"plumtide-updater"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return ::runUpdater(static_cast<int>(argv.size()), pointers.data(), timing);
}

bool waitForFile(const fs::path& path) {
    return testwait::eventually([&] { return fs::exists(path); });
}

// Waits, without reaping it, until the child has ended: from then on it is a zombie.
void waitUntilZombie(pid_t pid) {
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
}

class Updater : public ::testing::Test {
protected:
    Updater() {
        fs::create_directories(program.parent_path());
        fs::create_directories(download.parent_path());
        write(program, kOldProgram, fs::perms(0755));
        write(download, kNewProgram, fs::perms(0600));
    }

    // A process id that names no process any more.
    static std::string endedProcessId() {
        const pid_t pid = spawn({"/bin/true"});
        exitCodeOf(pid);
        return std::to_string(pid);
    }

    void expectUntouched() {
        EXPECT_EQ(read(program), kOldProgram);
        EXPECT_EQ(read(download), kNewProgram);
    }

    TempDir dir;
    fs::path program = dir.path() / "app" / "plumtide";
    fs::path download = dir.path() / "app" / "data" / "updates" / "plumtide-1.2.0";
};

TEST_F(Updater, AnUnusableCommandLineEndsWithTwoAndTouchesNothing) {
    std::string longPath(260, 'p');  // 260 bytes: no room for the terminating zero
    longPath[0] = '/';
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"no arguments", {}},
        {"three", {"1", download.string()}},
        {"process id 0", {"0", download.string(), program.string()}},
        {"no digits", {"abc", download.string(), program.string()}},
        {"source too long", {"1", longPath, program.string()}},
        {"target too long", {"1", download.string(), longPath}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runUpdater(c.args), 2) << c.name;
        expectUntouched();
    }
}

TEST_F(Updater, AfterTheProgramEndedItIsReplacedWholeTheDownloadGoesAndTheNewOneStarts) {
    EXPECT_EQ(runUpdater({endedProcessId(), download.string(), program.string(), "ignored"}), 0);
    EXPECT_EQ(read(program), kNewProgram);
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_FALSE(fs::exists(download));
    // Started in its own folder.
    ASSERT_TRUE(waitForFile(program.parent_path() / "ran-in-cwd"));
    EXPECT_EQ(read(program.parent_path() / "ran-in-cwd"), "new\n");
    for (const auto& entry : fs::directory_iterator(program.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".update-"), std::string::npos) << entry.path();
}

TEST_F(Updater, WaitsForTheRunningProgramToEnd) {
    const pid_t running = spawn({"/bin/sleep", "1000"});  // ends only when the test ends it
    const pid_t updater = spawn({PLUMTIDE_UPDATER_PATH, std::to_string(running), download.string(), program.string()});
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(read(program), kOldProgram);  // still waiting
    int status = 0;
    EXPECT_EQ(::waitpid(updater, &status, WNOHANG), 0);  // and still running
    ::kill(running, SIGTERM);
    exitCodeOf(running);  // the program ends (and is reaped)
    EXPECT_EQ(exitCodeOf(updater), 0);
    EXPECT_EQ(read(program), kNewProgram);
}

// On this system a running program's file can be replaced: the new program would start beside
// the old one. After the wait, every attempt looks again and fails while the program runs.
TEST_F(Updater, AProgramStillRunningAfterTheWaitAndEveryAttemptIsLeftAlone) {
    const pid_t running = spawn({"/bin/sleep", "1000"});  // ends only when the test ends it
    const UpdaterTiming brief{1, 50, 1ms};
    EXPECT_EQ(runUpdaterHere({std::to_string(running), download.string(), program.string()}, brief), 3);
    expectUntouched();
    ::kill(running, SIGTERM);
    exitCodeOf(running);
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(exitCodeOf(spawn({program.string()})), 0);  // the old program still runs
    EXPECT_EQ(read(program.parent_path() / "ran"), "old\n");
}

TEST_F(Updater, AProgramThatEndsAfterTheWaitIsReplacedByALaterAttempt) {
    const pid_t running = spawn({"/bin/sleep", "1000"});
    // No wait at all, then an attempt that waits as long as it takes for the program to end.
    const UpdaterTiming noWait{0, 2, std::chrono::hours(1)};
    int exitCode = -1;
    std::thread updater([&] {
        exitCode = runUpdaterHere({std::to_string(running), download.string(), program.string()}, noWait);
    });
    ::kill(running, SIGTERM);
    exitCodeOf(running);
    updater.join();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(read(program), kNewProgram);
    EXPECT_FALSE(fs::exists(download));
}

// The zombie is reaped only after the updater has ended, so the updater saw it unreaped all along.
// Were it taken for a running program, the updater would wait out its whole 30 seconds: it must
// end far sooner (the bound is half that wait, not a figure of the machine's speed).
TEST_F(Updater, AZombieCountsAsEnded) {
    const pid_t zombie = spawn({"/bin/true"});
    waitUntilZombie(zombie);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runUpdater({std::to_string(zombie), download.string(), program.string()}), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    exitCodeOf(zombie);
    EXPECT_EQ(read(program), kNewProgram);
}

// The folder of the program is read-only for the user the updater runs as (as root, the updater
// runs as nobody, for whom the permissions bind): fifty attempts fail, the old program stays
// whole and runnable, and the download stays.
TEST_F(Updater, ATargetThatCannotBeReplacedKeepsTheOldProgramRunnable) {
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(download.parent_path().parent_path().parent_path(), fs::perms(0555));
    fs::permissions(download.parent_path().parent_path(), fs::perms(0755));
    fs::permissions(download.parent_path(), fs::perms(0755));
    fs::permissions(download, fs::perms(0644));
    std::vector<std::string> args = {PLUMTIDE_UPDATER_PATH, endedProcessId(), download.string(), program.string()};
    if (::geteuid() == 0)
        args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    EXPECT_EQ(exitCodeOf(spawn(args)), 3);
    fs::permissions(program.parent_path(), fs::perms(0755));
    expectUntouched();
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(exitCodeOf(spawn({program.string()})), 0);
    EXPECT_EQ(read(program.parent_path() / "ran"), "old\n");
}

}  // namespace
