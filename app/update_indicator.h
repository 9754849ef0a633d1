#pragma once
// The status bar's self-update indicator, drawn from a copy of the update client's state: the
// offer of a newer version, the download's progress, the retry after a failed download and the
// restart into a downloaded update.

#include <cstdint>
#include <string>

// The update client's state as the indicator reads it.
struct UpdateInfo {
    bool available = false;          // a newer version with a download address is known
    std::string version;             // its version text
    bool downloading = false;
    std::uint64_t receivedBytes = 0;
    bool ready = false;              // downloaded and written
    bool downloadFailed = false;     // the last download failed
};

enum class UpdateAction { none, startDownload, restart };

struct UpdateIndicatorView {
    bool shown = false;  // only while a newer version is known
    std::string text;
    bool clickable = false;
    bool failed = false;  // the red retry
    UpdateAction onClick = UpdateAction::none;
};

// What the indicator shows for a state: restart when ready, else progress while downloading,
// else the retry after a failure, else the offer.
UpdateIndicatorView updateIndicatorView(const UpdateInfo& info);

// Draws the indicator in the current window with its right end at rightEdge (window
// coordinates) on the text line at textY; returns what a click in this frame asks for.
UpdateAction drawUpdateIndicator(const UpdateInfo& info, float rightEdge, float textY);
