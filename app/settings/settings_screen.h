#pragma once
// The settings screen: one scrolling page of cards.

#include "app/screen.h"
#include "app/settings/settings_state.h"

struct AppContext;

namespace ui {

void drawSettingsScreen(AppContext& app, SettingsScreenState& g);

class SettingsScreen final : public Screen {
public:
    SettingsScreenState state;

    void draw(AppContext& app) override { drawSettingsScreen(app, state); }
    bool drawsWithoutProfile() const override { return true; }
};

}  // namespace ui
