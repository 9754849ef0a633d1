#pragma once
// The cards of the time screen and what they share. Each card draws at (x, y) from the current
// window's top-left corner, w by h, from the period read for this frame; none keeps anything
// between frames but the scroll position of the deviations list. GUI thread only.

#include <cstdint>
#include <string>

#include <imgui.h>

#include "ui/panel_box.h"

struct AppContext;

namespace timescreen {

struct Scope;
struct PeriodTasks;

using widgets::panelBox;  // the card of every management screen


// Plan against actual minutes per day; in group scope shorter and without the accuracy footer.
void drawPlanFact(const PeriodTasks& period, const Scope& scope, float x, float y, float w, float h, bool group);
// Plan against actual minutes per task category, on one scale.
void drawByCategory(const PeriodTasks& period, const Scope& scope, float x, float y, float w, float h, bool group);
// The scrolling list of skipped, postponed and off-plan tasks, newest first; in group scope
// each row names its author.
void drawDeviations(AppContext& app, const PeriodTasks& period, const Scope& scope, float x, float y, float w, float h,
                    bool group);

}  // namespace timescreen
