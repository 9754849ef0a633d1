// The three fonts of the GUI, each with the symbol glyphs merged in (theme::loadFonts).
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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
const ImWchar* glyphRanges(ImFontAtlas& atlas) {
    static const ImVector<ImWchar> ranges = [&atlas] {
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(atlas.GetGlyphRangesCyrillic());  // a fixed table, whatever the atlas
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

// Each font file's bytes, read once and lent to every size that uses it (the atlas does not
// own them); kept until the atlas is on the GPU, then dropped (releaseFontSources).
std::map<std::string, std::vector<char>>& fontBytes() {
    static std::map<std::string, std::vector<char>> files;
    return files;
}

// A file's bytes; null when it cannot be read (the library asserts on a file it cannot open).
// Read in one piece: the fallback font alone is 4 MB, too much to take a character at a time.
std::vector<char>* bytesOf(const char* path) {
    auto [entry, added] = fontBytes().try_emplace(path);
    if (added) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
        entry->second.resize(size > 0 ? size_t(size) : 0);
        in.seekg(0);
        if (!in.read(entry->second.data(), std::streamsize(entry->second.size()))) entry->second.clear();
    }
    return entry->second.empty() ? nullptr : &entry->second;
}

ImFont* addFont(ImFontAtlas& atlas, const char* path, float size, bool merge) {
    std::vector<char>* bytes = bytesOf(path);
    if (!bytes) return nullptr;
    ImFontConfig config;
    config.MergeMode = merge;
    config.FontDataOwnedByAtlas = false;
    const std::string name = path;
    std::snprintf(config.Name, sizeof(config.Name), "%s, %.0fpx", name.substr(name.find_last_of('/') + 1).c_str(),
                  static_cast<double>(size));
    return atlas.AddFontFromMemoryTTF(bytes->data(), static_cast<int>(bytes->size()), size, &config, glyphRanges(atlas));
}

// One font with the symbol files merged into it; null when its own file did not load.
ImFont* addFontWithSymbols(ImFontAtlas& atlas, const char* path, float size) {
    ImFont* font = addFont(atlas, path, size, false);
    if (!font) return nullptr;
    for (const char* symbols : platform::fontFiles().symbols) addFont(atlas, symbols, size, true);
    return font;
}

}  // namespace

void loadFonts(ImFontAtlas& atlas) {
    const platform::FontFiles& files = platform::fontFiles();
    ImFont* regular = addFontWithSymbols(atlas, files.regular, kRegularSize);
    ImFont* semibold = addFontWithSymbols(atlas, files.semibold, kSemiboldSize);
    ImFont* small = addFontWithSymbols(atlas, files.regular, kSmallSize);
    fontSemibold = semibold ? semibold : regular;
    fontSmall = small ? small : regular;
    if (regular) arrows::reserve(atlas, *regular, kRegularSize);
    if (semibold) arrows::reserve(atlas, *semibold, kSemiboldSize);
    if (small) arrows::reserve(atlas, *small, kSmallSize);
    // Built here, not by the renderer, so the arrows are painted before the atlas is uploaded.
    atlas.Build();
    arrows::paint(atlas);
}

void releaseFontSources() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.ClearInputData();
    atlas.ClearTexData();
    fontBytes().clear();
}

}  // namespace theme
