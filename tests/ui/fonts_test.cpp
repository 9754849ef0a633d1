// The program's three fonts as the entry point loads them: sizes, every symbol glyph in each, and
// a glyph for every character of every text of the table that the window draws.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <set>
#include <vector>

#include "core/strings.h"
#include "core/strings_table.h"
#include "harness/gui_harness.h"
#include "platform/gui_fonts.h"
#include "ui/arrow_glyphs.h"
#include "ui/theme.h"

namespace {

std::vector<unsigned> codepoints(const char* text) {
    std::vector<unsigned> out;
    for (const char* p = text; *p;) {
        unsigned c = 0;
        p += ImTextCharFromUtf8(&c, p, nullptr);
        out.push_back(c);
    }
    return out;
}

TEST(Fonts, RegularSemiboldAndSmallLoadAtTheirSizes) {
    GuiHarness gui([] {});
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ASSERT_EQ(atlas.Fonts.Size, 3);
    EXPECT_FLOAT_EQ(atlas.Fonts[0]->FontSize, 18);  // the first one added is the GUI's default
    ASSERT_NE(theme::fontSemibold, nullptr);
    ASSERT_NE(theme::fontSmall, nullptr);
    EXPECT_FLOAT_EQ(theme::fontSemibold->FontSize, 19);
    EXPECT_FLOAT_EQ(theme::fontSmall->FontSize, 13);
    EXPECT_NE(theme::fontSemibold, atlas.Fonts[0]);
}

TEST(Fonts, EverySymbolLatinAndCyrillicGlyphIsInAllThreeFonts) {
    GuiHarness gui([] {});
    const std::vector<unsigned> symbols = codepoints(theme::kSymbols);
    ASSERT_EQ(symbols.size(), 23u);
    const std::vector<unsigned> letters = codepoints("AzЖжЁёЇї09é");
    for (const ImFont* font : {ImGui::GetIO().Fonts->Fonts[0], theme::fontSemibold, theme::fontSmall}) {
        for (unsigned c : symbols) EXPECT_NE(font->FindGlyphNoFallback(ImWchar(c)), nullptr) << std::hex << "U+" << c;
        for (unsigned c : letters) EXPECT_NE(font->FindGlyphNoFallback(ImWchar(c)), nullptr) << std::hex << "U+" << c;
        // Outside the loaded ranges: the library's fallback glyph.
        EXPECT_EQ(font->FindGlyphNoFallback(ImWchar(0x4E2D)), nullptr);
    }
}

// The import and export arrows read as arrows at the buttons' size: about as tall as a capital,
// with a head wider than a stroke, standing on the baseline like the letters beside them.
TEST(Fonts, TheImportAndExportArrowsAreAsTallAsCapitals) {
    GuiHarness gui([] {});
    for (const ImFont* font : {ImGui::GetIO().Fonts->Fonts[0], theme::fontSemibold, theme::fontSmall}) {
        const ImFontGlyph* capital = font->FindGlyphNoFallback('E');
        ASSERT_NE(capital, nullptr);
        const float capitalHeight = capital->Y1 - capital->Y0;
        for (ImWchar arrow : {ImWchar(0x2B71), ImWchar(0x2B73)}) {
            SCOPED_TRACE(::testing::Message() << font->FontSize << " px, U+" << std::hex << unsigned(arrow));
            const ImFontGlyph* g = font->FindGlyphNoFallback(arrow);
            ASSERT_NE(g, nullptr);
            EXPECT_GE(g->Y1 - g->Y0, capitalHeight * 0.9f);
            EXPECT_GE(g->X1 - g->X0, capitalHeight * 0.6f);
            EXPECT_FLOAT_EQ(g->Y1, capital->Y1);
        }
    }
}

TEST(Fonts, SymbolsDrawAsThemselvesNotAsTheFallback) {
    GuiHarness gui([] {
        ImGui::Begin("##probe");
        ImGui::TextUnformatted("₽ ✓ ⭱ ＋ …");
        ImGui::PushFont(theme::fontSmall);
        ImGui::TextUnformatted("‹ 5 000 ₽ ›");
        ImGui::PopFont();
        ImGui::End();
    });
    gui.frames(2);  // a window sized to its content shows from its second frame
    EXPECT_NE(gui.find("₽ ✓ ⭱ ＋ …"), nullptr) << gui.dump();
    EXPECT_NE(gui.find("‹ 5 000 ₽ ›"), nullptr) << gui.dump();
}

// Whole UTF-8 code points, also those above U+FFFF (which the GUI's 16-bit glyph index cannot hold).
std::vector<char32_t> utf8CodePoints(const char* text) {
    std::vector<char32_t> out;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const int length = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? *p : *p & (0xFF >> (length + 1));
        for (int i = 1; i < length && p[i]; ++i) c = (c << 6) | (p[i] & 0x3F);
        out.push_back(c);
        p += length;
    }
    return out;
}

