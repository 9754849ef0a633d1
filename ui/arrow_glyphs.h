#pragma once
// The import and export arrows (⭱ U+2B71, ⭳ U+2B73) drawn as lines into the font atlas: the
// one font here that has them draws a thin stroke that reads as "!" at a button's size. Each
// font gets its own pair, as tall as its capitals with a bar and a head that read as arrows.

#include <imgui.h>

namespace theme::arrows {

// Reserves the two glyphs of font, loaded at size pixels, in the atlas; before the atlas is
// built (the font learns its size only then).
void reserve(ImFontAtlas& atlas, ImFont& font, float size);

// Paints every reserved arrow into the built atlas's pixels and stands it on its font's
// baseline; after the atlas is built and before its texture is taken.
void paint(ImFontAtlas& atlas);

}  // namespace theme::arrows
