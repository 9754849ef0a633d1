#pragma once
// The settings screen: one scrolling page of cards.

class App;

namespace ui {

void drawSettingsScreen(App& app);

}  // namespace ui