// The emoji that no installed font holds (U+2705 and those above U+FFFF, with the emoji
// variation selector). Only the Telegram bot sends the texts that carry them: its menu buttons,
// its day view and replies, the watchers' messages and the daily report.
const std::set<char32_t> kNoFontHolds = {0x2705, 0xFE0F, 0x1F319, 0x1F4C8, 0x1F4CA, 0x1F4CB};
const std::set<Str> kBotOnlyTexts = {
    txt::ProgressButton,    txt::BotLinked,          txt::BotButtonToday,      txt::BotButtonTomorrow,
    txt::BotButtonReport,   txt::BotButtonDone,      txt::BotButtonAsPlanned,  txt::BotButtonCustomAmount,
    txt::BotEchoDone,       txt::BotEchoDoneCharged, txt::BotEchoDoneCredited, txt::BotDayReportHeading,
    txt::BotReportDone,
};

TEST(Fonts, EveryCharacterOfEveryTextTheWindowDrawsHasAGlyphInAllThreeFonts) {
    GuiHarness gui([] {});
    for (const StrRow& row : strTable()) {
        for (const char* text : {row.ru, row.en}) {
            for (char32_t c : utf8CodePoints(text)) {
                if (c < 0x20) continue;  // line breaks and tabs are laid out, not drawn
                if (kNoFontHolds.count(c)) {
                    EXPECT_TRUE(kBotOnlyTexts.count(Str{row.id})) << "Str " << row.id << " draws U+" << std::hex << unsigned(c);
                    continue;
                }
                ASSERT_LE(c, 0xFFFFu) << "Str " << row.id;
                for (const ImFont* font : {ImGui::GetIO().Fonts->Fonts[0], theme::fontSemibold, theme::fontSmall})
                    EXPECT_NE(font->FindGlyphNoFallback(ImWchar(c)), nullptr)
                        << "Str " << row.id << " U+" << std::hex << unsigned(c) << " in the " << std::dec
                        << font->FontSize << " px font";
            }
        }
    }
}

// Each file's bytes are read once and lent to every size: the atlas must come out exactly as when
// every size loads its own copy of each file, and stay whole once its sources are dropped.
TEST(Fonts, SharedFileBytesBuildTheSameAtlasAndItOutlivesItsSources) {
    ImFontAtlas shared;
    ImGuiContext* context = ImGui::CreateContext(&shared);
    // The fonts the other tests draw with stay those of their own atlas, which outlives this one.
    ImFont* const semibold = theme::fontSemibold;
    ImFont* const small = theme::fontSmall;
    theme::loadFonts(shared);
    ImFontAtlas separate;  // every size and symbol file loaded from its file again
    std::vector<float> sizes;  // of each font, symbol files merged into it
    for (int i = 0; i < shared.ConfigData.Size; ++i) {
        const ImFontConfig& used = shared.ConfigData[i];
        ImFontConfig again;
        again.MergeMode = used.MergeMode;
        const std::string name = used.Name;
        const std::string fileName = name.substr(0, name.find(','));
        const platform::FontFiles& files = platform::fontFiles();
        std::string path;
        for (const char* candidate : {files.regular, files.semibold, files.symbols[0], files.symbols[1], files.symbols[2]})
            if (std::string(candidate).ends_with("/" + fileName)) path = candidate;
        ASSERT_FALSE(path.empty()) << name;
        separate.AddFontFromFileTTF(path.c_str(), used.SizePixels, &again, used.GlyphRanges);
        if (!used.MergeMode) sizes.push_back(used.SizePixels);
    }
    // With the import and export arrows painted in, as the program's fonts have them.
    ASSERT_EQ(separate.Fonts.Size, int(sizes.size()));
    for (int i = 0; i < separate.Fonts.Size; ++i) theme::arrows::reserve(separate, *separate.Fonts[i], sizes[i]);
    separate.Build();
    theme::arrows::paint(separate);
    unsigned char* sharedPixels = nullptr;
    unsigned char* separatePixels = nullptr;
    int width = 0, height = 0, separateWidth = 0, separateHeight = 0;
    shared.GetTexDataAsAlpha8(&sharedPixels, &width, &height);
    separate.GetTexDataAsAlpha8(&separatePixels, &separateWidth, &separateHeight);
    ASSERT_EQ(width, separateWidth);
    ASSERT_EQ(height, separateHeight);
    EXPECT_EQ(std::memcmp(sharedPixels, separatePixels, size_t(width) * size_t(height)), 0);
    ASSERT_EQ(shared.Fonts.Size, separate.Fonts.Size);
    for (int i = 0; i < shared.Fonts.Size; ++i) EXPECT_EQ(shared.Fonts[i]->Glyphs.Size, separate.Fonts[i]->Glyphs.Size);

    const int glyphs = shared.Fonts[0]->Glyphs.Size;
    theme::releaseFontSources();
    EXPECT_TRUE(shared.IsBuilt());
    EXPECT_EQ(shared.TexPixelsAlpha8, nullptr);
    EXPECT_EQ(shared.ConfigData.Size, 0);
    EXPECT_EQ(shared.Fonts[0]->Glyphs.Size, glyphs);
    EXPECT_NE(shared.Fonts[0]->FindGlyphNoFallback(ImWchar(0x0416)), nullptr);  // Ж
    ImGui::DestroyContext(context);
    theme::fontSemibold = semibold;
    theme::fontSmall = small;
}

}  // namespace
