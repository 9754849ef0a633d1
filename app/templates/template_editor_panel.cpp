// The editor of the selected template: its name and description (stored as they are typed),
// the actions on it (apply, duplicate, export, undo apply, delete) and its items as a table,
// reordered by dragging the handle and opened with a click. Built-in templates are read-only.
#include <algorithm>
#include <cstring>

#include <imgui.h>

#include "app/context.h"
#include "app/templates/template_texts.h"
#include "app/templates/templates_parts.h"
#include "core/checked.h"
#include "core/money_format.h"
#include "core/string_util.h"
#include "core/text_buffer.h"
#include "core/strings.h"
#include "domain/apply_history.h"
#include "domain/category_text.h"
#include "domain/template_service.h"
#include "store/settings_repository.h"
#include "store/template_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/toasts.h"

namespace tplui {
namespace {

// Header labels in column order. The first five are placed at columnX; index 5 (minutes) is
// right-aligned separately.
constexpr Str kColumns[] = {txt::ColumnTime, txt::ColumnTitle, txt::ColumnCategory, txt::ColumnRepeat, txt::ColumnAmount, txt::ColumnMinutes};

// Tag shared by the drag source and the drop target; the payload is a single int, the dragged
// row's index.
constexpr const char* kDragPayload = "TPLITEM";

// Layout, in pixels from the panel (P = window position).
constexpr float kPanelX = 408, kPanelTop = 58, kPanelRightRoom = 424;
constexpr float kInset = 20;
constexpr float kTableRoom = 54;  // panel width - item table width
constexpr float kLabelNameY = 22, kNameY = 36, kLabelDescY = 88, kDescY = 102, kNameWidth = 400;
constexpr float kActionsY = 146;
const ImVec2 kApplySize{150, 32}, kDuplicateSize{140, 32}, kExportSize{120, 32}, kUndoSize{190, 32},
    kDeleteSize{112, 32};
constexpr float kItemsTitleY = 204, kDragHintY = 210, kColumnsY = 236, kListY = 254;
constexpr float kColTime = 36, kColTitle = 116;
// Fractions of the table width. E.g. a table 500 wide puts category at 287, repeat at 344.5 and
// amount at 431.
constexpr float kColCategory = 0.574f, kColRepeat = 0.689f, kColAmount = 0.862f;  // of the table width
constexpr float kAddRowRoom = 46, kMinListHeight = 60, kListBottomRoom = 104;
constexpr float kRowStep = 42, kRowHeight = 36, kRowRounding = 4;
constexpr float kHandleWidth = 22, kRowButtonX = 24;
constexpr float kAddRowFromBottom = 150, kAddRowHeight = 34;
constexpr float kClickHintFromBottom = 90, kBuiltinHintFromBottom = 70;
constexpr float kHintSize = 13, kColumnSize = 12, kCellSize = 13, kPillSize = 12;
constexpr float kPillPadX = 9, kPillPadY = 3, kPillHeight = 20, kPillAlpha = 0.18f;
constexpr float kNameErrorY = kNameY + 34;

// The geometry of the panel for one frame.
struct Panel {
    // The panel's top-left corner on screen. x() adds the inset for content; y() does not.
    ImVec2 min;
    float width = 0, height = 0;
    float x() const { return min.x + kInset; }
    float y() const { return min.y; }
    float bottom() const { return min.y + height; }
    float right() const { return min.x + width; }
    // E.g. a panel 776 wide gives a table 722 wide.
    float tableWidth() const { return width - kTableRoom; }
};

// The trimmed name when it is not blank and no other template has it.
Checked<std::string> checkName(AppContext& app, const Template& tpl, const char* typed) {
    std::string name = su::trim(typed);
    if (name.empty()) return Refusal{txt::EnterTemplateName};
    const std::optional<Template> holder = app.stores.templates->findByName(name);
    // A holder with this template's own id is the template itself, so keeping the current name
    // passes.
    if (holder && holder->id != tpl.id) return Refusal{txt::TemplateNameTaken};
    return name;
}

// The name is stored only when it passes checkName; until then the field keeps the text and a
// hint says why.
void storeName(AppContext& app, TemplatesScreenState& s, const Template& tpl, const std::vector<TemplateItem>& items) {
    const Checked<std::string> name = checkName(app, tpl, s.nameBuf);
    // Reset on each edit: cleared by a name that passes, set to the refusal text by one that
    // fails.
    s.nameError = name.error();
    if (!name.ok()) return;
    // Only the name changes; the description and items are written back as they were loaded.
    Template changed = tpl;
    changed.name = name.value();
    app.stores.templates->update(changed, items);
}

void drawNameAndDescription(AppContext& app, TemplatesScreenState& s, const Panel& p, const Template& tpl,
                            const std::vector<TemplateItem>& items) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    smallText(list, ImVec2(p.x(), p.y() + kLabelNameY), kHintSize, palette::kTextMuted, tr(txt::Title));
    smallText(list, ImVec2(p.x(), p.y() + kLabelDescY), kHintSize, palette::kTextMuted, tr(txt::Description));
    ImGui::BeginDisabled(tpl.is_builtin);
    ImGui::SetCursorScreenPos(ImVec2(p.x(), p.y() + kNameY));
    ImGui::SetNextItemWidth(kNameWidth);
    // InputText reports each edit, so every edit whose name passes is stored at once. The
    // is_builtin test stops a built-in template from being written even though the field is
    // disabled.
    if (ImGui::InputText("##tname", s.nameBuf, sizeof s.nameBuf) && !tpl.is_builtin) storeName(app, s, tpl, items);
    ImGui::SetCursorScreenPos(ImVec2(p.x(), p.y() + kDescY));
    ImGui::SetNextItemWidth(p.width - 2 * kInset);
    if (ImGui::InputText("##tdesc", s.descBuf, sizeof s.descBuf) && !tpl.is_builtin) {
        Template changed = tpl;
        // The description is stored as typed, with no trimming or check.
        changed.description = s.descBuf;
        app.stores.templates->update(changed, items);
    }
    ImGui::EndDisabled();
    // The refusal hint is drawn right of the name field and stays until a later edit passes or
    // another template is loaded.
    if (s.nameError)
        smallText(list, ImVec2(p.x() + kNameWidth + 12, p.y() + kNameY + 8), kHintSize, palette::kRed,
                  tr(*s.nameError));
}

bool hasUndoableApply(AppContext& app, TemplatesScreenState& s, long long templateId) {
    const Person* person = app.session.activePerson();
    if (!person) return false;
    // Reads the active person's apply history through s.applies, which is given the database and a
    // loader that reads it from the settings repository.
    const std::vector<tplsvc::ApplyBatch>& history = s.applies.get(
        *app.stores.db, person->id, [&app](long long personId) { return tplsvc::loadBatches(*app.stores.settings, personId); });
    return std::any_of(history.begin(), history.end(),
                       [&](const tplsvc::ApplyBatch& b) { return b.tpl == templateId || b.tpl == 0; });
}

// The action buttons; false when the template was deleted (nothing more is drawn of it).
bool drawActions(AppContext& app, TemplatesScreenState& s, const Panel& p, const Template& tpl) {
    ImGui::SetCursorScreenPos(ImVec2(p.x(), p.y() + kActionsY));
    // Only records the request; the apply dialog picks it up when its begin() runs.
    if (greenButton(tr(txt::ApplyEllipsis), kApplySize)) s.applyRequest = tpl.id;
    ImGui::SameLine();
    if (ImGui::Button(tr(txt::Duplicate), kDuplicateSize)) {
        const long long copyId = tplsvc::duplicate(*app.stores.templates, tpl.id);
        // duplicate returns 0 when no copy was made; then there is no toast and the selection
        // stays.
        if (const std::optional<Template> copy = copyId ? app.stores.templates->get(copyId) : std::nullopt) {
            ui::toasts::push(trf(txt::CopyCreated, copy->name), "", true, 0);
            s.selectedId = copy->id;
            // Selects the copy; loadedId -1 makes drawEditorPanel refill the name and description
            // fields from it on the next frame.
            s.loadedId = -1;
        }
    }
    ImGui::SameLine();
    if (ImGui::Button((std::string("⭳ ") + tr(txt::ExportTemplateButton)).c_str(), kExportSize)) s.exportRequest = tpl.id;
    if (hasUndoableApply(app, s, tpl.id)) {
        ImGui::SameLine();
        if (ImGui::Button(tr(txt::UndoApply), kUndoSize)) s.undoRequest = tpl.id;
    }
    // Built-in templates get no Delete button.
    if (tpl.is_builtin) return true;
    // Delete is right-aligned inside the panel's inset, on the row of the other actions.
    ImGui::SetCursorScreenPos(ImVec2(p.right() - kInset - kDeleteSize.x, p.y() + kActionsY));
    if (!redButton(tr(txt::Delete), kDeleteSize)) return true;
    ui::toasts::push(trf(txt::TemplateDeleted, tpl.name), "", true, 0);
    app.stores.templates->remove(tpl.id);
    s.selectedId = -1;
    s.loadedId = -1;
    // The caller stops here, because tpl and its items now describe a removed template.
    return false;
}

void drawTableHeader(const Panel& p, std::size_t itemCount) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImFont* title = draw::semiboldFont();
    const std::string heading = trf(txt::ItemsCount, itemCount);
    list->AddText(title, title->FontSize, ImVec2(p.x(), p.y() + kItemsTitleY), theme::rgbU32(palette::kText), heading.c_str(),
                  heading.c_str() + heading.size());
    const std::string hint = tr(txt::DragToReorder);
    smallText(list, ImVec2(p.right() - kInset - smallTextWidth(kHintSize, hint), p.y() + kDragHintY), kHintSize,
              palette::kTextFaint, hint);
    const float tw = p.tableWidth();
    // Time and title sit at fixed offsets; category, repeat and amount sit at fractions of tw, as
    // in drawRowCells.
    const float columnX[] = {kColTime, kColTitle, kColCategory * tw, kColRepeat * tw, kColAmount * tw};
    for (int c = 0; c < 5; ++c)
        smallText(list, ImVec2(p.x() + columnX[c], p.y() + kColumnsY), kColumnSize, palette::kTextFaint,
                  tr(kColumns[c]));
    // The minutes heading is right-aligned to the table's right edge, like the minutes cells.
    const std::string minutes = tr(kColumns[5]);
    smallText(list, ImVec2(p.x() + tw - smallTextWidth(kColumnSize, minutes), p.y() + kColumnsY), kColumnSize,
              palette::kTextFaint, minutes);
}

