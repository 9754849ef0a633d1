#include "services/update_client.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/date.h"
#include "core/failure_log.h"
#include "platform/file_write.h"
#include "services/https_client.h"
#include "services/update_download.h"
#include "services/updater_handover.h"
#include "store/settings_repository.h"

namespace upd {
namespace {

// The maker's site is configured where the program is built or run (PLUMTIDE_SITE_URL); until
// then the built-in address lies in a domain reserved never to resolve, so no one else's server
// can ever offer this program code to run.
constexpr const char* kBuiltinSiteUrl = "https://updates.plumtide.invalid";
constexpr int kCheckTimeoutMs = 15000;
constexpr int kDownloadTimeoutMs = 120000;
constexpr const char* kChannel = "free";
// The window is woken for the download's progress at most ten times a second.
constexpr auto kProgressWakeGap = std::chrono::milliseconds(100);

// A stored size: decimal digits, else none (0).
std::uint64_t sizeFromText(const std::string& text) {
    std::uint64_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    return error == std::errc() && end == text.data() + text.size() ? size : 0;
}

// Clears busy when the worker ends, however it ends, and wakes the window to show the result.
// A worker that publishes a result frees the slot in the same step (under the state's mutex):
// a click on what the window shows can start the next worker at once, never finding the slot
// still taken by a worker that has in fact finished. The next worker joins this thread first.
class WorkerEnd {
public:
    WorkerEnd(std::atomic<bool>& busy, const std::function<void()>& wakeWindow) : busy_(busy), wakeWindow_(wakeWindow) {}
    ~WorkerEnd() {
        if (!released_) busy_.store(false);
        if (wakeWindow_) wakeWindow_();
    }
    WorkerEnd(const WorkerEnd&) = delete;
    WorkerEnd& operator=(const WorkerEnd&) = delete;

    void release() {
        busy_.store(false);
        released_ = true;
    }

private:
    std::atomic<bool>& busy_;
    const std::function<void()>& wakeWindow_;
    bool released_ = false;
};

// A GET that closing the program (cancel raised) ends at once.
std::string fetch(const std::string& url, int timeoutMs, const std::function<void(std::uint64_t)>* progress,
                  const std::atomic<bool>& cancel) {
    const net::UrlParts parts = net::splitUrl(url);
    return net::request("GET", parts.host, parts.port, parts.path, "", timeoutMs, parts.https, progress,
                        net::Bounds{0, &cancel});
}

}  // namespace

std::string siteUrl() {
    const char* fromEnvironment = std::getenv("PLUMTIDE_SITE_URL");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : kBuiltinSiteUrl;
}

std::string downloadPath(const std::string& programFolder, const std::string& version) {
    return programFolder + "/data/updates/plumtide-" + version;
}

UpdateClient::UpdateClient(SettingsRepository& settings, std::string programFolder)
    : settings_(&settings), baseDir_(std::move(programFolder)) {}

UpdateClient::~UpdateClient() {
    stopping_.store(true);
    if (worker_.joinable()) worker_.join();
}

UpdateInfo UpdateClient::info() const {
    std::lock_guard<std::mutex> lock(mutex_);
    UpdateInfo copy = state_;
    copy.receivedBytes = receivedBytes_.load();
    return copy;
}

void UpdateClient::startWorker(void (UpdateClient::*work)()) {
    if (worker_.joinable()) worker_.join();  // the previous worker has ended: it released busy
    worker_ = std::thread(work, this);
}

void UpdateClient::maybeCheck() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_.checked || busy_.load()) return;  // done, or a worker runs: no store read this frame
    if (settings_->get("update_last_check", "") == date::today()) {
        state_.checked = true;
        if (settings_->get("update_avail_chan", "") != kChannel) return;
        const std::string version = settings_->get("update_avail_ver", "");
        if (version.empty() || !versionNewer(version, kProgramVersion) || !versionSafe(version)) return;
        state_.available = true;
        state_.version = version;
        state_.notes = settings_->get("update_avail_notes", "");
        url_ = settings_->get("update_avail_url", "");
        sha256_ = settings_->get("update_avail_sha256", "");
        size_ = sizeFromText(settings_->get("update_avail_size", ""));
        return;
    }
    bool idle = false;
    if (!busy_.compare_exchange_strong(idle, true)) return;  // a worker still runs
    startWorker(&UpdateClient::checkThread);
}

