#pragma once
// The month screen's day popup: a modal over the grid that lists one day's tasks of the active
// profile, lets the user complete, undo, open the context menu or the edit dialog of each, and
// leads to that day on the day screen. GUI thread only.

#include <map>
#include <string>

#include "app/planner/planner_data.h"
#include "app/planner/planner_state.h"

struct AppContext;

namespace ui {

// Runs the popup asked for through planner.popupDate ("" = none); called once per frame
// after the grid, with the grid's day aggregates. A task dialog that opens over it ends it: the
// popup does not come back when that dialog closes, only with the next click on a cell.
void drawDayPopup(AppContext& app, PlannerState& planner, const std::map<std::string, planner::DayAgg>& days);

}  // namespace ui
