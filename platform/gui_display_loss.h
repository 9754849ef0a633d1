#pragma once
// The window's display going away (its X server ended with the desktop session, or failed),
// taken as a close request. Xlib's own answer is to end the process from inside whichever call
// met the broken connection, which runs the teardown at exit while the program's threads still
// run and wait on what is torn down; here the loss is only noted.
//
// Needs: GLFW on X11, libX11 1.8 (XSetIOErrorExitHandler).
// Implements:
//  - Xlib's handlers of a broken connection replaced for GLFW's display: the loss is noted and
//    every later call on the display fails at once;
//  - a call into GLFW, Xlib or the OpenGL driver on the GUI thread left at once when the loss is
//    met inside it (Xlib would otherwise go on with replies that never come), so the loop can
//    close the rest in order without touching the window again.
// Does not implement: Wayland (GLFW is built for X11 here).

#include <type_traits>

namespace platform {

// Replaces Xlib's handlers of a broken connection for GLFW's display. Once, on the GUI thread,
// after the window is made.
void watchDisplayLoss();

// True once the connection to the display was found broken, on any thread.
bool displayLost();

// Runs call(context), which goes into GLFW, Xlib or the OpenGL driver. When the display is found
// lost inside it, the call is left there and then, by a jump. False when the display is lost,
// whether before, inside or meanwhile on another thread; then nothing call returned is to be
// trusted. GUI thread.
bool callOnDisplay(void (*call)(void*), void* context);

// The same for a lambda. It is left by a jump, so it holds nothing that needs destroying (plain
// values and references only), and neither do the library frames it calls.
template <typename Call>
bool callOnDisplay(Call&& call) {
    using Target = std::remove_reference_t<Call>;
    return callOnDisplay([](void* context) { (*static_cast<Target*>(context))(); }, &call);
}

}  // namespace platform
