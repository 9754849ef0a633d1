// The finance screen's operations panel: every operation of the scope, newest first, with its
// date, text, category, source, author (group scope), plan, actual amount and "adjusted" mark; a
// "✕" deletes a hand-made operation at once, and the add button opens the add dialog. Only the
// rows in view are drawn; the scroll region is as tall as all of them.
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>

#include <imgui.h>

#include "app/context.h"
#include "app/finance/finance_add_dialog.h"
#include "app/finance/finance_parts.h"
#include "core/date.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/panel_box.h"
#include "ui/theme.h"
#include "ui/toasts.h"

namespace ui::finance {
namespace {

// The offsets up to kFootnoteRise are pixels from the panel's top-left corner p.
const ImVec2 kTitleAt{20, 14};
constexpr float kSubtitleGap = 16;
constexpr float kSubtitleDrop = 2;
constexpr float kAddRight = 20;
constexpr float kAddTop = 10;
constexpr float kAddPadding = 28;
constexpr float kAddHeight = 28;
constexpr float kHeaderTop = 46;
constexpr float kHeaderSize = 12;
// The header rule sits at 64 px and the rows begin 8 px below it.
constexpr float kHeaderRule = 64;
constexpr float kSideMargin = 20;
constexpr float kRowsTop = 72;
// With rows from 72 px and a region h - 98 tall, the rows end at h - 26, so the footnote at h - 20
// lies below them.
constexpr float kRowsRoom = 98;  // header above and footnote below the rows
constexpr float kFootnoteRise = 20;

// The offsets from kTextTop to kDeleteTop count from the top of one 34 px row.
constexpr float kRowHeight = 34;
constexpr float kTextTop = 9;
constexpr float kDateLeft = 20;
constexpr float kTextLeft = 94;
constexpr float kPillTop = 6;
constexpr float kPillHeight = 18;
constexpr float kPillPadding = 20;
constexpr float kPillTextLeft = 10;
constexpr float kPillTextDrop = 2.5f;
constexpr float kPillSize = 13;
constexpr float kPillRounding = 9;
constexpr float kPillAlpha = 0.15f;
constexpr float kAdjustedGap = 8;
constexpr float kAdjustedSize = 12;
constexpr float kAdjustedPadding = 18;
// The adjusted pill runs from the row top + 6 to + 24, as tall as the source pill.
constexpr float kAdjustedBottom = 24;
constexpr float kAdjustedTextLeft = 9;
constexpr float kAuthorDotDrop = 15;
constexpr float kAuthorDotRadius = 4;
constexpr float kAuthorNameLeft = 13;
constexpr float kDeleteFromRight = 44;
constexpr float kDeleteTop = 5;
// The space left under the last row when the scroll height is set.
constexpr float kEndGap = 2;
const ImVec2 kEmptyAt{20, 14};
// Shown in the plan column when nothing was planned.
constexpr const char* kDash = "\u2014";

// Where the columns stand, as shares of the panel's width, in one scope or the other.
struct Columns {
    float category;
    float source;
    float author;  // group scope only
    // planRight and actualRight are right edges that the amounts end at; the other fields are left
    // edges. On a 1000 px panel in profile scope, the plan ends at 735 px and the actual at 825
    // px.
    float planRight;
    float actualRight;
};
// The profile scope leaves author at 0; it is read only when the group scope is drawn.
constexpr Columns kProfileColumns{0.46f, 0.6f, 0, 0.735f, 0.825f};
constexpr Columns kGroupColumns{0.43f, 0.54f, 0.64f, 0.756f, 0.828f};

void text(ImDrawList* draw, ImVec2 at, std::uint32_t colour, const std::string& value) {
    draw->AddText(at, theme::rgbU32(colour), value.c_str(), value.c_str() + value.size());
}
// Measured with the current font, so the text ends exactly at right.
void rightAligned(ImDrawList* draw, float right, float top, std::uint32_t colour, const std::string& value) {
    const float width = ImGui::CalcTextSize(value.c_str(), value.c_str() + value.size()).x;
    text(draw, ImVec2(right - width, top), colour, value);
}
// Example: an expense of 1500 shows as -1500, while an income of 1500 and a stored -1500 show
// unchanged.
long long shownSign(const FinanceTransaction& operation, long long amount) {
    // Stored amounts are positive; a negative one from a damaged row keeps its own sign.
    return operation.kind == FinanceKind::expense && amount > 0 ? -amount : amount;
}

// The group title is fixed text, while the profile title names the scope; the subtitle follows the
// measured title width, 16 px to the right and 2 px lower, in the small font.
void drawTitle(ImDrawList* draw, ImVec2 p, const Scope& scope, bool group) {
    const std::string title = group ? std::string(tr(txt::GroupOperations)) : trf(txt::OperationsOf, scope.label);
    text(draw, ImVec2(p.x + kTitleAt.x, p.y + kTitleAt.y), palette::kText, title);
    const float titleW = ImGui::CalcTextSize(title.c_str(), title.c_str() + title.size()).x;
    ImFont* font = draw::smallFont();
    draw->AddText(font, font->FontSize,
                  ImVec2(p.x + kTitleAt.x + titleW + kSubtitleGap, p.y + kTitleAt.y + kSubtitleDrop),
                  theme::rgbU32(palette::kTextFaint), tr(group ? txt::GroupOperationsSubtitle : txt::OperationsSubtitle));
}

// Right-aligned: its left edge is p.x + w - 20 - (label width + 28). Hovering keeps the normal
// colour; only the press brightens it. Returns true on the frame of the click.
bool drawAddButton(ImVec2 p, float w) {
    const char* label = tr(txt::AddManualOperation);
    const ImVec2 size(ImGui::CalcTextSize(label).x + kAddPadding, kAddHeight);
    ImGui::SetCursorScreenPos(ImVec2(p.x + w - kAddRight - size.x, p.y + kAddTop));
    ImGui::PushStyleColor(ImGuiCol_Button, theme::rgb(palette::kGreenDeep));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::rgb(palette::kGreenDeep));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::rgb(palette::kGreen));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kGreenLight));
    const bool pressed = ImGui::Button(label, size);
    // Pops exactly the four colours pushed above.
    ImGui::PopStyleColor(4);
    return pressed;
}

