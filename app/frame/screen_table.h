#pragma once
// The screens of the content window in one table, by their code (UiState::screen): how each
// draws, and what the frame and the top bar ask of it.

#include <cstdint>

class App;

struct ScreenEntry {
    void (*draw)(App& app);
    // Drawn while there is no profile; on the others a prompt to create one stands in.
    bool drawsWithoutProfile;
    // The group the screen shows instead of the active profile (-1: the profile), which the top
    // bar checks and offers; null when the screen has no group scope.
    long long App::*groupScope;
    const char* scopeSelectorId;  // that selector's widget id
};

// The screen of code; null for a code that names none.
const ScreenEntry* screenEntry(std::int32_t code);
