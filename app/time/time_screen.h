/*
 * Declares the time screen's draw function and the Screen subclass that owns its TimeScreenState,
 * exposing the group scope and the selector id.
 */
#pragma once
// The time-tracking screen.

#include "app/screen.h"
#include "app/time/time_screen_state.h"

struct AppContext;

namespace ui {

void drawTimeScreen(AppContext& app, TimeScreenState& state);

class TimeScreen final : public Screen {
public:
    TimeScreenState state;

    void draw(AppContext& app) override { drawTimeScreen(app, state); }
    long long* groupScope() override { return &state.groupScope; }
    const char* scopeSelectorId() const override { return "##scopeT"; }
};

}  // namespace ui
