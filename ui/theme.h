#pragma once
// The look of the whole program: the GUI style set once at start-up, the fonts the screens
// switch to, and the colours of stored colours, category keys and task statuses.
//
// applyStyle, releaseFontSources and categoryU32 need the GUI context (GUI thread); loadFonts
// needs only its atlas; rgb, categoryColor and statusColor are safe on any thread.

#include <cstdint>
#include <string>

#include <imgui.h>

#include "store/task_records.h"

namespace theme {

// Headings: the 19-pixel semibold font with the symbol glyphs; the regular font when the
// semibold file is missing. Null until loadFonts.
extern ImFont* fontSemibold;
// Secondary texts (pills, captions, toast bodies): the 13-pixel regular font with the symbol
// glyphs; the regular font when that cannot load. Null until loadFonts.
extern ImFont* fontSmall;

// Glyphs drawn beyond the text table (which brings its own characters): rouble sign, check
// marks, arrows, ellipsis and the like. Merged into all three fonts.
inline constexpr const char* kSymbols = "₽✓✗▶↗‹›≡▸↻＋−·«»—–…⭱⭳↑↓✕";

// Loads the regular (18 px, the GUI's default), semibold (19 px) and small (13 px) fonts into
// atlas, each with the symbol glyphs merged in, builds it, and sets the two pointers above. A
// font file that is missing is skipped; with none at all the GUI's built-in font is used. Once
// per process, before the first frame of a context using the atlas. It needs no GUI context, so
// it may run on another thread while the window opens, provided no GUI context exists meanwhile
// (the library counts its allocations in the current context, unguarded).
void loadFonts(ImFontAtlas& atlas);
// Once the atlas's texture is on the GPU (after the first frame): drops the font files' bytes
// and the atlas's CPU-side pixels, which nothing reads again. Between frames only.
void releaseFontSources();

// Writes the program's sizes and colours over the current style (after the dark preset).
void applyStyle();

// 0xRRGGBB to an opaque colour; bits above 23 are ignored.
ImVec4 rgb(std::uint32_t color);
// rgb with the given opacity, packed for draw-list calls with the style's global alpha.
ImU32 rgbU32(std::uint32_t color, float alpha = 1);
// The colour of a task category key: the cached category's stored colour, else the built-in
// colour of the key, else #8A919E.
ImVec4 categoryColor(const std::string& key);
// categoryColor packed for draw-list calls, with the style's global alpha.
ImU32 categoryU32(const std::string& key);
// The text colour of a task status.
ImVec4 statusColor(TaskStatus status);

}  // namespace theme