// Right-hand labels are measured at the same 12 px size they are drawn at, so they end at the same
// edges as the amounts below them.
void drawColumnHeader(ImDrawList* draw, ImVec2 p, float w, const Columns& columns, bool group) {
    ImFont* font = draw::smallFont();
    const float top = p.y + kHeaderTop;
    const auto label = [&](float x, Str id) {
        draw->AddText(font, kHeaderSize, ImVec2(x, top), theme::rgbU32(palette::kTextFaint), tr(id));
    };
    const auto rightLabel = [&](float right, Str id) {
        label(right - font->CalcTextSizeA(kHeaderSize, FLT_MAX, 0, tr(id)).x, id);
    };
    label(p.x + kDateLeft, txt::Date);
    label(p.x + kTextLeft, txt::ColumnTaskOrComment);
    label(p.x + columns.category * w, txt::ColumnCategory);
    label(p.x + columns.source * w, txt::ColumnSource);
    if (group) label(p.x + columns.author * w, txt::ColumnAuthor);
    rightLabel(p.x + columns.planRight * w, txt::ColumnPlanRub);
    rightLabel(p.x + columns.actualRight * w, txt::ColumnActualRub);
    draw->AddLine(ImVec2(p.x + kSideMargin, p.y + kHeaderRule), ImVec2(p.x + w - kSideMargin, p.y + kHeaderRule),
                  theme::rgbU32(palette::kRule));
}

// Task-made operations get a blue pill, hand-made ones a muted one; the fill is drawn at 15%
// opacity behind full-strength text.
void drawSourcePill(ImDrawList* draw, float x, float top, bool fromTask) {
    ImFont* font = draw::smallFont();
    const char* label = tr(fromTask ? txt::FromTask : txt::Manual);
    const float width = font->CalcTextSizeA(kPillSize, FLT_MAX, 0, label).x;
    const std::uint32_t fill = fromTask ? palette::kSeriesBlue : palette::kTextMuted;
    const std::uint32_t ink = fromTask ? palette::kSeriesBlueLight : palette::kTextMuted;
    const ImVec2 at(x, top + kPillTop);
    draw->AddRectFilled(at, ImVec2(at.x + width + kPillPadding, at.y + kPillHeight), theme::rgbU32(fill, kPillAlpha),
                        kPillRounding);
    draw->AddText(font, kPillSize, ImVec2(at.x + kPillTextLeft, at.y + kPillTextDrop), theme::rgbU32(ink), label);
}

