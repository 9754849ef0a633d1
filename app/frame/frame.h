#pragma once
// What the window's frame holds for the whole run: the screens with what each keeps between
// frames, the new-profile window, and the groups the top bar last read. The application object keeps one and draws it in its drawFrame.
// GUI thread only.

#include "app/frame/person_modal.h"
#include "app/frame/scope_check.h"
#include "app/frame/screen_table.h"
#include "store/read_model.h"

struct Frame {
    ScreenTable screens;
    NewProfileWindow newProfile;
    ReadModel<long long, ScopeGroups> scopeGroups;  // the top bar's, by the active profile
};