// One row's cells, drawn from its top-left corner x, y (screen) in a table tw wide.
void drawRowCells(ImDrawList* list, const TemplateItem& item, float x, float y, float tw) {
    const float categoryX = x + kColCategory * tw;
    const std::string time = item.start_time.empty() ? "--:--" : item.start_time;
    list->AddText(ImVec2(x + kColTime, y + 9), theme::rgbU32(palette::kText), time.c_str());

    // The title, cut at the category column, and its marks behind it.
    const ImVec4 clip(x + kColTitle - 4, y, categoryX - 8, y + kRowHeight);  // room for a left bearing
    list->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(x + kColTitle, y + 9), theme::rgbU32(palette::kText),
                  item.title.c_str(), item.title.c_str() + item.title.size(), 0, &clip);
    // Measured without the clip, so a long title reaches past clip.z and its marks are skipped.
    const float titleEnd = x + kColTitle + ImGui::CalcTextSize(item.title.c_str()).x;
    std::string marks;
    if (item.reschedulable) marks += "↻";
    // ¶ gets one space after ↻ and two when it stands alone.
    if (!item.notes.empty()) marks += item.reschedulable ? " ¶" : "  ¶";
    if (!marks.empty() && titleEnd + 12 < clip.z) {
        // Marks that start inside the column are still clipped at its edge, so they do not run
        // into the category pill.
        list->PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.z, clip.w), true);
        smallText(list, ImVec2(titleEnd + 12, y + 11), kColumnSize, palette::kTextFaint, marks);
        list->PopClipRect();
    }

    const std::string label = widgets::categoryLabel(item.category);
    const ImVec4 colour = theme::categoryColor(item.category);
    // E.g. a label 40 wide gives a pill 58 wide. Its rounding of half the height (10) makes the
    // ends fully round.
    const float pillWidth = smallTextWidth(kPillSize, label) + 2 * kPillPadX;
    list->AddRectFilled(ImVec2(categoryX, y + 8), ImVec2(categoryX + pillWidth, y + 8 + kPillHeight),
                        ImGui::GetColorU32(ImVec4(colour.x, colour.y, colour.z, kPillAlpha)), kPillHeight / 2);
    list->AddText(draw::smallFont(), kPillSize,
                  ImVec2(categoryX + kPillPadX, y + 8 + kPillPadY), ImGui::GetColorU32(colour), label.c_str(),
                  label.c_str() + label.size());

    smallText(list, ImVec2(x + kColRepeat * tw, y + 10), kCellSize, palette::kTextMuted,
              tpltext::recurrenceText(item));
    // Zero shows a dash, a negative amount shows in red and a positive one in the income colour.
    if (item.planned_amount_minor == 0) {
        smallText(list, ImVec2(x + kColAmount * tw, y + 10), kCellSize, palette::kTextFaint, "—");
    } else {
        smallText(list, ImVec2(x + kColAmount * tw, y + 10), kCellSize,
                  item.planned_amount_minor < 0 ? palette::kRed : palette::kIncome,
                  widgets::formatMoney(item.planned_amount_minor, true));
    }
    // Zero or negative minutes show a dash. The text is right-aligned by its own width.
    const std::string minutes = item.duration_min > 0 ? std::to_string(item.duration_min) : "—";
    smallText(list, ImVec2(x + tw - smallTextWidth(kCellSize, minutes), y + 10), kCellSize, palette::kTextMuted,
              minutes);
}

