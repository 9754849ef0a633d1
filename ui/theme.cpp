/*
 * Holds the font pointers, turns 0xRRGGBB values into GUI colours, picks category and status
 * colours, and writes the program's sizes and colours into the current GUI style. rgb is the base
 * that the other colour functions go through. categoryColor checks the category cache first, so a
 * stored colour wins over the built-in table, which wins over the grey fallback. applyStyle only
 * assigns fields, so calling it again restores the same values.
 */
#include "ui/theme.h"

#include <string_view>

#include "store/category_cache.h"
#include "ui/palette.h"

namespace theme {

ImFont* fontSemibold = nullptr;
ImFont* fontSmall = nullptr;

namespace {

struct BuiltinColor {
    std::string_view key;
    std::uint32_t color;
};
// Matched by exact key; any key not listed here and not in the cache gets kOtherCategory.
constexpr BuiltinColor kBuiltinColors[] = {
    {"work", 0x5E93D9},    {"meal", 0xE0A458},    {"time", 0xA478D9},  {"workout", 0xD96868},
    {"cooking", 0xD9C05E}, {"finance", 0x69C46F}, {"sleep", 0x7E97D9},
};
constexpr std::uint32_t kOtherCategory = 0x8A919E;

ImVec4 white(float alpha) { return ImVec4(1, 1, 1, alpha); }

}  // namespace

ImVec4 rgb(std::uint32_t color) {
    // Each byte is divided by 255: 0x5E93D9 gives red ≈ 0.369, green ≈ 0.576, blue ≈ 0.851, with
    // alpha 1.
    return ImVec4(float((color >> 16) & 0xFF) / 255.f, float((color >> 8) & 0xFF) / 255.f, float(color & 0xFF) / 255.f,
                  1.f);
}

ImU32 rgbU32(std::uint32_t color, float alpha) {
    ImVec4 colour = rgb(color);
    colour.w = alpha;
    // GetColorU32 multiplies by the style's global alpha, so alpha 0.5 under a global alpha of 0.5
    // gives an opacity of 0.25.
    return ImGui::GetColorU32(colour);
}

ImVec4 categoryColor(const std::string& key) {
    if (auto cached = catcache::find(key)) return rgb(cached->color);
    for (const auto& builtin : kBuiltinColors) {
        if (builtin.key == key) return rgb(builtin.color);
    }
    return rgb(kOtherCategory);
}

ImU32 categoryU32(const std::string& key) { return ImGui::GetColorU32(categoryColor(key)); }

ImVec4 statusColor(TaskStatus status) {
    switch (status) {
        // in_progress shares done's green; pending, and any value not listed, falls through to the
        // normal text colour.
        case TaskStatus::in_progress:
        case TaskStatus::done: return rgb(palette::kGreen);
        case TaskStatus::skipped: return rgb(palette::kTextFaint);
        case TaskStatus::postponed: return rgb(palette::kTextMuted);
        case TaskStatus::pending: break;
    }
    return rgb(palette::kText);
}

void applyStyle() {
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(16, 12);
    style.WindowRounding = 6;
    style.WindowBorderSize = 0;
    style.ChildRounding = 10;
    style.PopupRounding = 12;
    style.FramePadding = ImVec2(10, 5);
    style.FrameRounding = 6;
    style.FrameBorderSize = 1;
    style.ItemSpacing = ImVec2(8, 6);
    style.ScrollbarRounding = 6;
    style.GrabRounding = 4;

    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = rgb(palette::kText);
    c[ImGuiCol_TextDisabled] = rgb(palette::kTextFaint);
    c[ImGuiCol_WindowBg] = rgb(palette::kWindowBg);
    c[ImGuiCol_ChildBg] = rgb(palette::kPanelBg);
    c[ImGuiCol_PopupBg] = rgb(palette::kPopupBg);
    c[ImGuiCol_Border] = rgb(palette::kRule);
    // All three frame states get the window background, so fields do not change fill on hover or
    // click; only their one-pixel border marks them.
    c[ImGuiCol_FrameBg] = c[ImGuiCol_FrameBgHovered] = c[ImGuiCol_FrameBgActive] = rgb(palette::kWindowBg);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ScrollbarGrab] = rgb(palette::kTrack);
    c[ImGuiCol_CheckMark] = rgb(palette::kGreen);
    c[ImGuiCol_Button] = rgb(palette::kControlBg);
    c[ImGuiCol_ButtonHovered] = rgb(palette::kControlHover);
    c[ImGuiCol_ButtonActive] = rgb(palette::kControlActive);
    // Selected selectables get no fill; only hovering and pressing tint them with translucent
    // white.
    c[ImGuiCol_Header] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_HeaderHovered] = white(0.06f);
    c[ImGuiCol_HeaderActive] = white(0.10f);
    c[ImGuiCol_Separator] = rgb(palette::kRule);
    c[ImGuiCol_TableBorderStrong] = rgb(palette::kRule);
    c[ImGuiCol_TableBorderLight] = rgb(palette::kRuleFaint);
    c[ImGuiCol_TableRowBgAlt] = white(0.02f);
    c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0.55f);
}

}  // namespace theme
