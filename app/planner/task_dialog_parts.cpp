/*
 * Draws and formats the small pieces that the task edit and completion dialogs share: field
 * captions and right-aligned hints in the small font, the date subtitle, an amount without its
 * currency suffix, a window title kept intact under ImGui's "##" label rule, buttons in given
 * colours, and the fixed look of both modals. Each drawing helper pops exactly the styles and
 * fonts it pushed before returning, so the caller's style is left as it was.
 */
#include "app/planner/task_dialog_parts.h"

#include <cfloat>
#include <cstdlib>

#include <fmt/format.h>
#include <imgui.h>

#include "core/date.h"
#include "core/money_format.h"
#include "core/text_format.h"
#include "store/task_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace ui {
namespace {

constexpr float kSmallSize = 13;
// Stripped by moneyRubles, so the amount field's text carries no currency.
constexpr std::string_view kRoubleSuffix = " ₽";

}  // namespace

void fieldLabel(Str id) {
    ImGui::PushFont(draw::smallFont());
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextMuted));
    ImGui::TextUnformatted(tr(id));
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

void faintRight(Str id) {
    const char* text = tr(id);
    // Measured at kSmallSize to place the text flush with the right edge of the content region.
    const float width = draw::smallFont()->CalcTextSizeA(kSmallSize, FLT_MAX, 0, text).x;
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - width);
    ImGui::PushFont(draw::smallFont());
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextFaint));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

// A short weekday name with its first letter lowered, then the day, month and four-digit year,
// zero-padded and joined by dots.
std::string dateSub(const std::string& date) {
    return fmt::format("{}, {:02d}.{:02d}.{:04d}", widgets::lowerFirstLetter(widgets::weekdayShort(date::weekday(date))),
                       date::dayOf(date), date::monthOf(date), date::yearOf(date));
}

std::string moneyRubles(long long minor) {
    std::string text = widgets::formatMoney(minor, false);
    // Text that does not end with the suffix is returned unchanged.
    if (text.ends_with(kRoubleSuffix)) text.resize(text.size() - kRoubleSuffix.size());
    return text;
}

std::string titleText(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        // A space goes between two adjacent '#', so "a##b" becomes "a# #b" and "###" becomes "# #
        // #". No "##" remains to cut the shown title short.
        if (c == '#' && !shown.empty() && shown.back() == '#') shown += ' ';
        shown += c;
    }
    return shown;
}

bool colouredButton(const char* label, float width, float height, unsigned fill, unsigned border, unsigned text) {
    ImGui::PushStyleColor(ImGuiCol_Button, theme::rgb(fill));
    ImGui::PushStyleColor(ImGuiCol_Border, theme::rgb(border));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(text));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    const bool clicked = ImGui::Button(label, ImVec2(width, height));
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(3);
    return clicked;
}

// Height 0 lets the window fit its content, and ImGuiCond_Always reapplies the width every frame.
ModalLook taskDialogLook(float width) {
    return {ImVec2(width, 0), ImGuiCond_Always,
            ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse};
}

std::optional<TaskInstance> findTask(const TaskRepository& tasks, long long id) { return tasks.instance(id); }

}  // namespace ui