void UpdateClient::storeResult(const Offer* offer) {
    settings_->set("update_last_check", date::today());
    settings_->set("update_avail_ver", offer ? offer->version : "");
    settings_->set("update_avail_notes", offer ? offer->notes : "");
    settings_->set("update_avail_url", offer ? offer->url : "");
    settings_->set("update_avail_sha256", offer ? offer->sha256 : "");
    settings_->set("update_avail_size", offer && offer->size > 0 ? std::to_string(offer->size) : "");
    settings_->set("update_avail_chan", kChannel);
}

void UpdateClient::checkThread() {
    failure::nameThread("update worker");
    WorkerEnd end{busy_, wakeWindow};
    std::optional<Offer> manifest;
    try {
        manifest = readManifest(fetch(siteUrl() + "/updates.json", kCheckTimeoutMs, nullptr, stopping_));
    } catch (...) {
        failure::logCaught("checking for an update");
        manifest.reset();  // no readable manifest: the next start checks again
    }
    const Offer* offer = manifest && !manifest->version.empty() ? &*manifest : nullptr;
    if (manifest) {
        try {
            storeResult(offer);
        } catch (...) {
            // The offer still holds for this run; the next start asks the site again.
            failure::logCaught("storing the update offer");
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    end.release();
    state_.checked = true;
    state_.checkFailed = !manifest;
    state_.downloadFailed = false;
    state_.available = offer != nullptr;
    if (offer) {
        state_.version = offer->version;
        state_.notes = offer->notes;
        url_ = offer->url;
        sha256_ = offer->sha256;
        size_ = offer->size;
    }
}

void UpdateClient::startDownload() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!state_.available || state_.ready || state_.downloading) return;
        state_.downloading = true;
        state_.downloadFailed = false;
    }
    bool idle = false;
    if (!busy_.compare_exchange_strong(idle, true)) {  // the check's worker has not ended yet
        std::lock_guard<std::mutex> lock(mutex_);
        state_.downloading = false;
        return;
    }
    receivedBytes_.store(0);
    startWorker(&UpdateClient::downloadThread);
}

void UpdateClient::downloadThread() {
    failure::nameThread("update worker");
    WorkerEnd end{busy_, wakeWindow};
    Offer offer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        offer.version = state_.version;
        offer.url = url_;
        offer.sha256 = sha256_;
        offer.size = size_;
    }
    const std::string path = downloadPath(baseDir_, offer.version);
    bool written = false;
    try {
        auto lastWake = std::chrono::steady_clock::now() - kProgressWakeGap;
        const std::function<void(std::uint64_t)> progress = [&](std::uint64_t bytes) {
            receivedBytes_.store(bytes);
            const auto now = std::chrono::steady_clock::now();
            if (now - lastWake < kProgressWakeGap) return;
            lastWake = now;
            if (wakeWindow) wakeWindow();
        };
        // Downloaded code is run: only from an allowed address, and only a whole, proven program.
        written = versionSafe(offer.version) && downloadUrlAllowed(offer.url) &&
                  platform::makePrivateFolders(baseDir_ + "/data/updates") &&
                  downloadProgram(offer, path, kDownloadTimeoutMs, &progress, stopping_);
    } catch (...) {
        if (!stopping_.load()) failure::logCaught("downloading the update");
        written = false;
    }
    if (!written && stopping_.load()) return;  // closing: nothing written, the state stays
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);  // never a file under the final name that failed its checks
    }
    std::lock_guard<std::mutex> lock(mutex_);
    end.release();
    state_.downloading = false;
    state_.ready = written;
    state_.downloadFailed = !written;
    if (written) state_.filePath = path;
}

bool UpdateClient::launchUpdaterAndQuit() {
    std::string file;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!state_.ready) return false;
        file = state_.filePath;
    }
    return replaceSelfAndQuit(baseDir_, file);
}

}  // namespace upd
