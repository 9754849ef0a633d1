// The look that the templates screen's panels and dialogs share.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/context.h"
#include "app/templates/templates_parts.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace tplui {
namespace {

constexpr float kDash = 6;
constexpr float kDashGap = 4;

struct ButtonColours {
    std::uint32_t fill, border, text;
};
constexpr ButtonColours kGreen{palette::kGreenDeep, palette::kGreen, palette::kGreenLight};
constexpr ButtonColours kRed{palette::kRedDeep, palette::kRed, palette::kRedLight};

// Pushes three colours and one style variable. popButtonColours pops exactly these, so each push
// must be followed by it.
void pushButton(const ButtonColours& colours) {
    ImGui::PushStyleColor(ImGuiCol_Button, theme::rgb(colours.fill));
    ImGui::PushStyleColor(ImGuiCol_Border, theme::rgb(colours.border));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(colours.text));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.f);
}

// Steps a unit vector along a→b, starting a 6 px dash every 10 px and cutting the last dash at b.
// Example: a 25 px line gets dashes at 0–6, 10–16 and 20–25. A zero-length line returns early,
// which avoids dividing by zero.
void dashedLine(ImDrawList* list, ImVec2 a, ImVec2 b, ImU32 colour, float thickness) {
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    if (length <= 0) return;
    const ImVec2 step((b.x - a.x) / length, (b.y - a.y) / length);
    for (float at = 0; at < length; at += kDash + kDashGap) {
        const float end = std::min(at + kDash, length);
        list->AddLine(ImVec2(a.x + step.x * at, a.y + step.y * at), ImVec2(a.x + step.x * end, a.y + step.y * end),
                      colour, thickness);
    }
}

}  // namespace

// Each side restarts the dash pattern at its starting corner, so every corner begins with a dash.
void drawDashedRect(ImDrawList* list, ImVec2 min, ImVec2 max, ImU32 colour, float thickness) {
    dashedLine(list, min, ImVec2(max.x, min.y), colour, thickness);
    dashedLine(list, ImVec2(max.x, min.y), max, colour, thickness);
    dashedLine(list, max, ImVec2(min.x, max.y), colour, thickness);
    dashedLine(list, ImVec2(min.x, max.y), min, colour, thickness);
}

void pushGreenButton() { pushButton(kGreen); }
void pushRedButton() { pushButton(kRed); }
void popButtonColours() {
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(3);
}

// The colours are pushed around this one button only, so later widgets keep the default style.
bool greenButton(const char* label, ImVec2 size) {
    pushGreenButton();
    const bool clicked = ImGui::Button(label, size);
    popButtonColours();
    return clicked;
}

bool redButton(const char* label, ImVec2 size) {
    pushRedButton();
    const bool clicked = ImGui::Button(label, size);
    popButtonColours();
    return clicked;
}

void smallText(ImDrawList* list, ImVec2 pos, float size, std::uint32_t colour, const std::string& text) {
    list->AddText(draw::smallFont(), size, pos, theme::rgbU32(colour), text.c_str(),
                  text.c_str() + text.size());
}

float smallTextWidth(float size, const std::string& text) {
    // Measured with no wrapping, as one line.
    return draw::smallFont()->CalcTextSizeA(size, FLT_MAX, 0, text.c_str(), text.c_str() + text.size()).x;
}

void formLabel(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextMuted));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

void fieldCaption(const char* text) {
    // The small font is pushed before formLabel's colour and popped after it, so the pushes and
    // pops nest.
    ImGui::PushFont(draw::smallFont());
    formLabel(text);
    ImGui::PopFont();
}

std::string popupName(const char* id, const char* title) { return fmt::format("{}###{}", title, id); }

// Takes items by value and returns the new order. Example: [A, B, C] with from 0 and to 2 takes A
// out, leaving [B, C], then inserts it at index 2, giving [B, C, A].
std::vector<TemplateItem> movedItem(std::vector<TemplateItem> items, int from, int to) {
    const int count = static_cast<int>(items.size());
    if (from == to || from < 0 || from >= count || to < 0 || to >= count) return items;
    TemplateItem moving = std::move(items[from]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(moving));
    return items;
}

}  // namespace tplui
