// The update client against a local update site on 127.0.0.1: the daily check and its stored
// result, one worker at a time, the download with its progress, checks and retries, its bound
// against an endless or oversized answer, and closing the program while a request runs.
#include "services/update_client.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <httplib.h>

#include <chrono>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/file_write.h"
#include "platform/net_sha256.h"
#include "services/program_header.h"
#include "services/update_download.h"
#include "store/settings_repository.h"
#include "support/eventually.h"
#include "support/fake_bot_api.h"
#include "support/program_files.h"
#include "support/temp_db.h"
#include "support/test_clock.h"

namespace {

using namespace std::chrono_literals;

// A whole program file for this machine of that length.
std::string programOf(size_t length) {
    return testprog::smallProgram(length);
}

const std::string kBuild = programOf(4096);

// The same file for another machine (e_machine, at byte 18, names another architecture).
std::string forAnotherMachine(std::string program) {
    program[18] = char(program[18] == 0x28 ? 0x3E : 0x28);  // ARM, or x86-64 on ARM
    program[19] = 0;
    return program;
}

// An update site whose file never ends: it streams without end, or stops after a megabyte and
// holds the answer open until the site closes, or announces 2 GiB and never sends them. It
// counts what it has sent.
class EndlessSite {
public:
    EndlessSite() {
        server_.Get("/updates.json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"latest_free":{"ver":"1.2.0","url":")" + baseUrl() + path_ + R"("}})",
                            "application/json");
        });
        server_.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                if (holdAfterMegabyte_ && sent_ >= 1024 * 1024) return holdOpen();
                const std::string& piece = sent_ == 0 ? head_ : filler_;
                if (!sink.write(piece.data(), piece.size())) return false;
                sent_ += piece.size();
                return true;
            });
        });
        server_.Get("/announced", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(size_t(2) << 30, "application/octet-stream",
                                     [this](size_t, size_t, httplib::DataSink& sink) {
                                         if (!sink.write(filler_.data(), filler_.size())) return false;
                                         sent_ += filler_.size();
                                         return true;
                                     });
        });
        // A client starved of the processor for a few seconds (a loaded machine) must not end
        // the answer: only the test's own close may, so the site waits as long as the hang guard.
        server_.set_write_timeout(std::chrono::minutes(10));
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~EndlessSite() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        closed_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // "/endless" or "/announced": the file the manifest offers.
    void offer(const std::string& path) { path_ = path; }
    void holdAfterMegabyte() { holdAfterMegabyte_ = true; }
    std::uint64_t sent() const { return sent_.load(); }
    // True while an answer is held open.
    bool holding() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return holding_;
    }

private:
    bool holdOpen() {
        std::unique_lock<std::mutex> lock(mutex_);
        holding_ = true;
        closed_.wait(lock, [this] { return closing_; });
        holding_ = false;
        return false;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::string path_ = "/endless";
    std::atomic<bool> holdAfterMegabyte_{false};
    mutable std::mutex mutex_;
    std::condition_variable closed_;
    bool holding_ = false;  // under mutex_
    bool closing_ = false;  // under mutex_
    const std::string head_ = programOf(64 * 1024);
    const std::string filler_ = std::string(64 * 1024, 'b');
    std::atomic<std::uint64_t> sent_{0};
};

// An update site whose manifest names neither size nor digest, and whose file's announced length
// (Content-Length) may differ from the bytes it sends: all of them go out at once, and a body
// shorter than announced ends with the connection.
class LengthSite {
public:
    LengthSite() {
        server_.Get("/updates.json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"latest_free":{"ver":"1.2.0","url":")" + baseUrl() + R"(/plumtide-new"}})",
                            "application/json");
        });
        server_.Get("/plumtide-new", [this](const httplib::Request&, httplib::Response& res) {
            std::string body;
            size_t announced = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                body = body_;
                announced = announced_;
            }
            res.set_content_provider(announced, "application/octet-stream",
                                     [body, announced](size_t offset, size_t, httplib::DataSink& sink) {
                                         return offset == 0 && sink.write(body.data(), body.size()) &&
                                                body.size() >= announced;
                                     });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LengthSite() {
        server_.stop();
        thread_.join();
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void serve(std::string body, size_t announced) {
        std::lock_guard<std::mutex> lock(mutex_);
        body_ = std::move(body);
        announced_ = announced;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::string body_;       // under mutex_
    size_t announced_ = 0;  // under mutex_
};

// The largest resident size this process has had, in bytes.
std::uint64_t peakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return std::uint64_t(usage.ru_maxrss) * 1024;
}

// Waits for a worker's result; the worker runs on its own thread.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds guard = testwait::kHangGuard) {
    return testwait::eventually(done, guard);
}

