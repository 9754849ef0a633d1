// The templates screen: the list of templates on the left with its search, new-template and
// import actions, the editor of the selected template on the right (template_editor_panel.cpp)
// and the four dialogs (template_*_dialog.cpp). The template list is read again only after the
// store changed, so a steady frame reads nothing.
#include <exception>
#include <optional>

#include <imgui.h>

#include "app/context.h"
#include "app/templates/templates_screen.h"
#include "app/templates/template_texts.h"
#include "app/templates/templates_parts.h"
#include "core/checked.h"
#include "core/failure_log.h"
#include "core/search_fold.h"
#include "core/string_util.h"
#include "core/strings.h"
#include "domain/template_file.h"
#include "domain/template_service.h"
#include "store/template_repository.h"
#include "ui/file_dialogs.h"
#include "ui/file_io.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/toasts.h"

namespace tplui {
namespace {

constexpr const char* kImportFilter = "Plumtide template (*.json)";
constexpr const char* kImportExtension = "json";
// Far above any template a person writes; a larger pick is refused unread.
constexpr std::size_t kMaxTemplateFileBytes = 4 << 20;

// Layout, in pixels from the content window's top-left corner.
const ImVec2 kTitleAt{32, 26};
constexpr float kPanelTop = 58;
constexpr float kPanelBottomGap = 12;
constexpr float kListX = 32;
constexpr float kListWidth = 360;
constexpr float kInset = 16;
constexpr float kSearchWidth = 328;
constexpr float kListTop = 60;
constexpr float kListBottomRoom = 116;
constexpr float kRowStep = 44;
const ImVec2 kRowSize{314, 36};
constexpr float kRowRounding = 6;
const ImVec2 kNameInRow{12, 10};
constexpr float kBadgeFontSize = 11;
constexpr float kBadgePad = 8;
constexpr float kBadgeTop = 9, kBadgeBottom = 27, kBadgeRight = 12, kBadgeTextTop = 11;
constexpr float kButtonsFromBottom = 48;
const ImVec2 kNewButton{158, 32};
const ImVec2 kImportButton{162, 32};
constexpr float kButtonGap = 8;

void selectTemplate(TemplatesScreenState& s, long long id) {
    s.selectedId = id;
    s.loadedId = -1;
}

bool createTemplate(AppContext& app, TemplatesScreenState& s) {
    Template fresh;
    fresh.name = tplsvc::freeName(*app.stores.templates, tr(txt::NewTemplate));  // "New template (2)" when taken
    selectTemplate(s, app.stores.templates->create(fresh, {}));
    return true;
}

// The file stored as a new template, as stored; refused alike for a file that cannot be read, a
// text that is no template file and a store refusal (importInto then stored nothing).
Checked<Template> importFile(AppContext& app, const std::string& path) {
    std::optional<long long> id;
    try {
        const std::string text = ui::readSmallFile(path, kMaxTemplateFileBytes).value_or(std::string());
        id = tplsvc::importInto(*app.stores.templates, text);
    } catch (const std::exception&) {
        failure::logCaught("importing a template file");
    }
    std::optional<Template> stored = id ? app.stores.templates->get(*id) : std::nullopt;
    if (!stored) return Refusal{txt::ImportFailed};
    return std::move(*stored);
}

void importTemplate(AppContext& app, TemplatesScreenState& s, const std::string& path) {
    const Checked<Template> stored = importFile(app, path);
    if (!stored.ok()) {
        ui::toasts::push(tr(*stored.error()), "", false, 0);
        return;
    }
    const Template& tpl = stored.value();
    const int count = static_cast<int>(app.stores.templates->items(tpl.id).size());
    ui::toasts::push(trf(txt::Imported, tpl.name), trf(txt::AddedToMyTemplates, tpltext::itemsWord(count)), true, 0);
    selectTemplate(s, tpl.id);
}

// The chosen file is imported in a later frame, before the screens draw; the context and the
// screen's state live as long as the window.
void askForTemplateFile(AppContext& app, TemplatesScreenState& s) {
    ui::openFileDialog(tr(txt::ImportEllipsis), kImportFilter, kImportExtension,
                       [&app, &s](const std::string& path) { importTemplate(app, s, path); });
}

void drawBuiltinBadge(ImDrawList* list, ImVec2 row) {
    const std::string text = tr(txt::BuiltIn);
    const float width = smallTextWidth(kBadgeFontSize, text) + 2 * kBadgePad;
    const float right = row.x + kRowSize.x - kBadgeRight;
    list->AddRectFilled(ImVec2(right - width, row.y + kBadgeTop), ImVec2(right, row.y + kBadgeBottom),
                        theme::rgbU32(palette::kControlBg), (kBadgeBottom - kBadgeTop) / 2);
    smallText(list, ImVec2(right - width + kBadgePad, row.y + kBadgeTextTop), kBadgeFontSize, palette::kTextMuted,
              text);
}

void drawRows(TemplatesScreenState& s, const std::vector<Template>& templates) {
    const std::string query = su::fold(su::trim(s.search));
    ImDrawList* list = ImGui::GetWindowDrawList();
    int shown = 0;
    for (const Template& tpl : templates) {
        if (!query.empty() && su::fold(tpl.name).find(query) == std::string::npos) continue;
        ImGui::SetCursorPos(ImVec2(0, kRowStep * shown++));
        ImGui::PushID(reinterpret_cast<const void*>(static_cast<intptr_t>(tpl.id)));
        const ImVec2 row = ImGui::GetCursorScreenPos();
        if (ImGui::InvisibleButton("##row", kRowSize)) selectTemplate(s, tpl.id);
        const ImVec2 end(row.x + kRowSize.x, row.y + kRowSize.y);
        if (tpl.id == s.selectedId) {
            list->AddRectFilled(row, end, theme::rgbU32(palette::kGreenDeep), kRowRounding);
            list->AddRect(row, end, theme::rgbU32(palette::kGreen), kRowRounding, 0, 1.f);
        } else if (ImGui::IsItemHovered()) {
            list->AddRectFilled(row, end, theme::rgbU32(palette::kControlBg), kRowRounding);
        }
        list->AddText(ImVec2(row.x + kNameInRow.x, row.y + kNameInRow.y), theme::rgbU32(palette::kText), tpl.name.c_str(),
                      tpl.name.c_str() + tpl.name.size());
        if (tpl.is_builtin) drawBuiltinBadge(list, row);
        ImGui::PopID();
    }
    // Room below the last row, so it scrolls fully into view.
    ImGui::SetCursorPos(ImVec2(0, kRowStep * shown));
    ImGui::Dummy(ImVec2(kRowSize.x, 4));
}

}  // namespace

bool drawListPanel(AppContext& app, TemplatesScreenState& s, ImVec2 windowPos, float height,
                   const std::vector<Template>& templates) {
    const ImVec2 panel(windowPos.x + kListX, windowPos.y + kPanelTop);
    panelBox(ImGui::GetWindowDrawList(), panel, kListWidth, height);

    ImGui::SetCursorScreenPos(ImVec2(panel.x + kInset, panel.y + kInset));
    ImGui::SetNextItemWidth(kSearchWidth);
    ImGui::InputTextWithHint("##search", tr(txt::SearchHint), s.search, sizeof s.search);

    ImGui::SetCursorScreenPos(ImVec2(panel.x + kInset, panel.y + kListTop));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, theme::rgb(palette::kTrack));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, theme::rgb(palette::kRule));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    if (ImGui::BeginChild("##tpllist_scroll", ImVec2(kSearchWidth, std::max(1.f, height - kListBottomRoom)))) {
        drawRows(s, templates);
    }
    ImGui::EndChild();
    ImGui::PopStyleColor(3);

    ImGui::SetCursorScreenPos(ImVec2(panel.x + kInset, panel.y + height - kButtonsFromBottom));
    bool stored = false;
    if (greenButton((std::string("+ ") + tr(txt::NewTemplate)).c_str(), kNewButton)) stored = createTemplate(app, s);
    ImGui::SameLine(0, kButtonGap);
    if (ImGui::Button((std::string("⭱ ") + tr(txt::ImportEllipsis)).c_str(), kImportButton)) askForTemplateFile(app, s);
    return stored;
}

}  // namespace tplui

namespace ui {

void drawTemplatesScreen(AppContext& app, TemplatesScreenState& s) {
    using namespace tplui;
    ImGui::SetCursorPos(kTitleAt);
    if (theme::fontSemibold) ImGui::PushFont(theme::fontSemibold);
    ImGui::TextUnformatted(tr(txt::PlanTemplates));
    if (theme::fontSemibold) ImGui::PopFont();

    const auto readAll = [&app](bool) { return app.stores.templates->all(); };
    // A copy: the panels write, and a later read would replace what the model holds.
    std::vector<Template> templates = s.list.get(*app.stores.db, true, readAll);
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const float height = ImGui::GetWindowHeight() - kPanelTop - kPanelBottomGap;
    // The editor shows a template just made at once, not the first one for a frame.
    if (drawListPanel(app, s, windowPos, height, templates)) templates = s.list.get(*app.stores.db, true, readAll);
    drawEditorPanel(app, s, windowPos, height, ImGui::GetWindowWidth(), templates);

    drawApplyDialog(app, s);
    drawExportDialog(*app.stores.templates, s.exportRequest, s.exportDialog);
    drawItemDialog(*app.stores.templates, s.itemRequest, s.item);
    drawUndoDialog(app, s);
}

}  // namespace ui
