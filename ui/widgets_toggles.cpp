// The on/off switch and the seven weekday toggles.
#include <algorithm>

#include "core/text_format.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "ui/palette.h"

namespace widgets {
namespace {

constexpr float kTrackWidth = 36;
constexpr float kTrackHeight = 20;
constexpr float kKnobRadius = 8;
constexpr float kKnobInset = 10;  // knob centre from the track's nearer end
constexpr std::uint32_t kTrackOn = palette::kGreen;
constexpr std::uint32_t kTrackOff = palette::kTrack;

constexpr int kDays = 7;
constexpr float kDayButtonWidth = 34;
constexpr float kDayLabelPad = 2;  // the least room beside a day's name inside its button

struct DayColours {
    std::uint32_t button, border, text;
};
constexpr DayColours kDayOn{palette::kGreenDeep, palette::kGreen, palette::kGreenLight};
constexpr DayColours kDayOff{palette::kControlBg, palette::kRule, palette::kTextMuted};

}  // namespace

bool toggleSwitch(const char* id, bool* value) {
    ImGui::PushID(id);
    ImGui::InvisibleButton("##sw", ImVec2(kTrackWidth, kTrackHeight));
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    if (clicked) *value = !*value;
    const ImVec2 p = ImGui::GetItemRectMin();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(p, ImVec2(p.x + kTrackWidth, p.y + kTrackHeight),
                        ImGui::GetColorU32(theme::rgb(*value ? kTrackOn : kTrackOff)), kTrackHeight / 2);
    const float knobX = *value ? p.x + kTrackWidth - kKnobInset : p.x + kKnobInset;
    draw->AddCircleFilled(ImVec2(knobX, p.y + kTrackHeight / 2), kKnobRadius, IM_COL32_WHITE);
    ImGui::PopID();
    return clicked;
}

bool weekdayToggles(std::uint8_t& mask) {
    // Every label must fit its narrow button: the padding shrinks to a little, and when one
    // of the seven names is still too wide in the current font (English "Wed"), all seven are
    // drawn in the small font, on buttons of the usual height.
    const float height = ImGui::GetFrameHeight();
    float widest = 0;
    for (int day = 0; day < kDays; ++day) widest = std::max(widest, ImGui::CalcTextSize(weekdayShort(day)).x);
    ImFont* font = widest <= kDayButtonWidth - 2 * kDayLabelPad || !theme::fontSmall ? ImGui::GetFont() : theme::fontSmall;
    ImGui::PushFont(font);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(kDayLabelPad, ImGui::GetStyle().FramePadding.y));
    bool changed = false;
    for (int day = 0; day < kDays; ++day) {
        if (day > 0) ImGui::SameLine(0, -1);
        const std::uint8_t bit = std::uint8_t(1u << day);
        const DayColours& look = (mask & bit) ? kDayOn : kDayOff;
        ImGui::PushID(day);
        ImGui::PushStyleColor(ImGuiCol_Button, theme::rgb(look.button));
        ImGui::PushStyleColor(ImGuiCol_Border, theme::rgb(look.border));
        ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(look.text));
        if (ImGui::Button(weekdayShort(day), ImVec2(kDayButtonWidth, height))) {
            mask ^= bit;
            changed = true;
        }
        ImGui::PopStyleColor(3);
        ImGui::PopID();
    }
    ImGui::PopStyleVar();
    ImGui::PopFont();
    return changed;
}

}  // namespace widgets
