// The navigation rail: the three planner screens, and a More menu with the other screens and
// the copying of the day report (App::drawRail, App::buildDayReportText).
#include <algorithm>
#include <array>
#include <cfloat>

#include "app/app.h"
#include "ui/bar_window.h"
#include "app/frame/day_report.h"
#include "app/frame/rail_icons.h"
#include "core/strings.h"
#include "store/task_repository.h"
#include "ui/draw.h"
#include "ui/frame_layout.h"
#include "ui/theme.h"
#include "ui/palette.h"

namespace {

constexpr std::uint32_t kBackground = palette::kBarBg;

// The three screen items start 12, 80 and 148 below the rail's top. The More item starts 78 above
// its bottom, so on a rail 600 high it starts at 522.
constexpr float kFirstItemY = 12;
constexpr float kItemStep = 68;
constexpr float kMoreFromBottom = 78;
// The button starts 4 above the item's look and is 70 high, so it covers the 52-high highlight and
// the label that ends 50 below the item's top.
const ImVec2 kItemButtonOffset{4, -4};
const ImVec2 kItemButtonSize{56, 70};
// The highlight runs from 6 to 58, so it is centred on the icon's x of 32.
constexpr float kSelectedLeft = 6;
constexpr float kSelectedRight = 58;
constexpr float kSelectedHeight = 52;
constexpr float kSelectedRounding = 8;
constexpr std::uint32_t kSelectedFill = palette::kGreenDeep;
constexpr float kIconCentreX = 32;
constexpr float kIconCentreDy = 18;
constexpr float kLabelTopDy = 37;
constexpr float kLabelSize = 13;

// The menu's left edge is 8 right of the rail. Its top is 270 above the rail's bottom and it is
// 254 high, so it ends 16 above that bottom; its six 38-high rows, starting 12 down, fill 240 of
// it.
constexpr float kMenuGap = 8;  // between the rail and the menu
constexpr float kMenuWidth = 240;
constexpr float kMenuHeight = 254;
constexpr float kMenuTopAboveRailBottom = 270;
constexpr std::uint32_t kMenuBackground = palette::kPanelBg;
constexpr float kMenuRounding = 12;
constexpr float kRowTop = 12;
constexpr float kRowHeight = 38;
constexpr float kRowLeft = 8;
constexpr float kRowWidth = 224;
constexpr float kRowRounding = 6;
constexpr float kRowLabelX = 20;
constexpr float kRowLabelSize = 14;
constexpr float kRowIconX = 212;
constexpr float kSeparatorLeft = 16;
constexpr float kSeparatorRight = 224;
constexpr std::uint32_t kSeparator = palette::kRuleFaint;
constexpr ImU32 kRowHover = IM_COL32(255, 255, 255, 16);
// OpenPopup and BeginPopup must use this same id, or the menu never opens.
constexpr const char* kMenuId = "##moremenu";

struct RailItem {
    std::int32_t screen;
    Str label;
    RailIcon icon;
};
constexpr std::array<RailItem, 3> kScreenItems = {{
    {kScreenDay, txt::Day, railicons::day},
    {kScreenWeek, txt::Week, railicons::week},
    {kScreenMonth, txt::Month, railicons::month},
}};
// Its screen is used only for the highlight. A click on it opens the menu and leaves the screen
// unchanged.
constexpr RailItem kMoreItem{kScreenTemplates, txt::More, railicons::more};  // selected on templates
// This id differs from the screen codes 0 to 2 that the other items use as ids, so the four
// buttons never share an id.
constexpr int kMoreItemId = -1;

// The menu rows use this marker in place of a screen code, since no screen has a negative code.
constexpr std::int32_t kCopyReport = -1;
struct MenuRow {
    std::int32_t screen;  // kCopyReport: the day report row
    Str label;
    RailIcon icon;        // null: none
};
// Rows are drawn top down in this order. A row without an icon also gets a faint label and no
// separator below it.
constexpr std::array<MenuRow, 6> kMenuRows = {{
    {kScreenTemplates, txt::Templates, railicons::templates},
    {kScreenFinance, txt::Finance, railicons::finance},
    {kScreenTime, txt::TimeTracking, railicons::time},
    {kScreenPeople, txt::Profiles, railicons::profiles},
    {kScreenSettings, txt::Settings, railicons::settings},
    {kCopyReport, txt::DayReportCopy, nullptr},
}};

// One rail item whose look starts at y; true when clicked.
bool drawItem(int id, const RailItem& item, float y, bool selected) {
    // The button is submitted before anything is drawn, so its hover state is known. The look is
    // drawn through the draw list at the window position, independent of the cursor.
    ImGui::SetCursorPos(ImVec2(kItemButtonOffset.x, y + kItemButtonOffset.y));
    ImGui::PushID(id);
    const bool clicked = ImGui::InvisibleButton("##ri", kItemButtonSize);
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();

    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetWindowPos();
    if (selected) {
        const ImVec2 a(origin.x + kSelectedLeft, origin.y + y);
        const ImVec2 b(origin.x + kSelectedRight, origin.y + y + kSelectedHeight);
        draw.AddRectFilled(a, b, theme::rgbU32(kSelectedFill), kSelectedRounding);
        draw.AddRect(a, b, theme::rgbU32(kBarGreen), kSelectedRounding, 0, 1);
    }
    // The colour is chosen in this order: selected first, then hovered, then muted.
    const ImU32 colour = theme::rgbU32(selected ? kBarGreen : hovered ? kBarBright : kBarMuted);
    item.icon(draw, ImVec2(origin.x + kIconCentreX, origin.y + y + kIconCentreDy), colour);
    const char* label = tr(item.label);
    // The label is centred under the icon: a label 30 wide starts at x 17.
    const float width = draw::smallFont()->CalcTextSizeA(kLabelSize, FLT_MAX, 0, label).x;
    draw.AddText(draw::smallFont(), kLabelSize, ImVec2(origin.x + kIconCentreX - width / 2, origin.y + y + kLabelTopDy), colour,
                 label);
    return clicked;
}

// One row of the More menu; true when clicked.
bool drawMenuRow(int index, const MenuRow& row) {
    // Each row sits 38 below the one above it: row 2 starts at 12 + 76 = 88.
    const float top = kRowTop + kRowHeight * float(index);
    ImGui::SetCursorPos(ImVec2(kRowLeft, top));
    ImGui::PushID(index);
    const bool clicked = ImGui::InvisibleButton("##mi", ImVec2(kRowWidth, kRowHeight));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();

    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetWindowPos();
    if (hovered) {
        draw.AddRectFilled(ImVec2(origin.x + kRowLeft, origin.y + top),
                           ImVec2(origin.x + kRowLeft + kRowWidth, origin.y + top + kRowHeight), kRowHover,
                           kRowRounding);
    }
    // The label is centred vertically in the row: (38 - 14) / 2 puts it 12 below the row's top.
    const float labelY = origin.y + top + (kRowHeight - kRowLabelSize) / 2;
    draw.AddText(draw::smallFont(), kRowLabelSize, ImVec2(origin.x + kRowLabelX, labelY), theme::rgbU32(row.icon ? kBarBright : kBarFaint),
                 tr(row.label));
    if (row.icon) {
        row.icon(draw, ImVec2(origin.x + kRowIconX, origin.y + top + kRowHeight / 2), theme::rgbU32(kBarMuted));
        const float bottom = origin.y + top + kRowHeight;
        draw.AddLine(ImVec2(origin.x + kSeparatorLeft, bottom), ImVec2(origin.x + kSeparatorRight, bottom),
                     theme::rgbU32(kSeparator), 1);
    }
    return clicked;
}

}  // namespace

