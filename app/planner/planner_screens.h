#pragma once
// The planner's screens (day, week, month) and its task dialogs: each reads the store every
// frame and draws into the current window. The three screens share one PlannerState: quick add,
// the month's day popup and the task dialogs with their requests.

#include "app/planner/planner_state.h"
#include "app/screen.h"

struct AppContext;

namespace ui {

void drawDayScreen(AppContext& app, PlannerState& state);
void drawWeekScreen(AppContext& app, PlannerState& state);
void drawMonthScreen(AppContext& app, PlannerState& state);

// The task edit and completion dialogs asked for through the planner's
// taskDialogs.editRequestInstanceId and completeRequestInstanceId; drawn after the status bar,
// above the screens.
void drawTaskDialogs(AppContext& app, TaskDialogsState& dialogs);
// The completion dialog alone (it completes through the task actions).
void drawCompleteDialog(AppContext& app, TaskDialogsState& dialogs);

// The three screens over the state they share.
class Planner {
public:
    PlannerState state;

    Screen& day() { return day_; }
    Screen& week() { return week_; }
    Screen& month() { return month_; }

private:
    template <void (*drawScreen)(AppContext&, PlannerState&)>
    class View final : public Screen {
    public:
        explicit View(PlannerState& state) : state_(state) {}
        void draw(AppContext& app) override { drawScreen(app, state_); }

    private:
        PlannerState& state_;
    };

    View<drawDayScreen> day_{state};
    View<drawWeekScreen> week_{state};
    View<drawMonthScreen> month_{state};
};

}  // namespace ui
