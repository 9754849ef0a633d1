#pragma once
// Stand-in for the Windows font folder: the fixed Debian paths of the fonts the GUI loads
// (packages fonts-noto-core, fonts-dejavu-core, fonts-droid-fallback).
//
// Implements: where each font of the GUI comes from. Does not implement: loading them (the
// GUI's own font set-up does that) or any look-up through fontconfig.

#include <array>

namespace platform {

struct FontFiles {
    const char* regular;   // stands in for segoeui.ttf
    const char* semibold;  // stands in for seguisb.ttf
    // Stand in for seguisym.ttf, merged in this order: a glyph comes from the first file that
    // has it, so later files only fill what earlier ones lack.
    std::array<const char*, 3> symbols;
};

const FontFiles& fontFiles();

}  // namespace platform
