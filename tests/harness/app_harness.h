#pragma once
// An App on a program folder of its own (a temporary folder: the database is
// data/plumtide.db in it, never the user's), with a headless GUI drawing its frames the way the
// program's loop does. The GUI context exists before the App, as in the program.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/frame/frame.h"
#include "harness/gui_harness.h"
#include "services/scheduler.h"
#include "support/temp_dir.h"

class AppHarness {
public:
    // prepare, when given, runs on the program folder before the App starts (to place a database
    // or other files there).
    explicit AppHarness(const std::function<void(const std::string& programFolder)>& prepare = {},
                        ImVec2 displaySize = GuiHarness::kDefaultDisplay)
        : gui_(std::make_unique<GuiHarness>([this] { frame_(); }, displaySize)) {
        // The App's daily update check asks this machine, never the internet: a closed port
        // unless the test points it at a site of its own.
        ::setenv("PLUMTIDE_SITE_URL", "http://127.0.0.1:9", 0);
        if (prepare) prepare(folder());
        app_ = std::make_unique<App>(folder());
        frame_ = appFrame(*app_);
    }

    App& app() { return *app_; }
    GuiHarness& gui() { return *gui_; }

    // Stops the scheduler's thread, so no pass changes rows or sends messages behind the test's
    // back; the test makes its passes itself (tick()). Called before the test writes anything,
    // the thread's one pass saw only what prepare placed.
    void passesByTest() {
        if (app_->scheduler()) app_->scheduler()->stop();
    }

    std::string folder() const { return dir_.path().string(); }
    std::string dataFolder() const { return folder() + "/data"; }

private:
    TempDir dir_;
    std::function<void()> frame_;
    std::unique_ptr<GuiHarness> gui_;
    std::unique_ptr<App> app_;
};
