// The desktop notifications' own thread: connecting, queueing and disconnecting from the GUI
// thread while the notification thread works.
#include <gtest/gtest.h>

#include <string>

#include "ui/tray.h"

namespace {

TEST(TrayNotifications, WithoutABusOrServiceBalloonsAreDroppedQuietly) {
    // The tests run without a session bus: every notification fails inside libnotify, which
    // must neither block the caller nor end the process.
    for (int round = 0; round < 3; ++round) {
        tray::install();
        for (int i = 0; i < 20; ++i) tray::balloon("Напоминание " + std::to_string(i), "тело ✓");
        tray::remove();
    }
    tray::balloon("after remove", "");
    SUCCEED();
}

}  // namespace