// The request's own silence limits; a close that returns in a third of one was the cancel.
constexpr auto kCheckSilenceLimit = 15s;
constexpr auto kDownloadSilenceLimit = 120s;

class UpdateClientTest : public TempDbTest {
protected:
    std::string manifest(const std::string& version, const std::string& extra = "") {
        return R"({"latest_free":{"ver":")" + version + R"(","notes":"Fixes","url":")" + site.baseUrl() +
               R"(/plumtide-new")" + extra + "}}";
    }

    // A client that has run the day's check to its end.
    std::unique_ptr<upd::UpdateClient> checkedClient() {
        auto client = std::make_unique<upd::UpdateClient>(settings, dir_.path().string());
        client->maybeCheck();
        EXPECT_TRUE(waitFor([&] { return client->info().checked; }));
        return client;
    }

    // Starts the download and waits for its end.
    void download(upd::UpdateClient& client) {
        client.startDownload();
        EXPECT_TRUE(waitFor([&] { return !client.info().downloading; }));
    }

    size_t manifestRequests() const {
        size_t count = 0;
        for (const auto& request : site.requests()) count += request.path == "/updates.json";
        return count;
    }

    std::string updatesFolder() const { return dir_.file("data/updates"); }

    TestClock clock{"2025-03-05 10:00:00"};
    FakeBotApi site;
    ScopedEnv siteUrl{"PLUMTIDE_SITE_URL", site.baseUrl()};
    SettingsRepository settings{db()};
};

TEST(UpdateSite, TheSettingOrTheAddressThatNeverResolves) {
    {
        ScopedEnv empty("PLUMTIDE_SITE_URL", "");
        EXPECT_EQ(upd::siteUrl(), "https://updates.plumtide.invalid");
    }
    ScopedEnv set("PLUMTIDE_SITE_URL", "http://127.0.0.1:8080");
    EXPECT_EQ(upd::siteUrl(), "http://127.0.0.1:8080");
}

TEST_F(UpdateClientTest, ANewerVersionIsOfferedAndStoredForTheDay) {
    site.setDefaultReply("/updates.json", FakeReply::raw(200, manifest("1.2.0")));
    auto client = checkedClient();
    const upd::UpdateInfo info = client->info();
    EXPECT_TRUE(info.available);
    EXPECT_FALSE(info.checkFailed);
    EXPECT_EQ(info.version, "1.2.0");
    EXPECT_EQ(info.notes, "Fixes");
    EXPECT_EQ(settings.get("update_last_check", ""), "2025-03-05");
    EXPECT_EQ(settings.get("update_avail_ver", ""), "1.2.0");
    EXPECT_EQ(settings.get("update_avail_url", ""), site.baseUrl() + "/plumtide-new");
    EXPECT_EQ(settings.get("update_avail_chan", ""), "free");
    for (int frame = 0; frame < 5; ++frame) client->maybeCheck();  // checked: nothing more
    EXPECT_EQ(manifestRequests(), 1u);

    // The same day, the next start takes the stored offer without asking the site.
    client.reset();
    upd::UpdateClient again(settings, dir_.path().string());
    again.maybeCheck();
    EXPECT_TRUE(again.info().checked);
    EXPECT_TRUE(again.info().available);
    EXPECT_EQ(again.info().version, "1.2.0");
    EXPECT_EQ(manifestRequests(), 1u);

    // The next day asks again.
    clock.advanceDays(1);
    upd::UpdateClient nextDay(settings, dir_.path().string());
    nextDay.maybeCheck();
    EXPECT_TRUE(waitFor([&] { return nextDay.info().checked; }));
    EXPECT_EQ(manifestRequests(), 2u);
}

