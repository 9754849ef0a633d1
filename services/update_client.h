#pragma once
// The self-update client: once a day it asks the update site whether a newer version is offered,
// downloads it when the user asks, and hands over to the updater program, which replaces the
// program file after the program has ended.
//
// Every public operation runs on the GUI thread. The check and the download run on one worker
// thread at a time (busy keeps them apart); the worker writes only the update settings and the
// client's state under mutex. Closing the program cancels a request in flight at once.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "services/update_info.h"
#include "services/update_offer.h"

class SettingsRepository;

namespace upd {

// The update site's base URL: PLUMTIDE_SITE_URL when set and not empty, else the built-in one.
std::string siteUrl();

// The downloaded program file for a version: <programFolder>/data/updates/plumtide-<version>.
std::string downloadPath(const std::string& programFolder, const std::string& version);

class UpdateClient {
public:
    // programFolder: the folder of the running program file, without a trailing '/'.
    UpdateClient(SettingsRepository& settings, std::string programFolder);
    // Cancels a request in flight and joins the worker.
    ~UpdateClient();
    UpdateClient(const UpdateClient&) = delete;
    UpdateClient& operator=(const UpdateClient&) = delete;

    UpdateInfo info() const;
    // Every frame: starts the day's check, or takes today's stored result, at most once a run.
    void maybeCheck();
    // Downloads the offered version unless none is offered, it is ready or it is downloading.
    void startDownload();
    // Starts the updater for a ready download; true when it runs (the caller then quits).
    bool launchUpdaterAndQuit();

    // Called on the worker thread after it changed the state, so a resting window draws it
    // at once. Set before the first maybeCheck.
    std::function<void()> wakeWindow;

private:
    void startWorker(void (UpdateClient::*work)());
    void checkThread();
    void downloadThread();
    void storeResult(const Offer* offer);

    SettingsRepository* settings_;
    std::string baseDir_;
    mutable std::mutex mutex_;
    UpdateInfo state_;  // under mutex_
    std::string url_;   // under mutex_
    std::string sha256_;  // under mutex_: the offered file's digest, "" when none was named
    std::uint64_t size_ = 0;  // under mutex_: the offered file's size, 0 when none was named
    std::thread worker_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> receivedBytes_{0};
};

}  // namespace upd
