#pragma once
// The screens of the content window and the task dialogs: free functions that take the
// application object, read the store every frame and draw into the current window.

class App;

namespace ui {

void drawDayScreen(App& app);
void drawWeekScreen(App& app);
void drawMonthScreen(App& app);
void drawTemplatesScreen(App& app);
void drawFinanceScreen(App& app);
void drawTimeScreen(App& app);
void drawPeopleScreen(App& app);
void drawSettingsScreen(App& app);

// The task edit and completion dialogs asked for through App::editRequestInstanceId and
// App::completeRequestInstanceId; drawn after the status bar, above the screens.
void drawTaskDialogs(App& app);

}  // namespace ui
