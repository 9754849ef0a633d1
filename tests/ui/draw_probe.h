#pragma once
// Small readers of a drawn frame for the widget tests: the text runs of one window, the area
// covered by one fill colour, and a window that draws a widget at a known place.

#include <cfloat>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "harness/gui_harness.h"

namespace probe {

inline constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings |
                                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize;

// A window "Probe" over the top-left 800 x 600 pixels, drawing `body` each frame.
inline std::function<void()> inWindow(std::function<void()> body) {
    return [body = std::move(body)] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("Probe", nullptr, kFlags);
        body();
        ImGui::End();
    };
}

// Every run of the last frame that equals text, in drawing order.
inline std::vector<const DrawnText*> runs(const GuiHarness& gui, const std::string& text) {
    std::vector<const DrawnText*> found;
    for (const DrawnText& t : gui.texts()) {
        if (t.text == text) found.push_back(&t);
    }
    return found;
}

// The centres of every occurrence of text in the runs of the last frame, in drawing order. A
// run can hold several items that lie whole spaces apart; the default font measures the parts.
inline std::vector<ImVec2> glyphCentres(const GuiHarness& gui, const std::string& text) {
    std::vector<ImVec2> centres;
    for (const DrawnText& t : gui.texts()) {
        for (std::size_t at = t.text.find(text); at != std::string::npos; at = t.text.find(text, at + 1)) {
            const float before = ImGui::CalcTextSize(t.text.c_str(), t.text.c_str() + at).x;
            const float own = ImGui::CalcTextSize(text.c_str()).x;
            centres.emplace_back(t.pos.x + before + own / 2, t.pos.y + t.fontSize / 2);
        }
    }
    return centres;
}

// The first run equal to text drawn in a window whose name starts with windowPrefix.
inline const DrawnText* findIn(const GuiHarness& gui, const std::string& text, const std::string& windowPrefix) {
    for (const DrawnText& t : gui.texts()) {
        if (t.text == text && t.window.rfind(windowPrefix, 0) == 0) return &t;
    }
    return nullptr;
}

// The box around every untextured vertex of exactly this colour in the last frame (the solid
// part of fills and lines; anti-aliased fringes fade out and are left out), or none.
inline std::optional<ImRect> colourBounds(ImU32 colour, const std::string& windowPrefix = "") {
    const ImDrawData* data = ImGui::GetDrawData();
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    ImRect box(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
    bool any = false;
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        const std::string owner = list->_OwnerName ? list->_OwnerName : "";
        if (owner.rfind(windowPrefix, 0) != 0) continue;
        for (const ImDrawVert& v : list->VtxBuffer) {
            if (v.col != colour || v.uv.x != white.x || v.uv.y != white.y) continue;
            box.Add(v.pos);
            any = true;
        }
    }
    return any ? std::optional<ImRect>(box) : std::nullopt;
}

inline ImU32 rgbU32(std::uint32_t rgb, int alpha = 255) {
    return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

}  // namespace probe