TEST_F(UpdateClientTest, StoredResultsOfTheDayByChannel) {
    const struct {
        const char* channel;
        const char* version;
        bool available;
    } cases[] = {{"free", "1.2.0", true}, {"free", "1.0.0", false}, {"", "1.2.0", false},
                 {"paid", "1.2.0", false}, {"free", "../../x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << " " << c.version);
        settings.set("update_last_check", "2025-03-05");
        settings.set("update_avail_chan", c.channel);
        settings.set("update_avail_ver", c.version);
        upd::UpdateClient client(settings, dir_.path().string());
        client.maybeCheck();
        EXPECT_TRUE(client.info().checked);
        EXPECT_EQ(client.info().available, c.available);
    }
    EXPECT_EQ(manifestRequests(), 0u);
}

TEST_F(UpdateClientTest, NoUpdateIsStoredAndAFailedCheckStoresNothing) {
    site.setDefaultReply("/updates.json", FakeReply::raw(200, R"({"latest_free":{"ver":"1.0.0"}})"));
    auto none = checkedClient();
    EXPECT_FALSE(none->info().available);
    EXPECT_FALSE(none->info().checkFailed);
    EXPECT_EQ(settings.get("update_last_check", ""), "2025-03-05");
    EXPECT_EQ(settings.get("update_avail_ver", "x"), "");

    for (FakeReply failure : {FakeReply::raw(404, "gone"), FakeReply::raw(200, ""), FakeReply::raw(200, "<html>"),
                              FakeReply::truncated(manifest("1.2.0"), 10), FakeReply::dropConnection()}) {
        settings.set("update_last_check", "");
        site.setDefaultReply("/updates.json", failure);
        auto failed = checkedClient();
        EXPECT_TRUE(failed->info().checkFailed);
        EXPECT_FALSE(failed->info().available);
        EXPECT_EQ(settings.get("update_last_check", ""), "");  // the next start checks again
    }
}

TEST_F(UpdateClientTest, AStoreThatFailsStillEndsTheCheckAndFreesTheWorker) {
    site.setDefaultReply("/updates.json", FakeReply::raw(200, manifest("1.2.0")));
    db().exec("CREATE TRIGGER no_settings BEFORE INSERT ON app_setting BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    auto client = checkedClient();
    EXPECT_TRUE(client->info().available);  // the offer holds for this run
    site.setDefaultReply("/plumtide-new", FakeReply::raw(200, kBuild, "application/octet-stream"));
    download(*client);
    EXPECT_TRUE(client->info().ready);  // busy was released: the download could start
}

TEST_F(UpdateClientTest, TheDownloadRisesWritesThePrivateFileAndIsOfferedOnce) {
    const std::string build = programOf(300 * 1024);
    site.setDefaultReply("/updates.json", FakeReply::raw(200, manifest("1.2.0")));
    constexpr size_t kPiece = 64 * 1024;
    site.setDefaultReply("/plumtide-new", FakeReply::steps(build, kPiece));
    auto client = checkedClient();
    client->startDownload();
    // It rises piece by piece: each piece is let go only once the last one shows.
    for (size_t received = kPiece; received < build.size(); received += kPiece) {
        ASSERT_TRUE(waitFor([&] { return client->info().receivedBytes == received; })) << received;
        EXPECT_TRUE(client->info().downloading);
        site.releaseStalls();
    }
    ASSERT_TRUE(waitFor([&] { return !client->info().downloading; }));
    const upd::UpdateInfo info = client->info();
    ASSERT_TRUE(info.ready);
    EXPECT_EQ(info.receivedBytes, build.size());
    EXPECT_EQ(info.filePath, updatesFolder() + "/plumtide-1.2.0");
    std::ifstream in(info.filePath, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), build);
    struct stat fileStat {}, folderStat {};
    ASSERT_EQ(::stat(info.filePath.c_str(), &fileStat), 0);
    ASSERT_EQ(::stat(updatesFolder().c_str(), &folderStat), 0);
    EXPECT_EQ(fileStat.st_mode & 0777, 0600u);
    EXPECT_EQ(folderStat.st_mode & 0777, 0700u);

    site.clearRequests();
    client->startDownload();  // ready: nothing more
    EXPECT_FALSE(client->info().downloading);
    EXPECT_TRUE(site.requests().empty());
}

TEST_F(UpdateClientTest, FailedDownloadsLeaveNoFileAndCanBeRetried) {
    const std::string digest = platform::sha256Hex(kBuild);
    const struct {
        const char* name;
        std::string extra;  // members added to the offer
        FakeReply reply;
    } cases[] = {
        {"not found", "", FakeReply::raw(404, "gone")},
        {"empty", "", FakeReply::raw(200, "")},
        {"truncated", "", FakeReply::truncated(kBuild, 5)},
        {"wrong digest", R"(,"sha256":")" + std::string(64, '0') + "\"", FakeReply::raw(200, kBuild)},
        // With no digest named, the file must still be a program for this machine.
        {"a web page", "", FakeReply::raw(200, "<html><body>" + std::string(200, 'x') + "</body></html>", "text/html")},
        {"a script", "", FakeReply::raw(200, "#!/bin/sh\necho new build\n")},
        {"another machine", "", FakeReply::raw(200, forAnotherMachine(kBuild))},
        {"shorter than named", ",\"size\":" + std::to_string(kBuild.size() + 1), FakeReply::raw(200, kBuild)},
        {"longer than named", ",\"size\":" + std::to_string(kBuild.size() - 1), FakeReply::raw(200, kBuild)},
        {"named beyond the bound", ",\"size\":" + std::to_string(upd::kMaxDownloadBytes + 1), FakeReply::raw(200, kBuild)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.set("update_last_check", "");
        site.setDefaultReply("/updates.json", FakeReply::raw(200, manifest("1.2.0", c.extra)));
        site.setDefaultReply("/plumtide-new", c.reply);
        auto client = checkedClient();
        download(*client);
        EXPECT_TRUE(client->info().downloadFailed);
        EXPECT_FALSE(client->info().ready);
        EXPECT_FALSE(std::filesystem::exists(updatesFolder() + "/plumtide-1.2.0"));
        if (std::filesystem::exists(updatesFolder())) {
            EXPECT_TRUE(std::filesystem::is_empty(updatesFolder()));  // no temporary file either
        }

        // The retry downloads again from zero and, with the right bytes, succeeds.
        site.setDefaultReply("/updates.json", FakeReply::raw(200, manifest("1.2.0", R"(,"sha256":")" + digest + "\"")));
        site.setDefaultReply("/plumtide-new", FakeReply::raw(200, kBuild));
        if (c.extra.empty()) {
            download(*client);
            EXPECT_TRUE(client->info().ready);
            EXPECT_FALSE(client->info().downloadFailed);
            std::filesystem::remove(updatesFolder() + "/plumtide-1.2.0");
        }
    }
}

