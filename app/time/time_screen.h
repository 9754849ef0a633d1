#pragma once
// The time-tracking screen.

class App;

namespace ui {

void drawTimeScreen(App& app);

}  // namespace ui