// Starts 8 px to the right of the actual column's right edge, so it follows the amount rather than
// covering it.
void drawAdjustedPill(ImDrawList* draw, float x, float top) {
    ImFont* font = draw::smallFont();
    const char* label = tr(txt::Adjusted);
    const float width = font->CalcTextSizeA(kAdjustedSize, FLT_MAX, 0, label).x;
    const ImVec2 at(x + kAdjustedGap, top + kPillTop);
    draw->AddRectFilled(at, ImVec2(at.x + width + kAdjustedPadding, top + kAdjustedBottom),
                        theme::rgbU32(palette::kAmber, kPillAlpha), kPillRounding);
    draw->AddText(font, kAdjustedSize, ImVec2(at.x + kAdjustedTextLeft, top + kTextTop), theme::rgbU32(palette::kAmber),
                  label);
}

// One row at top (screen coordinates) of the region whose left edge is L and width W; true when
// its "✕" was pressed.
bool drawRow(AppContext& app, ImDrawList* draw, const FinanceTransaction& operation, float L, float W, float top,
             const Columns& columns, bool group) {
    const bool income = operation.kind == FinanceKind::income;
    const std::uint32_t kindColour = income ? palette::kIncome : palette::kRed;
    const float textTop = top + kTextTop;
    // "dd.mm" needs 6 bytes; the % 100 keeps each field at two digits so it fits the 8-byte
    // buffer. Example: 5 March prints "05.03".
    char day[8];
    std::snprintf(day, sizeof day, "%02d.%02d", date::dayOf(operation.date) % 100, date::monthOf(operation.date) % 100);
    text(draw, ImVec2(L + kDateLeft, textTop), palette::kTextMuted, day);
    // An operation without a note shows its category in the text column instead.
    text(draw, ImVec2(L + kTextLeft, textTop), palette::kText,
         operation.note.empty() ? operation.category : operation.note);
    text(draw, ImVec2(L + columns.category * W, textTop), kindColour, operation.category);
    // A nonzero instance_id marks an operation made from a task.
    drawSourcePill(draw, L + columns.source * W, top, operation.instance_id != 0);
    if (group) {
        // The dot and the name share the person's colour from the session.
        const ImU32 colour = ImGui::GetColorU32(app.session.personColor(operation.person_id));
        const float x = L + columns.author * W;
        draw->AddCircleFilled(ImVec2(x + kAuthorDotRadius, top + kAuthorDotDrop), kAuthorDotRadius, colour);
        const std::string name = widgets::personName(app, operation.person_id);
        draw->AddText(ImVec2(x + kAuthorNameLeft, textTop), colour, name.c_str(), name.c_str() + name.size());
    }
    // A plan of 0 counts as no plan and shows a dash.
    if (operation.planned_minor == 0)
        rightAligned(draw, L + columns.planRight * W, textTop, palette::kTextFaint, kDash);
    else
        rightAligned(draw, L + columns.planRight * W, textTop, palette::kTextMuted,
                     moneyNoRub(shownSign(operation, operation.planned_minor)));
    rightAligned(draw, L + columns.actualRight * W, textTop, kindColour,
                 moneyNoRub(shownSign(operation, operation.amount_minor)));
    if (operation.adjusted) drawAdjustedPill(draw, L + columns.actualRight * W, top);

    bool pressed = false;
    // Only hand-made operations, with instance_id 0, get a delete button.
    if (operation.instance_id == 0) {
        ImGui::SetCursorScreenPos(ImVec2(L + W - kDeleteFromRight, top + kDeleteTop));
        // Every row's button has the same label, so the operation's id keeps their ImGui ids
        // apart.
        ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::intptr_t>(operation.id)));
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::rgb(palette::kRedDeep));
        ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextFaint));
        ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0, 0, 0, 0));
        pressed = ImGui::SmallButton("\u2715");
        ImGui::PopStyleColor(4);
        ImGui::PopID();
    }
    // The row's bottom rule sits at top + 34, where the next row begins.
    draw->AddLine(ImVec2(L + kSideMargin, top + kRowHeight), ImVec2(L + W - kSideMargin, top + kRowHeight),
                  theme::rgbU32(palette::kRuleFaint));
    return pressed;
}

