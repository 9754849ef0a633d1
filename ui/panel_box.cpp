/*
 * Draws the rounded card rectangle of the management screens.
 */
#include "ui/panel_box.h"

#include "ui/palette.h"
#include "ui/theme.h"

namespace widgets {
namespace {

constexpr float kRounding = 10;
constexpr float kOutline = 1;

}  // namespace

void panelBox(ImDrawList* drawList, ImVec2 pos, float w, float h) {
    const ImVec2 end(pos.x + w, pos.y + h);
    drawList->AddRectFilled(pos, end, theme::rgbU32(palette::kPanelBg), kRounding);
    // Drawn after the fill, so the outline lies over the fill's edge.
    drawList->AddRect(pos, end, theme::rgbU32(palette::kRule), kRounding, 0, kOutline);
}

}  // namespace widgets
