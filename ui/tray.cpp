#include "ui/tray.h"

#include <utility>

#include "platform/gui_notify.h"

namespace tray {
namespace {

Sink g_sink;            // empty: not installed
bool g_connected = false;  // the desktop's notifications, not a test's sink

}  // namespace

void install() {
    platform::notifyConnect();
    g_connected = true;
    g_sink = platform::notifyShow;
}

void installSink(Sink sink) { g_sink = std::move(sink); }

void remove() {
    g_sink = nullptr;
    if (g_connected) platform::notifyDisconnect();
    g_connected = false;
}

void balloon(const std::string& title, const std::string& body) {
    if (g_sink) g_sink(title, body);
}

}  // namespace tray