void drawHandleMark(ImDrawList* list, float x, float y) {
    for (const float line : {13.f, 18.f, 23.f})
        list->AddLine(ImVec2(x + 6, y + line), ImVec2(x + 20, y + line), theme::rgbU32(palette::kTextFaint), 2.f);
}

// The item rows; a drop reorders the items and stores the template at once.
void drawItemRows(AppContext& app, TemplatesScreenState& s, const Template& tpl, std::vector<TemplateItem>& items,
                  float tw) {
    const bool editable = !tpl.is_builtin;
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImGui::PushID("##tplitems");
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        ImGui::PushID(i);
        // Relative to the scrolling child, so rows scroll with it. Each row is 42 apart and 36
        // high, leaving a 6 px gap.
        ImGui::SetCursorPos(ImVec2(0, kRowStep * i));
        const ImVec2 row = ImGui::GetCursorScreenPos();
        // Even rows get a stripe, so rows 0, 2, 4 are shaded.
        if (i % 2 == 0)
            list->AddRectFilled(row, ImVec2(row.x + tw, row.y + kRowHeight), theme::rgbU32(palette::kRowStripe), kRowRounding);
        ImGui::SetCursorScreenPos(ImVec2(row.x + 2, row.y));
        // A built-in row gets a 1 px button and no drag source or drop target, so it cannot be
        // reordered.
        ImGui::InvisibleButton("##drag", ImVec2(editable ? kHandleWidth : 1, kRowHeight));
        if (editable) {
            if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceNoHoldToOpenOthers)) {
                const int index = i;
                // ImGui copies the payload, so a local copy of the index is enough.
                ImGui::SetDragDropPayload(kDragPayload, &index, sizeof index);
                ImGui::TextUnformatted(items[i].title.c_str());
                ImGui::EndDragDropSource();
            }
            if (ImGui::BeginDragDropTarget()) {
                if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kDragPayload);
                    payload && payload->DataSize == sizeof(int)) {
                    int from = 0;
                    std::memcpy(&from, payload->Data, sizeof from);
                    if (from != i && from >= 0 && from < static_cast<int>(items.size())) {
                        // items is the editor's per-frame copy. It is replaced by movedItem's
                        // result, and the template is stored at once with the new order.
                        items = movedItem(std::move(items), from, i);
                        app.stores.templates->update(tpl, items);
                    }
                }
                ImGui::EndDragDropTarget();
            }
        }
        // The handle mark is drawn on built-in rows too, though they cannot be dragged.
        drawHandleMark(list, row.x, row.y);
        drawRowCells(list, items[i], row.x, row.y, tw);
        ImGui::SetCursorScreenPos(ImVec2(row.x + kRowButtonX, row.y));
        // The row button starts after the handle, so a click on the handle does not open the item.
        // A built-in row ignores clicks.
        if (ImGui::InvisibleButton("##row", ImVec2(tw - kRowButtonX, kRowHeight)) && editable) {
            // The request carries the template id and the clicked row's index for the item dialog.
            s.itemRequest = {tpl.id, i};
        }
        ImGui::PopID();
    }
    ImGui::PopID();
    // An empty built-in template shows no text.
    if (items.empty() && editable) {
        ImGui::SetCursorPos(ImVec2(0, 0));
        ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextFaint));
        ImGui::TextUnformatted(tr(txt::EmptyTemplate));
        ImGui::PopStyleColor();
    }
}

