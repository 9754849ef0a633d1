#include "platform/gui_window.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "backends/imgui_impl_glfw.h"
#include "backends/imgui_impl_opengl3.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "platform/gui_display_loss.h"
#include "platform/gui_gl_texture.h"
#include "platform/gui_icon.h"

namespace platform {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr int kMinWidth = 1260;
constexpr int kMinHeight = 700;
constexpr auto kFramePeriod = std::chrono::microseconds(1'000'000 / 60);
constexpr double kMinimisedWaitSeconds = 0.25;
// After input, frames at full rate for this long: what the input started settles at once.
constexpr auto kSettleAfterInput = std::chrono::milliseconds(500);
// A wait that ends this early would draw the second's clock again before it turns.
constexpr double kPastTheSecond = 0.002;
constexpr float kClear[4] = {31 / 255.f, 33 / 255.f, 40 / 255.f, 1.f};  // #1F2128, the window colour

struct WindowState {
    GLFWwindow* window = nullptr;
    std::string lastGlfwError;
    ImVec2 lastDisplaySize{float(kWidth), float(kHeight)};
    std::chrono::steady_clock::time_point lastFrameEnd{};
    std::chrono::steady_clock::time_point lastInput{};
    bool rendererReady = false;
    ImTextureID fontTexture = nullptr;  // ours, when the atlas is on the GPU at one byte a pixel
};
WindowState g;

// The renderer's device objects, with the font atlas at one byte a pixel. The renderer uploads
// the atlas as RGBA when it makes them (four bytes a pixel, kept by the driver for the whole
// run); it is shown a one-pixel atlas for that, whose texture then gives way to ours. Without
// OpenGL 3.3 the renderer's own RGBA texture stays.
void makeRendererObjects() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* coverage = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsAlpha8(&coverage, &width, &height);
    g.fontTexture = coverage ? createCoverageTexture(coverage, width, height) : nullptr;
    if (!g.fontTexture) {
        ImGui_ImplOpenGL3_NewFrame();
        return;
    }
    unsigned int onePixel = 0;
    unsigned int* const rgba = atlas.TexPixelsRGBA32;
    atlas.TexPixelsRGBA32 = &onePixel;
    atlas.TexWidth = 1;
    atlas.TexHeight = 1;
    ImGui_ImplOpenGL3_NewFrame();
    atlas.TexPixelsRGBA32 = rgba;
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    atlas.SetTexID(g.fontTexture);
}

// wakeWindow() from other threads: it posts only while the window lives, and closeWindow waits
// for a post under way before GLFW goes. Atomics only, so it is callable under any lock.
std::atomic<bool> g_wakeable{false};
std::atomic<int> g_wakesUnderWay{0};

void noteInput() { g.lastInput = std::chrono::steady_clock::now(); }
// Installed before Dear ImGui's back end, which calls them before its own.
void onCursorPos(GLFWwindow*, double, double) { noteInput(); }
void onMouseButton(GLFWwindow*, int, int, int) { noteInput(); }
void onScroll(GLFWwindow*, double, double) { noteInput(); }
void onKey(GLFWwindow*, int, int, int, int) { noteInput(); }
void onChar(GLFWwindow*, unsigned int) { noteInput(); }
void onFocus(GLFWwindow*, int) { noteInput(); }
void onCursorEnter(GLFWwindow*, int) { noteInput(); }
void onResize(GLFWwindow*, int, int) { noteInput(); }
void onRefresh(GLFWwindow*) { noteInput(); }

void installInputWatch(GLFWwindow* window) {
    glfwSetCursorPosCallback(window, onCursorPos);
    glfwSetMouseButtonCallback(window, onMouseButton);
    glfwSetScrollCallback(window, onScroll);
    glfwSetKeyCallback(window, onKey);
    glfwSetCharCallback(window, onChar);
    glfwSetWindowFocusCallback(window, onFocus);
    glfwSetCursorEnterCallback(window, onCursorEnter);
    glfwSetFramebufferSizeCallback(window, onResize);
    glfwSetWindowRefreshCallback(window, onRefresh);
}

// Seconds until the wall clock's next full second, a little past it.
double secondsToNextSecond() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto intoSecond = now - std::chrono::duration_cast<std::chrono::seconds>(now);
    return std::chrono::duration<double>(std::chrono::seconds(1) - intoSecond).count() + kPastTheSecond;
}

volatile std::sig_atomic_t g_closeSignal = 0;
// The handler may not call GLFW; it writes a byte here, and a small thread wakes the loop.
int g_signalPipe[2] = {-1, -1};

void onGlfwError(int, const char* description) { g.lastGlfwError = description ? description : "unknown error"; }
void onCloseSignal(int) {
    const int savedErrno = errno;  // the interrupted thread may be about to read it
    g_closeSignal = 1;
    const char byte = 1;
    if (g_signalPipe[1] >= 0 && ::write(g_signalPipe[1], &byte, 1) < 0) {
        // A full pipe already holds a wake-up.
    }
    errno = savedErrno;
}