// The scroll region with the rows in view; the id of a pressed "✕", else 0.
long long drawRows(AppContext& app, const std::vector<FinanceTransaction>& operations, ImVec2 at, ImVec2 size,
                   const Columns& columns, bool group) {
    ImGui::SetCursorScreenPos(at);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));  // the card shows through
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // The style is pushed only for the child's creation and popped straight after it.
    const bool visible = ImGui::BeginChild("##finops", size, false);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    // Should several buttons report a press in one frame, the last drawn row's id is returned.
    long long pressed = 0;
    if (visible) {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // Row i's top is region.y - scroll + i * 34. Example: with a scroll of 100, row 3 lies at
        // region.y + 2.
        const ImVec2 region = ImGui::GetWindowPos();
        const float L = region.x;
        const float W = ImGui::GetWindowWidth();
        const float scroll = ImGui::GetScrollY();
        // The empty message is offset by the scroll like a row would be.
        if (operations.empty()) {
            draw->AddText(ImVec2(L + kEmptyAt.x, region.y - scroll + kEmptyAt.y), theme::rgbU32(palette::kTextFaint),
                          tr(txt::NoOperationsThisMonth));
        }
        // The loop draws indices from first up to, but not including, last.
        const RowWindow rows = visibleRows(scroll, ImGui::GetWindowHeight(), kRowHeight, int(operations.size()));
        for (int i = rows.first; i < rows.last; ++i) {
            const FinanceTransaction& operation = operations[std::size_t(i)];
            if (drawRow(app, draw, operation, L, W, region.y - scroll + float(i) * kRowHeight, columns, group))
                pressed = operation.id;
        }
        // A dummy item at 34 * n + 2 px makes the content as tall as all the rows, so the
        // scrollbar covers them even though only the visible ones are drawn. Example: 50 rows give
        // 1702 px.
        ImGui::SetCursorPos(ImVec2(0, kRowHeight * float(operations.size()) + kEndGap));
        ImGui::Dummy(ImVec2(1, 1));
    }
    // ImGui needs EndChild whether or not BeginChild returned true.
    ImGui::EndChild();
    return pressed;
}

}  // namespace

// x and y are offsets from the current window's position.
void drawTable(AppContext& app, FinanceAddDialog& add, const std::vector<FinanceTransaction>& operations, const Scope& scope,
               float x, float y, float w, float h, bool group) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 p(origin.x + x, origin.y + y);
    widgets::panelBox(draw, p, w, h);
    drawTitle(draw, p, scope, group);
    // The dialog opens on the session's selected date.
    if (drawAddButton(p, w)) requestAddDialog(add, app.session.ui.date);
    const Columns& columns = group ? kGroupColumns : kProfileColumns;
    drawColumnHeader(draw, p, w, columns, group);

    // The child size is kept at 1 px or more, so a panel shorter than 98 px still gets a valid
    // region.
    const long long pendingDelete = drawRows(app, operations, ImVec2(p.x, p.y + kRowsTop),
                                             ImVec2(std::max(w, 1.f), std::max(h - kRowsRoom, 1.f)), columns, group);
    ImFont* font = draw::smallFont();
    draw->AddText(font, font->FontSize, ImVec2(p.x + kSideMargin, p.y + h - kFootnoteRise),
                  theme::rgbU32(palette::kTextFaint), tr(txt::OperationsFootnote));
    // The removal happens once every row and the footnote are drawn, then a toast confirms it.
    if (pendingDelete != 0) {
        app.stores.finance->remove(pendingDelete);
        ui::toasts::push(tr(txt::OperationDeleted), "", true, 0);
    }
}

}  // namespace ui::finance
