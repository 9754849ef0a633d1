#pragma once
// The new-profile window: a name field and Create / Close. An ordinary window over the screens,
// not a blocking modal; it stays open, with its name, until Create makes the profile or the user
// closes it. GUI thread only.

#include <cstddef>

struct AppContext;

class NewProfileWindow {
public:
    void open() { shown = true; }
    // Draws it while shown; Create makes the profile (the createPerson of the application) and closes it.
    void draw(AppContext& app);

    bool shown = false;
    char name[128] = {};  // the name field's UTF-8 buffer
};
