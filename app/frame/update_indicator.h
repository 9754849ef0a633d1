#pragma once
// The status bar's self-update indicator, drawn from a copy of the update client's state: the
// offer of a newer version, the download's progress, the retry after a failed download and the
// restart into a downloaded update.

#include <string>

#include "services/update_info.h"

using upd::UpdateInfo;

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
