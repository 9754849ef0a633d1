#pragma once
// Where the frame's fixed parts sit: the top bar across the top, the navigation rail down the
// left below it, the status bar across the bottom; the content takes the rest, and toasts keep
// clear of the status bar.

inline constexpr float kTopBarHeight = 48;
inline constexpr float kRailWidth = 64;
inline constexpr float kStatusBarHeight = 28;