// The rail fills the space between the top bar and the status bar. The height is clamped to 1, so
// a very small viewport never gives the window a zero or negative size.
void App::drawRail() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 pos(viewport->Pos.x, viewport->Pos.y + kTopBarHeight);
    const float height = std::max(viewport->Size.y - kTopBarHeight - kStatusBarHeight, 1.f);
    beginBarWindow("##rail", pos, ImVec2(kRailWidth, height), kBackground);
    // The rule sits half a pixel inside the right edge, so a one-pixel line falls on the rail's
    // last column.
    const float right = pos.x + kRailWidth - 0.5f;
    drawBarRule(ImVec2(right, pos.y), ImVec2(right, pos.y + height));

    for (std::size_t i = 0; i < kScreenItems.size(); ++i) {
        const RailItem& item = kScreenItems[i];
        if (drawItem(item.screen, item, kFirstItemY + kItemStep * float(i), session_.ui.screen == item.screen)) {
            session_.ui.screen = item.screen;
        }
    }
    // The More item's position is measured from the rail's height, so it stays anchored to the
    // bottom when the window is resized.
    if (drawItem(kMoreItemId, kMoreItem, height - kMoreFromBottom, session_.ui.screen == kMoreItem.screen)) {
        ImGui::OpenPopup(kMenuId);
    }

    // The position and size are set every frame before BeginPopup, so the menu follows the rail
    // when the viewport changes.
    ImGui::SetNextWindowPos(ImVec2(pos.x + kRailWidth + kMenuGap, pos.y + height - kMenuTopAboveRailBottom));
    ImGui::SetNextWindowSize(ImVec2(kMenuWidth, kMenuHeight));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, kMenuRounding);
    ImGui::PushStyleColor(ImGuiCol_PopupBg, theme::rgb(kMenuBackground));
    ImGui::PushStyleColor(ImGuiCol_Border, theme::rgb(kBarRuleColour));
    // The style pushes must surround BeginPopup, because the popup takes its padding, rounding and
    // colours when it begins. The pops must match the two colours and two vars pushed.
    const bool menuOpen = ImGui::BeginPopup(kMenuId, ImGuiWindowFlags_NoMove);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
    if (menuOpen) {
        for (std::size_t i = 0; i < kMenuRows.size(); ++i) {
            const MenuRow& row = kMenuRows[i];
            if (!drawMenuRow(int(i), row)) continue;
            if (row.screen == kCopyReport) {
                // The report text is built only on the click, not on every frame.
                ImGui::SetClipboardText(buildDayReportText().c_str());
            } else {
                session_.ui.screen = row.screen;
            }
            // Any chosen row closes the menu. The loop still finishes drawing the remaining rows
            // this frame before EndPopup.
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    endBarWindow();
}

std::string App::buildDayReportText() {
    // With no profiles the report is an empty string. Otherwise it uses the active profile's
    // statistics for the selected date.
    if (session_.people().empty()) return {};
    return dayReportText(session_.ui.date, stores_.tasks->statsForDate(session_.activePersonId(), session_.ui.date));
}