TEST_F(UpdateClientTest, OneWorkerAtATime) {
    site.setDefaultReply("/updates.json", FakeReply::stall(FakeReply::raw(200, manifest("1.2.0"))));
    upd::UpdateClient client(settings, dir_.path().string());
    client.maybeCheck();
    ASSERT_TRUE(site.waitForRequests("", 1));
    for (int frame = 0; frame < 20; ++frame) client.maybeCheck();  // the check is still running
    client.startDownload();                                       // nothing offered yet
    site.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return client.info().checked; }));
    EXPECT_EQ(manifestRequests(), 1u);
    EXPECT_FALSE(client.info().downloading);
}

TEST_F(UpdateClientTest, ClosingDuringARequestCancelsItAtOnceAndWritesNothing) {
    site.setDefaultReply("/updates.json", FakeReply::raw(200, manifest("1.2.0")));
    site.setDefaultReply("/plumtide-new", FakeReply::stallMidBody(kBuild, 4));
    auto client = checkedClient();
    client->startDownload();
    ASSERT_TRUE(waitFor([&] { return client->info().receivedBytes == 4; }));
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    // The server never sends the rest: only cancelling ends the request before its silence limit
    // (about 20 ms here).
    EXPECT_LT(std::chrono::steady_clock::now() - start, kDownloadSilenceLimit / 3);
    EXPECT_FALSE(std::filesystem::exists(updatesFolder() + "/plumtide-1.2.0"));
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);

    // A check that hangs is cancelled the same way.
    settings.set("update_last_check", "");
    site.setDefaultReply("/updates.json", FakeReply::stall());
    auto checking = std::make_unique<upd::UpdateClient>(settings, dir_.path().string());
    checking->maybeCheck();
    ASSERT_TRUE(site.waitForRequests("", 3));
    const auto closing = std::chrono::steady_clock::now();
    checking.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, kCheckSilenceLimit / 3);
    EXPECT_EQ(settings.get("update_last_check", ""), "");
}