void installCloseSignals() {
    if (::pipe2(g_signalPipe, O_CLOEXEC) == 0) {
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        std::thread([] {
            for (;;) {
                char byte = 0;
                const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
                if (n > 0)
                    wakeWindow();
                else if (n < 0 && errno != EINTR)
                    return;
            }
        }).detach();
    }
    struct sigaction action {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

// Nothing comes from a lost display's clipboard, and nothing goes to it.
const char* clipboardText(void*) {
    const char* text = nullptr;
    if (!callOnDisplay([&text] { text = glfwGetClipboardString(g.window); })) return nullptr;
    return text;
}
void setClipboardText(void*, const char* text) {
    callOnDisplay([text] { glfwSetClipboardString(g.window, text); });
}

GLFWwindow* createWindowWithContext() {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    return glfwCreateWindow(kWidth, kHeight, "Plumtide", nullptr, nullptr);
}

}  // namespace

bool openWindow(std::string& whyNot) {
    installCloseSignals();  // first, so a close asked for during start-up is not a kill
    // Decoding and scaling the icon takes about as long as a frame: it is done while the window
    // is made, which takes far longer.
    std::future<WindowIcon> icon = std::async(std::launch::async, decodeWindowIcon);
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit()) {
        whyNot = "cannot open a window: " + g.lastGlfwError;
        return false;
    }
    GLFWwindow* window = createWindowWithContext();
    if (!window) {
        // The driver could not make the context; Mesa's software rasteriser is read from the
        // environment when GLFW starts, so start GLFW again with it.
        glfwTerminate();
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (glfwInit()) window = createWindowWithContext();
    }
    if (!window) {
        whyNot = "cannot create an OpenGL 3.0 context: " + g.lastGlfwError;
        glfwTerminate();
        return false;
    }
    g.window = window;
    glfwSetWindowSizeLimits(window, kMinWidth, kMinHeight, GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwSetWindowPos(window, kLeft, kTop);
    setWindowIcon(window, icon.get());
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    installInputWatch(window);
    watchDisplayLoss();
    glfwShowWindow(window);
    g.lastFrameEnd = std::chrono::steady_clock::now();
    g.lastInput = g.lastFrameEnd;
    g_wakeable = true;
    return true;
}

void initGuiBackends() {
    ImGui_ImplGlfw_InitForOpenGL(g.window, true);
    ImGui_ImplOpenGL3_Init("#version 130");
    // The clipboard is the one call on the display inside a frame's drawing.
    ImGuiIO& io = ImGui::GetIO();
    io.GetClipboardTextFn = clipboardText;
    io.SetClipboardTextFn = setClipboardText;
}

// A lost display is a close request, as the close box is.
bool windowOpen() { return g.window && !displayLost() && !glfwWindowShouldClose(g.window); }

void pumpEvents(double restSeconds) {
    const bool settling = std::chrono::steady_clock::now() - g.lastInput < kSettleAfterInput;
    callOnDisplay([settling, restSeconds] {
        if (glfwGetWindowAttrib(g.window, GLFW_ICONIFIED)) {
            glfwWaitEventsTimeout(kMinimisedWaitSeconds);
        } else if (settling || restSeconds <= 0 || g_closeSignal) {
            glfwPollEvents();
        } else {
            // A signal arriving during the wait is seen within a second at most.
            glfwWaitEventsTimeout(std::clamp(std::min(restSeconds, secondsToNextSecond()), 0.001, 1.0));
        }
    });
    if (g_closeSignal) requestQuit();
}

void wakeWindow() {
    ++g_wakesUnderWay;
    if (g_wakeable) glfwPostEmptyEvent();
    --g_wakesUnderWay;
}

void beginFrame() {
    if (displayLost()) {
        // The driver is not called again.
    } else if (!g.rendererReady) {
        makeRendererObjects();
        g.rendererReady = true;
    } else {
        ImGui_ImplOpenGL3_NewFrame();
    }
    const bool displayHeld = callOnDisplay([] { ImGui_ImplGlfw_NewFrame(); });
    // A minimised window may report 0 x 0; the frame keeps the last real size so the layout
    // never sees an empty viewport. A frame begun as the display went (drawn for nothing, the
    // loop then ends) keeps it too, and no pointer.
    ImGuiIO& io = ImGui::GetIO();
    if (!displayHeld) {
        io.DisplaySize = g.lastDisplaySize;
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    } else if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0) {
        g.lastDisplaySize = io.DisplaySize;
    } else {
        io.DisplaySize = g.lastDisplaySize;
    }
    ImGui::NewFrame();
}

void endFrame() {
    ImGui::Render();
    callOnDisplay([] {
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(g.window, &width, &height);
        if (width > 0 && height > 0) {
            glViewport(0, 0, width, height);
            glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            glfwSwapBuffers(g.window);
        }
    });
    auto next = g.lastFrameEnd + kFramePeriod;
    auto now = std::chrono::steady_clock::now();
    if (now < next) std::this_thread::sleep_for(next - now);
    g.lastFrameEnd = std::chrono::steady_clock::now();
}

void requestQuit() {
    if (g.window) glfwSetWindowShouldClose(g.window, GLFW_TRUE);
}

void hideWindow() {
    if (g.window) callOnDisplay([] { glfwHideWindow(g.window); });
}

// After a lost display the back ends, the window and GLFW stay as they are: the display's calls
// only fail, and the driver may have been left inside a call of its own.
void shutdownGuiBackends() {
    if (displayLost()) return;
    if (g.fontTexture) {
        deleteTexture(g.fontTexture);
        ImGui::GetIO().Fonts->SetTexID(nullptr);
        g.fontTexture = nullptr;
    }
    g.rendererReady = false;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
}

void closeWindow() {
    g_wakeable = false;
    while (g_wakesUnderWay != 0) std::this_thread::yield();
    callOnDisplay([] {
        if (g.window) glfwDestroyWindow(g.window);
        glfwTerminate();
    });
    g.window = nullptr;
}

void endAfterLostDisplay() {
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace platform
