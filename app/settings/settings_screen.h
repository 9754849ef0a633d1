#pragma once
// The settings screen: one scrolling page of cards.

#include "app/screen.h"
#include "app/settings/settings_state.h"

class App;

namespace ui {

void drawSettingsScreen(App& app, SettingsScreenState& g);

class SettingsScreen final : public Screen {
public:
    SettingsScreenState state;

    void draw(App& app) override { drawSettingsScreen(app, state); }
    bool drawsWithoutProfile() const override { return true; }
};

}  // namespace ui
