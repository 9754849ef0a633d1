// The task edit and completion dialogs; none is drawn yet.
#include "app/screens.h"

namespace ui {

void drawTaskDialogs(App&) {}

}  // namespace ui