void drawItemList(AppContext& app, TemplatesScreenState& s, const Panel& p, const Template& tpl,
                  std::vector<TemplateItem>& items) {
    const float tw = p.tableWidth();
    // Built-in templates have no add row, so their list gets its room.
    const float room = tpl.is_builtin ? 0 : kAddRowRoom;
    const float top = p.y() + kListY;
    // E.g. a panel 600 high: 600 − 104 − 46 − 254 = 196. The result is never less than 60, even
    // when the panel is short.
    const float height = std::max(kMinListHeight, p.bottom() - kListBottomRoom - room - top);
    ImGui::SetCursorScreenPos(ImVec2(p.x(), top));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, theme::rgb(palette::kTrack));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, theme::rgb(palette::kRule));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    if (ImGui::BeginChild("##tplitems_scroll", ImVec2(tw + 14, height))) {
        // Scroll is reset to the top once each time a different template is shown, not every
        // frame.
        if (s.scrolledFor != tpl.id) {
            ImGui::SetScrollY(0);
            s.scrolledFor = tpl.id;
        }
        drawItemRows(app, s, tpl, items, tw);
    }
    // EndChild runs whether or not BeginChild returned true, as ImGui requires; the three colours
    // are popped after it.
    ImGui::EndChild();
    ImGui::PopStyleColor(3);
}

