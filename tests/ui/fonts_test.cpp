// The program's three fonts as the entry point loads them: sizes, and every symbol glyph in each.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "harness/gui_harness.h"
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
    ASSERT_EQ(symbols.size(), 24u);
    const std::vector<unsigned> letters = codepoints("AzЖжЁёЇї09é");
    for (const ImFont* font : {ImGui::GetIO().Fonts->Fonts[0], theme::fontSemibold, theme::fontSmall}) {
        for (unsigned c : symbols) EXPECT_NE(font->FindGlyphNoFallback(ImWchar(c)), nullptr) << std::hex << "U+" << c;
        for (unsigned c : letters) EXPECT_NE(font->FindGlyphNoFallback(ImWchar(c)), nullptr) << std::hex << "U+" << c;
        // Outside the loaded ranges: the library's fallback glyph.
        EXPECT_EQ(font->FindGlyphNoFallback(ImWchar(0x4E2D)), nullptr);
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

}  // namespace
