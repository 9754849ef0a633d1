#pragma once
// A notice from a background thread (scheduler, bot) to the window: shown as a toast and,
// when the user wants them, as a desktop notification.

#include <cstdint>
#include <string>

struct GuiEvent {
    std::string title;  // first line of the toast, title of the desktop notification
    std::string body;   // may be empty
    bool ok = true;     // false: the warning colour
    std::int32_t seconds = 0;  // how long the toast stays; 0 = the toast's default
};
