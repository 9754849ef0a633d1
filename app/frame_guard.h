#pragma once
// What the loop does with an exception that escapes a frame: the program goes on. The GUI
// state is recovered (every window, popup and style push the frame left open is closed) and a
// red toast says in the window's language that drawing failed, with the error's technical text
// below (drawn at once: a fault that comes back every frame stops each frame before its own
// toasts); the same text adds no second toast while the first still shows, so a fault that
// repeats every frame does not flood the corner. Each toast also leaves its line on stderr.

#include <functional>

// Runs one frame's drawing between the GUI's new frame and its render.
void drawFrameRecovering(const std::function<void()>& draw);
