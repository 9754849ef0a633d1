// The three fonts of the GUI, each with the symbol glyphs merged in (theme::loadFonts).
#include <fstream>

#include "core/strings_table.h"
#include "platform/gui_fonts.h"
#include "ui/arrow_glyphs.h"
#include "ui/theme.h"

namespace theme {
namespace {

constexpr float kRegularSize = 18;
constexpr float kSemiboldSize = 19;
constexpr float kSmallSize = 13;

// Every character that a text of the table (both languages) or the symbol list holds, so a
// text added to the table brings its glyphs with it. The symbol files are merged with the same
// ranges: the atlas never overwrites a glyph, so they only fill what the main font lacks.
// The atlas keeps a pointer to the ranges until it is built, so they live as long as the process.
const ImWchar* glyphRanges() {
    static const ImVector<ImWchar> ranges = [] {
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesCyrillic());
        builder.AddText(kSymbols);
        for (const StrRow& row : strTable()) {
            builder.AddText(row.ru);
            builder.AddText(row.en);
        }
        ImVector<ImWchar> built;
        builder.BuildRanges(&built);
        return built;
    }();
    return ranges.Data;
}

// The library asserts on a file it cannot open, so a missing file is looked at first.
bool readable(const char* path) { return std::ifstream(path, std::ios::binary).good(); }

// One font with the symbol files merged into it; null when its own file did not load.
ImFont* addFontWithSymbols(const char* path, float size) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (!readable(path)) return nullptr;
    ImFont* font = atlas.AddFontFromFileTTF(path, size, nullptr, glyphRanges());
    if (!font) return nullptr;
    for (const char* symbols : platform::fontFiles().symbols) {
        if (!readable(symbols)) continue;
        ImFontConfig merge;
        merge.MergeMode = true;
        atlas.AddFontFromFileTTF(symbols, size, &merge, glyphRanges());
    }
    return font;
}

}  // namespace

void loadFonts() {
    const platform::FontFiles& files = platform::fontFiles();
    ImFont* regular = addFontWithSymbols(files.regular, kRegularSize);
    ImFont* semibold = addFontWithSymbols(files.semibold, kSemiboldSize);
    ImFont* small = addFontWithSymbols(files.regular, kSmallSize);
    fontSemibold = semibold ? semibold : regular;
    fontSmall = small ? small : regular;
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (regular) arrows::reserve(atlas, *regular, kRegularSize);
    if (semibold) arrows::reserve(atlas, *semibold, kSemiboldSize);
    if (small) arrows::reserve(atlas, *small, kSmallSize);
    // Built here, not by the renderer, so the arrows are painted before the atlas is uploaded.
    atlas.Build();
    arrows::paint(atlas);
}

}  // namespace theme
