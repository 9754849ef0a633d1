#pragma once
// Stand-in for the notification-area icon and its balloons: desktop notifications
// (org.freedesktop.Notifications on the session bus, through libnotify).
//
// Implements:
//  - connect (install) and disconnect (remove); there is no lasting icon on this platform;
//  - one notification per balloon, title and body, the information kind, the server's time-out;
//    the body escaped when the service reads markup in it;
//  - texts made safe for the bus first: bytes that are not UTF-8 become U+FFFD (libdbus ends
//    the whole process on invalid UTF-8) and long texts are cut between whole characters to the
//    balloon limits, counted in UTF-16 units as the balloons counted them;
//  - the bus calls on a thread of their own, so a slow or missing notification service never
//    holds up a frame; without a bus or a service a notification is dropped quietly;
//  - libnotify (libnotify.so.4) loaded, and the bus met, only when the first notification is
//    shown, on that thread; without the library notifications are dropped quietly too.
// Does not implement: actions, clicks, icons of notifications, replacing an earlier one.

#include <cstddef>
#include <string>

namespace platform {

// Balloon limits, UTF-16 units with the terminator: a shorter text goes whole, a longer one is
// cut to (limit - 4) units and "...".
inline constexpr std::size_t kNotifyTitleUnits = 64;
inline constexpr std::size_t kNotifyBodyUnits = 256;

// Valid UTF-8 of at most limitUnits - 1 UTF-16 units: the text itself when it fits, else its
// first whole characters within limitUnits - 4 units followed by "...". Throws as validUtf8
// (platform/gui_utf8.h) does without GLib.
std::string fitNotificationText(const std::string& text, std::size_t limitUnits);

// Starts the notification thread. Once, from the GUI thread.
void notifyConnect();
// Queues one notification, fitted to the limits on the notification thread; returns at once.
// Nothing while not connected.
void notifyShow(const std::string& title, const std::string& body);
// Drops what is still queued, waits out a call in flight, stops the thread, lets the bus go.
void notifyDisconnect();

}  // namespace platform
