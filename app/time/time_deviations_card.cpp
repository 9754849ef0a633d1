// The time screen's deviations card: skipped, postponed and off-plan tasks of the period, one
// row each, newest date first, in a scrolling list.
#include <algorithm>
#include <cmath>

#include "app/context.h"
#include "app/shared/group_scope.h"
#include "app/time/time_cards.h"
#include "app/time/time_figures.h"
#include "app/time/time_scope.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "domain/category_text.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace timescreen {
namespace {

const ImVec2 kTitleAt{20, 14};
constexpr float kSubtitleGap = 14;
constexpr float kSubtitleDrop = 2;
constexpr float kListTop = 42;
// The list child is the card's height less this: 42 px above it for the title and the rest below
// for the footnote.
constexpr float kListReserve = 68;   // title above the list, footnote below
constexpr float kFootnoteX = 20;
constexpr float kFootnoteUp = 20;

// Each row's height, and also the step by which drawList finds the rows in view and sizes the
// scrolled content.
constexpr float kRowHeight = 34;
constexpr float kTextTop = 8;
constexpr float kSide = 20;
// In group scope a person dot sits at x 130, which moves the status badge from 116 to 148 and the
// title from 146 to 180.
constexpr float kDotX = 130;
constexpr float kDotY = 14;
constexpr float kDotRadius = 4;
constexpr float kBadgeX = 116;
constexpr float kGroupBadgeX = 148;
constexpr float kBadgeTop = 7;
constexpr float kBadgeSide = 18;
constexpr float kBadgeRounding = 4;
constexpr float kBadgeAlpha = 0.2f;
constexpr float kTitleX = 146;
constexpr float kGroupTitleX = 180;
constexpr float kPillGap = 12;
constexpr float kPillSize = 12;
constexpr float kPillPadding = 8;
constexpr float kPillTop = 7;
constexpr float kPillBottom = 25;
constexpr float kPillRounding = 9;
constexpr float kPillAlpha = 0.18f;
const ImVec2 kEmptyAt{20, 14};
constexpr float kListEndGap = 2;

struct RowFrame {
    float left;   // the list's left edge on screen
    float width;  // the list's width without its scroll bar
    bool group;
};

void drawText(ImDrawList* draw, ImVec2 at, ImU32 colour, const std::string& text) {
    draw->AddText(at, colour, text.c_str(), text.c_str() + text.size());
}

// A rounded pill tinted at 18% of the category colour, as wide as the label plus 8 px on each
// side, with the label in the full colour in the small font.
void drawCategoryPill(ImDrawList* draw, const std::string& key, float left, float top) {
    ImFont* font = draw::smallFont();
    const std::string label = widgets::categoryLabel(key);
    const ImVec4 colour = theme::categoryColor(key);
    ImVec4 tint = colour;
    tint.w = kPillAlpha;
    const float width = draw::textWidth(font, kPillSize, label);
    draw->AddRectFilled(ImVec2(left, top + kPillTop), ImVec2(left + width + 2 * kPillPadding, top + kPillBottom),
                        ImGui::GetColorU32(tint), kPillRounding);
    draw->AddText(font, kPillSize, ImVec2(left + kPillPadding, top + kTextTop), ImGui::GetColorU32(colour),
                  label.c_str(), label.c_str() + label.size());
}

// Draws one deviation with its top at screen y top: the date, in group scope the author's colour
// dot, the status badge, the title and the category pill. On the right goes the text, prefixed
// with the author's name in group scope, and a faint rule closes the row. row.instance must point
// to a live TaskInstance.
void drawRow(AppContext& app, ImDrawList* draw, const Deviation& row, const RowFrame& frame, float top) {
    const TaskInstance& instance = *row.instance;
    const float left = frame.left;
    const float textTop = top + kTextTop;
    drawText(draw, ImVec2(left + kSide, textTop), theme::rgbU32(palette::kTextMuted), widgets::compactDate(instance.date));
    if (frame.group) {
        draw->AddCircleFilled(ImVec2(left + kDotX, top + kDotY), kDotRadius,
                              ImGui::GetColorU32(app.session.personColor(instance.person_id)));
    }
    const float badge = left + (frame.group ? kGroupBadgeX : kBadgeX);
    draw->AddRectFilled(ImVec2(badge, top + kBadgeTop), ImVec2(badge + kBadgeSide, top + kBadgeTop + kBadgeSide),
                        theme::rgbU32(row.colour, kBadgeAlpha), kBadgeRounding);
    const float glyphWidth = ImGui::CalcTextSize(row.glyph).x;
    // Centres the glyph in the 18-px badge by its measured width.
    draw->AddText(ImVec2(badge + (kBadgeSide - glyphWidth) / 2, textTop), theme::rgbU32(row.colour), row.glyph);

    const float titleX = left + (frame.group ? kGroupTitleX : kTitleX);
    drawText(draw, ImVec2(titleX, textTop), theme::rgbU32(palette::kText), instance.title);
    const float titleWidth =
        ImGui::CalcTextSize(instance.title.c_str(), instance.title.c_str() + instance.title.size(), false).x;
    // The pill follows the title's measured width plus 12 px, so it moves with each title.
    drawCategoryPill(draw, instance.category, titleX + titleWidth + kPillGap, top);

    const std::string right = frame.group ? widgets::personName(app, instance.person_id) + " · " + row.text : row.text;
    const float rightWidth = ImGui::CalcTextSize(right.c_str(), right.c_str() + right.size(), false).x;
    // Right-aligned 20 px inside the list's width, which leaves out the scroll bar when one shows.
    drawText(draw, ImVec2(left + frame.width - kSide - rightWidth, textTop), theme::rgbU32(palette::kTextMuted), right);
    draw->AddLine(ImVec2(left + kSide, top + kRowHeight), ImVec2(left + frame.width - kSide, top + kRowHeight),
                  theme::rgbU32(palette::kRuleFaint), 1);
}

// The rows inside the scrolling child; only those in view are drawn, the rest only take room.
void drawList(AppContext& app, const std::vector<Deviation>& rows, bool group) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 listPos = ImGui::GetWindowPos();
    // Screen y of the content's top; it moves up as the list scrolls, and row i sits 34 × i below
    // it.
    const float contentTop = listPos.y - ImGui::GetScrollY();
    // With no rows the message shows and the rest still runs, so the content height falls to
    // kListEndGap.
    if (rows.empty()) {
        drawText(draw, ImVec2(listPos.x + kEmptyAt.x, contentTop + kEmptyAt.y), theme::rgbU32(palette::kTextFaint),
                 tr(txt::NoTasksInPeriod));
    }
    // The width less the scroll bar when one shows (the region's padding on both sides added back).
    const float width = ImGui::GetWindowContentRegionMax().x + ImGui::GetWindowContentRegionMin().x;
    const RowFrame frame{listPos.x, width, group};
    const float scroll = ImGui::GetScrollY();
    // Only rows in view are drawn. With scroll 100 and window height 200, first = floor(100 / 34)
    // = 2 and end = ceil(300 / 34) + 1 = 10, so rows 2 to 9 are drawn, clamped to the row count.
    const std::size_t first = std::size_t(std::max(0.f, std::floor(scroll / kRowHeight)));
    const std::size_t end =
        std::min(rows.size(), std::size_t(std::ceil((scroll + ImGui::GetWindowHeight()) / kRowHeight)) + 1);
    for (std::size_t i = first; i < end; ++i) drawRow(app, draw, rows[i], frame, contentTop + kRowHeight * float(i));
    // A 1×1 item placed past the last row gives the child its full content height, e.g. 50 rows
    // give 1702 px, so the scroll bar covers every row though only those in view are drawn.
    ImGui::SetCursorPos(ImVec2(0, kRowHeight * float(rows.size()) + kListEndGap));
    ImGui::Dummy(ImVec2(1, 1));
}

}  // namespace

