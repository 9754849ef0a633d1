// The navigation rail and the day report text. Not drawn yet.
#include "app/app.h"

void App::drawRail() {}
std::string App::buildDayReportText() { return {}; }
