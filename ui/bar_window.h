#pragma once
// The fixed windows of the frame: top bar, navigation rail and status bar (the content and fatal
// windows share their flags). Each is placed and sized every frame, has no title, cannot move,
// resize, scroll or collapse, saves nothing and never comes to the front when clicked; the bars
// also have no padding.

#include <cstdint>

#include <imgui.h>

#include "ui/palette.h"

inline constexpr ImGuiWindowFlags kFixedWindowFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;

// Colours the three bars share, 0xRRGGBB.
inline constexpr std::uint32_t kBarRuleColour = palette::kRule;  // the 1-pixel rule toward the content
inline constexpr std::uint32_t kBarMuted = palette::kTextMuted;
inline constexpr std::uint32_t kBarFaint = palette::kTextFaint;
inline constexpr std::uint32_t kBarBright = palette::kText;  // hovered and active
inline constexpr std::uint32_t kBarGreen = palette::kGreen;   // selected, connected

// Begins the window at pos (screen), size, with the 0xRRGGBB background; endBarWindow always
// follows, whatever Begin returned.
void beginBarWindow(const char* name, ImVec2 pos, ImVec2 size, std::uint32_t background);
void endBarWindow();

// The rule along one edge of the current bar window, from a to b in screen coordinates.
void drawBarRule(ImVec2 a, ImVec2 b);
