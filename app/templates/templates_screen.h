#pragma once
// The templates screen: the list of templates and the editor of the selected one.

#include "app/screen.h"
#include "app/templates/templates_state.h"

struct AppContext;

namespace ui {

void drawTemplatesScreen(AppContext& app, TemplatesScreenState& s);

class TemplatesScreen final : public Screen {
public:
    TemplatesScreenState state;

    void draw(AppContext& app) override { drawTemplatesScreen(app, state); }
    bool drawsWithoutProfile() const override { return true; }
};

}  // namespace ui
