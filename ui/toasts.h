#pragma once
// Short notices floating at the bottom right above everything for a few seconds, then fading:
// the scheduler's and the bot's notices, warnings of the task actions, confirmations and errors
// of the screens. GUI thread only; background threads hand theirs over as GuiEvent records.

#include <cstdint>
#include <string>

namespace ui::toasts {

// Queues a toast: green when ok, red otherwise, for `seconds` (5 when 0 or less), counted from
// the first frame that begins after the push (a frame held up by a blocking dialog does not
// use it up). At most four are kept; a fifth drops the oldest at once. A title or body longer
// than the card wraps inside it, and the card grows to hold it.
void push(const std::string& title, const std::string& body, bool ok, std::int32_t seconds);

// Whether a toast with this title and body is queued and not yet past its time.
bool showing(const std::string& title, const std::string& body);

// Seconds until a toast starts fading (0 while one fades or is due to go), or -1 when there is
// none: until then the toasts stand still and the window may rest.
float secondsUntilMotion();

// Expires and draws the toasts; once per normal frame, last of all.
void draw();

// Removes every toast; for a fresh GUI context (tests), whose clock starts again at 0.
void clear();

}  // namespace ui::toasts
