// The date field (a day back, the date as text, a day on) and the date range built of two.
#include <cstdio>

#include "core/date.h"
#include "core/strings.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "ui/palette.h"

namespace widgets {
namespace {

constexpr float kArrowWidth = 26;
constexpr float kArrowHeight = 28;
constexpr float kDateTextWidth = 116;
constexpr float kGap = 6;
constexpr float kDateFieldWidth = kArrowWidth + kGap + kDateTextWidth + kGap + kArrowWidth;
constexpr float kGapBetweenFields = 14;
const ImVec2 kRangeFramePadding{8, 5};
constexpr std::uint32_t kCaptionColour = palette::kTextMuted;

// The arrows step from the stored date; a date that is not one (a period never set) steps
// from today instead of failing on the text.
std::string stepDay(const std::string& date, int days) {
    return date::addDays(date::valid(date) ? date : date::today(), days);
}

void caption(Str id) {
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(kCaptionColour));
    ImGui::TextUnformatted(tr(id));
    ImGui::PopStyleColor();
}

}  // namespace

bool dateField(const char* id, std::string& date) {
    ImGui::PushID(id);
    bool changed = false;
    if (ImGui::Button("‹", ImVec2(kArrowWidth, kArrowHeight))) {
        date = stepDay(date, -1);
        changed = true;
    }
    ImGui::SameLine(0, kGap);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s", date.c_str());
    ImGui::SetNextItemWidth(kDateTextWidth);
    if (ImGui::InputText("##d", buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue) && date::valid(buf)) {
        date = buf;
        changed = true;
    }
    ImGui::SameLine(0, kGap);
    if (ImGui::Button("›", ImVec2(kArrowWidth, kArrowHeight))) {
        date = stepDay(date, 1);
        changed = true;
    }
    ImGui::PopID();
    return changed;
}

bool dateRangePicker(const char* id, std::string& from, std::string& to) {
    ImGui::PushID(id);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, kRangeFramePadding);
    caption(txt::FromCaption);
    ImGui::SameLine(0, kGap);
    bool changed = false;
    if (dateField("##from", from)) {
        if (to < from) to = from;
        changed = true;
    }
    ImGui::SameLine(0, kGapBetweenFields);
    caption(txt::ToCaption);
    ImGui::SameLine(0, kGap);
    if (dateField("##to", to)) {
        if (to < from) from = to;
        changed = true;
    }
    ImGui::PopStyleVar();
    ImGui::PopID();
    return changed;
}

float dateRangePickerWidth() {
    return ImGui::CalcTextSize(tr(txt::FromCaption)).x + kGap + kDateFieldWidth + kGapBetweenFields +
           ImGui::CalcTextSize(tr(txt::ToCaption)).x + kGap + kDateFieldWidth;
}

}  // namespace widgets
