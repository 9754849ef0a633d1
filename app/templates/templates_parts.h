#pragma once
// The pieces of the templates screen that its files share: the list and editor panels, the
// four dialogs, and the look they have in common (card, button colours, small texts, the
// dialogs' names). Each dialog is asked for by a request field of TemplatesScreenState that a
// panel sets, and is drawn by the screen every frame after the panels.

#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/templates/templates_state.h"
#include "ui/panel_box.h"

struct AppContext;

namespace tplui {

// True when it stored a new template, which the list read before it lacks. An imported one is
// stored before the screens draw, in the frame that has the file dialog's answer.
bool drawListPanel(AppContext& app, TemplatesScreenState& s, ImVec2 windowPos, float height,
                   const std::vector<Template>& templates);
void drawEditorPanel(AppContext& app, TemplatesScreenState& s, ImVec2 windowPos, float height, float windowWidth,
                     const std::vector<Template>& templates);
void drawApplyDialog(AppContext& app, TemplatesScreenState& s);
void drawUndoDialog(AppContext& app, TemplatesScreenState& s);
void drawExportDialog(TemplateRepository& templates, long long& request,
                      ui::Modal<long long, TemplateExportForm>& dialog);
void drawItemDialog(TemplateRepository& templates, TemplateItemRequest& request,
                    ui::Modal<TemplateItemRequest, TemplateItemDialogData>& dialog);

using widgets::panelBox;  // the card of every management screen
// Each side clockwise from min in dashes of 6 px with gaps of 4 px.
void drawDashedRect(ImDrawList* list, ImVec2 min, ImVec2 max, ImU32 colour, float thickness);

// The screen's green (apply, save, export, new) and red (delete, roll back) buttons: fill,
// border and text while drawn; popButtonColours ends either.
void pushGreenButton();
void pushRedButton();
void popButtonColours();
// A button in those colours.
bool greenButton(const char* label, ImVec2 size);
bool redButton(const char* label, ImVec2 size);

// A text in the small font at size px (the current font when the small one is missing).
void smallText(ImDrawList* list, ImVec2 pos, float size, std::uint32_t colour, const std::string& text);
float smallTextWidth(float size, const std::string& text);
// A label line of a dialog form in the muted colour.
void formLabel(const char* text);
// The caption above a form field: a label in the small font, so captions side by side over
// narrow fields fit their columns.
void fieldCaption(const char* text);

// A dialog's popup name: its title, with id keeping the popup the same when the language
// changes. Each dialog is a centred modal of fixed width, its height fitted, with a title-bar
// close button and no resizing, moving or collapsing (ui::ModalLook's defaults).
std::string popupName(const char* id, const char* title);

// items with the one at from moved to place to (the ones between shift by one); unchanged
// for an index out of range or from == to.
std::vector<TemplateItem> movedItem(std::vector<TemplateItem> items, int from, int to);

}  // namespace tplui
