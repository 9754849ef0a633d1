#pragma once
// The profiles screen: profiles, groups and watch rules.

class App;

namespace ui {

void drawPeopleScreen(App& app);

}  // namespace ui
