#pragma once
// The green action button of the day, week and month screens (the other drawing helpers they
// share are in ui/draw.h). GUI thread only.

#include <imgui.h>

namespace planner {

// A button in the deep green with a green border and light green text (Add, Open in Day).
bool greenButton(const char* label, ImVec2 size);

}  // namespace planner
