#pragma once
// Stand-in for the Win32 window, its message loop and the Direct3D 11 device: one GLFW window
// with an OpenGL 3.0 context, drawn through Dear ImGui's own GLFW and OpenGL 3 back ends.
//
// Needs: GLFW 3.3, a display ($DISPLAY or $WAYLAND_DISPLAY), an OpenGL 3.0 driver; the caller
// creates the Dear ImGui context between openWindow() and initGuiBackends().
// Implements:
//  - one window "Plumtide", 1280 x 800 at (100, 100), never smaller than 1260 x 700, with the
//    program's own icon; it is shown only once its context exists;
//  - the context: the driver's first, else once more with Mesa's software rasteriser;
//  - the loop's pieces: events, a frame begun and presented with vsync and a cap near 60 frames
//    a second (Xvfb ignores vsync); a minimised window keeps its frames, about four a second,
//    with the last real size, so notices still arrive and nothing is laid out at 0 x 0;
//  - a window that rests: frames at full rate only for a moment after input or while the caller
//    says something moves; otherwise the loop sleeps until an event, a wakeWindow() from any
//    thread, or the next full second of the clock (the status bar shows seconds);
//  - the quit request, and SIGTERM, SIGINT and SIGHUP taken as a click on the close box, so a
//    session's end or a test shuts the program down in order (layout file written, threads joined);
//  - the display going away taken as a close too, without touching the window again.
// Does not implement: several windows, DPI scaling, the Alt key's window menu (there is none).

#include <string>

namespace platform {

// Creates the window and its context. On failure returns false with a one-line reason in
// whyNot, having created nothing that outlives the call.
bool openWindow(std::string& whyNot);
// Starts the GLFW and OpenGL 3 back ends on the current Dear ImGui context.
void initGuiBackends();

// False once the window was asked to close (its close box, a signal, requestQuit).
bool windowOpen();
// Waits until the next frame is due, then takes the pending window events. restSeconds is how
// long the picture may stay as it is (0: something moves, draw at full rate); the wait ends
// sooner on input, a wakeWindow(), or the next full second. For half a second after any input
// frames come at full rate, so what the input started (a hover, a popup) settles at once.
// Waits about a quarter of a second while the window is minimised.
void pumpEvents(double restSeconds);

// Ends the loop's wait at once, so a change made by another thread shows in the next frame.
// Any thread, any time: before the window exists and after it is closed it does nothing.
void wakeWindow();
// Back ends' frames, then the GUI's new frame.
void beginFrame();
// Renders the GUI's frame, clears to the window colour, draws, presents, then keeps the cap.
void endFrame();

// Ends the loop after the current pass, as the close box does. Nothing without a window.
void requestQuit();

// Takes the window off the screen at once, as the close begins; the rest of the close (the
// threads, the store, the driver) then happens out of sight. Nothing without a window.
void hideWindow();
// Stops the back ends (before the Dear ImGui context is destroyed).
void shutdownGuiBackends();
// Destroys the window and its context, and GLFW with them.
void closeWindow();

// When the display went away (platform/gui_display_loss.h) the loop ends as after a close; the
// window, its context and the back ends are then left as they are (the steps above do nothing
// with them), the rest closes in order, and the process ends here with status 0, without the
// teardown at exit of the window's libraries, which the loss may have left inside a call.
[[noreturn]] void endAfterLostDisplay();

}  // namespace platform
