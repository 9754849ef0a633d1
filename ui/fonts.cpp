// The three fonts of the GUI, each with the symbol glyphs merged in (theme::loadFonts).
#include <fstream>

#include "platform/gui_fonts.h"
#include "ui/theme.h"

namespace theme {
namespace {

constexpr float kRegularSize = 18;
constexpr float kSemiboldSize = 19;
constexpr float kSmallSize = 13;

// The atlas keeps pointers to its glyph ranges until it is built, so they live as long as the
// process.
ImVector<ImWchar> buildRanges(bool withCyrillic) {
    ImFontGlyphRangesBuilder builder;
    if (withCyrillic) builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesCyrillic());
    builder.AddText(kSymbols);
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    return ranges;
}

const ImWchar* symbolRanges() {
    static const ImVector<ImWchar> ranges = buildRanges(false);
    return ranges.Data;
}

const ImWchar* fullRanges() {
    static const ImVector<ImWchar> ranges = buildRanges(true);
    return ranges.Data;
}

// The library asserts on a file it cannot open, so a missing file is looked at first.
bool readable(const char* path) { return std::ifstream(path, std::ios::binary).good(); }

// One font with the symbol files merged into it; null when its own file did not load.
ImFont* addFontWithSymbols(const char* path, float size) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (!readable(path)) return nullptr;
    ImFont* font = atlas.AddFontFromFileTTF(path, size, nullptr, fullRanges());
    if (!font) return nullptr;
    for (const char* symbols : platform::fontFiles().symbols) {
        if (!readable(symbols)) continue;
        ImFontConfig merge;
        merge.MergeMode = true;
        atlas.AddFontFromFileTTF(symbols, size, &merge, symbolRanges());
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
}

}  // namespace theme
