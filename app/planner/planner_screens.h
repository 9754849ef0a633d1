#pragma once
// The planner's screens (day, week, month) and its task dialogs: each reads the store every
// frame and draws into the current window.

class App;

namespace ui {

void drawDayScreen(App& app);
void drawWeekScreen(App& app);
void drawMonthScreen(App& app);

// The task edit and completion dialogs asked for through App::editRequestInstanceId and
// App::completeRequestInstanceId; drawn after the status bar, above the screens.
void drawTaskDialogs(App& app);
// The completion dialog alone (it completes through the task actions, which take App).
void drawCompleteDialog(App& app);

}  // namespace ui
