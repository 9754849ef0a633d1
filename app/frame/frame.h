#pragma once
// What the window's frame holds for the whole run: the screens with what each keeps between
// frames, and the new-profile window. The application object keeps one and draws it in its drawFrame.
// GUI thread only.

#include "app/frame/person_modal.h"
#include "app/frame/screen_table.h"

struct Frame {
    ScreenTable screens;
    NewProfileWindow newProfile;
};