// Nothing of the answer is kept in memory: it goes to the file, and past the bound it is refused.
TEST_F(UpdateClientTest, AnEndlessDownloadIsRefusedAtTheBoundWithoutGrowingMemory) {
    EndlessSite endless;
    ScopedEnv endlessSite{"PLUMTIDE_SITE_URL", endless.baseUrl()};
    auto client = checkedClient();
    ASSERT_TRUE(client->info().available);
    const std::uint64_t peakBefore = peakResidentBytes();
    client->startDownload();
    // A whole bounded download, checked piece by piece: a loaded machine under the sanitizers
    // takes minutes over it.
    ASSERT_TRUE(waitFor([&] { return !client->info().downloading; }, std::chrono::minutes(10)));
    const upd::UpdateInfo info = client->info();
    EXPECT_TRUE(info.downloadFailed);
    EXPECT_FALSE(info.ready);
    EXPECT_LE(info.receivedBytes, upd::kMaxDownloadBytes);
    EXPECT_GT(info.receivedBytes, upd::kMaxDownloadBytes - 1024 * 1024);
    EXPECT_TRUE(std::filesystem::is_empty(updatesFolder()));  // refused and removed
#if !defined(__SANITIZE_ADDRESS__)  // its quarantine keeps freed memory resident
    EXPECT_LT(peakResidentBytes() - peakBefore, upd::kMaxDownloadBytes / 4);
#endif
}

TEST_F(UpdateClientTest, AnAnnouncedLengthBeyondTheBoundIsRefusedBeforeItsBody) {
    EndlessSite oversized;
    oversized.offer("/announced");  // 2 GiB
    ScopedEnv site{"PLUMTIDE_SITE_URL", oversized.baseUrl()};
    auto client = checkedClient();
    download(*client);
    EXPECT_TRUE(client->info().downloadFailed);
    EXPECT_EQ(client->info().receivedBytes, 0u);
    EXPECT_TRUE(std::filesystem::is_empty(updatesFolder()));
}

// Closing cancels the download in flight: the client is gone while the site still holds the
// answer open (only the site's end would release it), and nothing stays in the updates folder.
TEST_F(UpdateClientTest, ClosingDuringADownloadThatNeverEndsCancelsItAndLeavesNoFile) {
    EndlessSite endless;
    endless.holdAfterMegabyte();
    ScopedEnv site{"PLUMTIDE_SITE_URL", endless.baseUrl()};
    auto client = checkedClient();
    client->startDownload();
    ASSERT_TRUE(waitFor([&] { return endless.holding() && client->info().receivedBytes >= endless.sent(); }));
    client.reset();
    EXPECT_TRUE(endless.holding());
    EXPECT_TRUE(std::filesystem::is_empty(updatesFolder()));
}

// With neither size nor digest named, a cut program, or a body that is not the length the
// server announced, is refused like any failed download: the retry is offered, nothing is left
// to hand over, and the program file stays as it was. The retry with the whole file succeeds.
TEST_F(UpdateClientTest, ACutProgramOrABodyOfAnotherLengthIsRefusedAndTheRetryIsOffered) {
    LengthSite lengths;
    ScopedEnv siteAddress{"PLUMTIDE_SITE_URL", lengths.baseUrl()};
    const std::string whole = programOf(64 * 1024);
    const std::string half = whole.substr(0, whole.size() / 2);
    const std::string programFile = dir_.file("plumtide");
    ASSERT_TRUE(platform::writeFileReplacing(programFile, "the running build", 0700));
    const struct {
        const char* name;
        std::string body;
        size_t announced;
    } cases[] = {
        {"the header alone", whole.substr(0, upd::kProgramHeaderBytes), upd::kProgramHeaderBytes},
        {"the first half", half, half.size()},
        {"announced longer than the body", half, whole.size()},
        {"announced shorter than the body", whole, half.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.set("update_last_check", "");
        lengths.serve(c.body, c.announced);
        auto client = checkedClient();
        ASSERT_TRUE(client->info().available);
        download(*client);
        EXPECT_TRUE(client->info().downloadFailed);  // the status bar offers the retry
        EXPECT_FALSE(client->info().ready);
        EXPECT_TRUE(std::filesystem::is_empty(updatesFolder()));
        EXPECT_FALSE(client->launchUpdaterAndQuit());
        std::string program;
        ASSERT_TRUE(platform::readWholeFile(programFile, program));
        EXPECT_EQ(program, "the running build");

        lengths.serve(whole, whole.size());
        download(*client);
        ASSERT_TRUE(client->info().ready);
        std::string downloaded;
        ASSERT_TRUE(platform::readWholeFile(client->info().filePath, downloaded));
        EXPECT_TRUE(downloaded == whole) << downloaded.size() << " bytes";
        std::filesystem::remove(client->info().filePath);
    }
}

}  // namespace
