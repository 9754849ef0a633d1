#pragma once
// A frameless text button of the top bar and the status bar.

#include <imgui.h>

// An invisible button of the label's size plus 8 by 6 pixels at the cursor, the label drawn on
// it 4 by 3 pixels in, in colour (its alpha taken as 1) or in the hover colour under the mouse.
// True in the frame it is clicked. id names the button; the label is only drawn.
bool flatButton(const char* id, const char* label, ImVec4 colour);
