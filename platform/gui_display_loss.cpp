#include "platform/gui_display_loss.h"

#include <X11/Xlib.h>

// GLFW's native access to its display (glfw3native.h, which declares it, also wants the XRandR
// headers).
extern "C" Display* glfwGetX11Display(void);

#include <atomic>
#include <csetjmp>

namespace platform {
namespace {

std::atomic<bool> g_lost{false};
// Where the GUI thread's call under way is left when the loss is met inside it; null outside.
thread_local sigjmp_buf* t_leave = nullptr;

// Xlib calls this first; returning hands over to the per-display exit handler below.
int onConnectionBroken(Display*) {
    g_lost = true;
    return 0;
}

// Called in place of exit(). Returning is allowed: the call that met the loss returns a failure,
// and so does every later call on the display, at once. Only the GUI thread calls into the
// display (GLFW wakes its loop through a pipe of its own).
void onConnectionBrokenExit(Display*, void*) {
    g_lost = true;
    if (t_leave) siglongjmp(*t_leave, 1);
}

}  // namespace

void watchDisplayLoss() {
    Display* const display = glfwGetX11Display();
    if (!display) return;
    XSetIOErrorHandler(onConnectionBroken);
    XSetIOErrorExitHandler(display, onConnectionBrokenExit, nullptr);
}

bool displayLost() { return g_lost.load(); }

bool callOnDisplay(void (*call)(void*), void* context) {
    if (g_lost) return false;
    sigjmp_buf leave;
    sigjmp_buf* const outer = t_leave;
    if (sigsetjmp(leave, 0) != 0) {
        t_leave = outer;
        return false;
    }
    t_leave = &leave;
    call(context);
    t_leave = outer;
    return !g_lost;
}

}  // namespace platform
