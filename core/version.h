#pragma once
// The running program's own version: shown by the settings screen, compared by the update check.

inline constexpr const char* kProgramVersion = "1.0.0";
