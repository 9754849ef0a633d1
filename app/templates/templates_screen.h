#pragma once
// The templates screen: the list of templates and the editor of the selected one.

class App;

namespace ui {

void drawTemplatesScreen(App& app);

}  // namespace ui
