// The top bar: product name, profile, date navigation, group scope, language. Not drawn yet.
#include "app/app.h"

void App::drawTopBar() {}
