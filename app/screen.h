#pragma once
// One screen of the content window as the frame sees it: it draws itself, keeps its own state
// between frames, and tells the top bar what the bar shows for it. The frame holds one object
// per screen for the whole run (app/frame/screen_table.h). GUI thread only.

struct AppContext;

class Screen {
public:
    virtual ~Screen() = default;

    virtual void draw(AppContext& app) = 0;
    // Drawn while there is no profile; on the others a prompt to create one stands in.
    virtual bool drawsWithoutProfile() const { return false; }
    // The group the screen shows instead of the active profile (-1: the profile), which the top
    // bar checks and offers; null when the screen has no group scope.
    virtual long long* groupScope() { return nullptr; }
    // The top bar's selector of that scope: its widget id.
    virtual const char* scopeSelectorId() const { return nullptr; }
};
