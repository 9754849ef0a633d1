// The status bar: store, bot and reminder state, the running timer, the update offer. Not drawn yet.
#include "app/app.h"

void App::drawStatusBar() {}
