#pragma once
// The quick-add card at the top of the day screen's right column: a title, a start time, a
// signed amount, a category, a recurrence with its weekdays and the reschedulable flag make a new
// task series of the active profile from the selected day on. After an add only the title is
// cleared, so several similar tasks go in one after another. GUI thread only.

#include "app/planner/planner_state.h"

struct AppContext;

namespace ui {

// The card's height: 254, 36 more while the weekday toggles show (weekly, custom), and one
// line more while an error shows, so the add button always stays in the card.
float quickAddHeight(const QuickAddState& state);

// Draws the card as a child "##quickadd" at the cursor, 352 wide, and adds on a click of its
// button. Takes state.focusQuickAdd: the title field gets the keyboard focus.
void drawQuickAdd(AppContext& app, PlannerState& state);

// What the add button does: checks the form (an error text in state.error and nothing made when
// it fails), creates the series, materialises it and clears the title. True when it added.
bool addQuickTask(AppContext& app, QuickAddState& form);

}  // namespace ui
