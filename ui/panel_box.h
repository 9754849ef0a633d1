#pragma once
// The card of the management screens: a rounded panel with a 1-pixel outline.

#include <imgui.h>

namespace widgets {

// Fills the rectangle from pos to pos + (w, h) (screen coordinates, into drawList) in the card
// colour with corners rounded by 10, then outlines it; draws nothing else.
void panelBox(ImDrawList* drawList, ImVec2 pos, float w, float h);

}  // namespace widgets
