// The new-profile dialog. Not drawn yet.
#include "app/app.h"

void App::drawPersonModal() {}
