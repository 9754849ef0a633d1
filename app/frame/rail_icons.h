#pragma once
// The line icons of the navigation rail and its More menu, each drawn around a centre point in
// one colour.

#include <imgui.h>

using RailIcon = void (*)(ImDrawList& draw, ImVec2 centre, ImU32 colour);

namespace railicons {

// Rail items.
void day(ImDrawList& draw, ImVec2 centre, ImU32 colour);
void week(ImDrawList& draw, ImVec2 centre, ImU32 colour);
void month(ImDrawList& draw, ImVec2 centre, ImU32 colour);
void more(ImDrawList& draw, ImVec2 centre, ImU32 colour);

// More menu rows.
void templates(ImDrawList& draw, ImVec2 centre, ImU32 colour);
void finance(ImDrawList& draw, ImVec2 centre, ImU32 colour);
void time(ImDrawList& draw, ImVec2 centre, ImU32 colour);
void profiles(ImDrawList& draw, ImVec2 centre, ImU32 colour);
void settings(ImDrawList& draw, ImVec2 centre, ImU32 colour);

}  // namespace railicons