void drawAddRowAndHints(TemplatesScreenState& s, const Panel& p, const Template& tpl) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float tw = p.tableWidth();
    if (!tpl.is_builtin) {
        const ImVec2 min(p.x(), p.bottom() - kAddRowFromBottom);
        const ImVec2 max(min.x + tw, min.y + kAddRowHeight);
        ImGui::SetCursorScreenPos(min);
        if (ImGui::InvisibleButton("##addrow", ImVec2(tw, kAddRowHeight))) {
            // The add row's request carries -2 where a row's request carries its index.
            s.itemRequest = {tpl.id, -2};
        }
        // IsItemHovered refers to the add button just made, so the border darkens while it is
        // hovered.
        drawDashedRect(list, min, max, theme::rgbU32(ImGui::IsItemHovered() ? palette::kTextMuted : palette::kRule), 1.f);
        const char* label = tr(txt::AddItem);
        const ImVec2 size = ImGui::CalcTextSize(label);
        // Centres the label in the add row: (tw − label width) / 2 across, (34 − label height) / 2
        // down.
        list->AddText(ImVec2(min.x + (tw - size.x) / 2, min.y + (kAddRowHeight - size.y) / 2),
                      theme::rgbU32(palette::kTextFaint), label);
    }
    smallText(list, ImVec2(p.x(), p.bottom() - kClickHintFromBottom), kColumnSize, palette::kTextFaint,
              tr(txt::ClickItemToEditHint));
    if (tpl.is_builtin)
        smallText(list, ImVec2(p.x(), p.bottom() - kBuiltinHintFromBottom), kColumnSize, palette::kTextFaint,
                  trf(txt::BuiltInReadOnlyHint, tpl.name));
}

}  // namespace

void drawEditorPanel(AppContext& app, TemplatesScreenState& s, ImVec2 windowPos, float height, float windowWidth,
                     const std::vector<Template>& templates) {
    // The panel sits right of the template list. E.g. a window 1200 wide gives a panel 776 wide
    // starting 408 px in.
    const Panel p{ImVec2(windowPos.x + kPanelX, windowPos.y + kPanelTop), windowWidth - kPanelRightRoom, height};
    panelBox(ImGui::GetWindowDrawList(), p.min, p.width, p.height);
    // With no templates, only the empty panel box is drawn.
    if (templates.empty()) return;

    auto selected = std::find_if(templates.begin(), templates.end(),
                                 [&](const Template& t) { return t.id == s.selectedId; });
    // A selection that no longer exists, e.g. -1 after a delete, falls back to the first template
    // and is stored as selected.
    if (selected == templates.end()) {
        selected = templates.begin();
        s.selectedId = selected->id;
    }
    const Template& tpl = *selected;
    // The fields are refilled only when a different template is shown, so typing is not
    // overwritten each frame. A refused name also stays in the field.
    if (s.loadedId != tpl.id) {
        s.loadedId = tpl.id;
        su::copyToBuffer(s.nameBuf, tpl.name);
        su::copyToBuffer(s.descBuf, tpl.description);
        s.nameError.reset();
    }
    // A copy: a drop reorders it in place.
    std::vector<TemplateItem> items =
        s.items.get(*app.stores.db, tpl.id, [&app](long long id) { return app.stores.templates->items(id); });

    drawNameAndDescription(app, s, p, tpl, items);
    // Nothing below the actions is drawn for a template deleted this frame.
    if (!drawActions(app, s, p, tpl)) return;
    drawTableHeader(p, items.size());
    drawItemList(app, s, p, tpl, items);
    drawAddRowAndHints(s, p, tpl);
}

}  // namespace tplui
