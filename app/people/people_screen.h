#pragma once
// The profiles screen: profiles, groups and watch rules.

#include "app/people/people_state.h"
#include "app/screen.h"

struct AppContext;

namespace ui {

void drawPeopleScreen(AppContext& app, PeopleScreenState& g);

class PeopleScreen final : public Screen {
public:
    PeopleScreenState state;

    void draw(AppContext& app) override { drawPeopleScreen(app, state); }
    bool drawsWithoutProfile() const override { return true; }
};

}  // namespace ui
