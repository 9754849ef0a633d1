// The three fonts of the GUI, each with the symbol glyphs merged in (theme::loadFonts).
#include <cstdio>
#include <map>
#include <string>

#include "core/strings_table.h"
#include "platform/gui_fonts.h"
#include "platform/file_mapped.h"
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

// Each font file, mapped once and lent to every size that uses it; kept until the atlas is on
// the GPU, then dropped (releaseFontSources). Only the parts the atlas reads come from the disk:
// of the 4 MB fallback font, its tables and the few glyphs the texts use.
std::map<std::string, platform::MappedFile>& fontBytes() {
    static std::map<std::string, platform::MappedFile> files;
    return files;
}

// A file's bytes; null when it cannot be read (the library asserts on a file it cannot open).
const platform::MappedFile* bytesOf(const char* path) {
    const auto entry = fontBytes().try_emplace(path, path).first;
    return entry->second.empty() ? nullptr : &entry->second;
}

ImFont* addFont(ImFontAtlas& atlas, const char* path, float size, bool merge) {
    const platform::MappedFile* bytes = bytesOf(path);
    if (!bytes) return nullptr;
    ImFontConfig config;
    config.MergeMode = merge;
    // The atlas copies bytes it does not own, for every size; so they are given as its own and
    // taken back at once: it reads them in place, and never frees or writes them.
    config.FontDataOwnedByAtlas = true;
    const std::string name = path;
    std::snprintf(config.Name, sizeof(config.Name), "%s, %.0fpx", name.substr(name.find_last_of('/') + 1).c_str(),
                  static_cast<double>(size));
    ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<char*>(bytes->data()), static_cast<int>(bytes->size()),
                                              size, &config, glyphRanges(atlas));
    atlas.ConfigData.back().FontDataOwnedByAtlas = false;
    return font;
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