// Draws the card: the title with the subtitle beside it, the scrolling list in a child window, and
// the footnote. The list's scroll position is the only state, and ImGui keeps it under the child's
// ID.
void drawDeviations(AppContext& app, const PeriodTasks& period, const Scope& scope, float x, float y, float w, float h,
                    bool group) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const ImVec2 origin(windowPos.x + x, windowPos.y + y);
    panelBox(draw, origin, w, h);
    const std::string title = trf(group ? txt::GroupDeviations : txt::Deviations, scope.label);
    const ImVec2 titleAt(origin.x + kTitleAt.x, origin.y + kTitleAt.y);
    drawText(draw, titleAt, theme::rgbU32(palette::kText), title);
    ImFont* small = draw::smallFont();
    const float titleWidth = ImGui::CalcTextSize(title.c_str(), title.c_str() + title.size(), false).x;
    draw->AddText(small, small->FontSize, ImVec2(titleAt.x + titleWidth + kSubtitleGap, titleAt.y + kSubtitleDrop),
                  theme::rgbU32(palette::kTextFaint), tr(txt::DeviationsSubtitle));

    // Built again each frame; each row points into period.notable, which stays alive for this
    // call.
    const std::vector<Deviation> rows = deviations(period.notable, period.nowAbsMin);
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + kListTop));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));  // the card shows through
    // Sizes are kept at least 1 px, since ImGui reads a zero size as filling the remaining region.
    ImGui::BeginChild("##devs", ImVec2(std::max(w, 1.f), std::max(h - kListReserve, 1.f)), false);
    drawList(app, rows, group);
    ImGui::EndChild();
    ImGui::PopStyleColor();

    draw->AddText(small, small->FontSize, ImVec2(origin.x + kFootnoteX, origin.y + h - kFootnoteUp),
                  theme::rgbU32(palette::kTextFaint), tr(group ? txt::GroupDeviationsFootnote : txt::DeviationsFootnote));
}

}  // namespace timescreen
