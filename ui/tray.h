#pragma once
// The notices of the scheduler and the bot outside the window. The program was made for a
// notification-area icon with balloons; this platform has no lasting icon, so a balloon is a
// desktop notification. GUI thread only.

#include <functional>
#include <string>

namespace tray {

using Sink = std::function<void(const std::string& title, const std::string& body)>;

// Connects to the desktop's notifications; balloons go there until remove(). Once, after the
// window is shown.
void install();
// Balloons go to sink until remove(): the seam through which tests see them.
void installSink(Sink sink);
// Disconnects; later balloons are dropped. Before the GUI shuts down.
void remove();

// One notice with its title and body (UTF-8; the body may be empty). Dropped quietly before
// install, after remove, and when the desktop has no notification service.
void balloon(const std::string& title, const std::string& body);

}  // namespace tray
