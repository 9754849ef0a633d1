#include "platform/gui_window.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "backends/imgui_impl_glfw.h"
#include "backends/imgui_impl_opengl3.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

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
constexpr float kClear[4] = {31 / 255.f, 33 / 255.f, 40 / 255.f, 1.f};  // #1F2128, the window colour

struct WindowState {
    GLFWwindow* window = nullptr;
    std::string lastGlfwError;
    ImVec2 lastDisplaySize{float(kWidth), float(kHeight)};
    std::chrono::steady_clock::time_point lastFrameEnd{};
};
WindowState g;

volatile std::sig_atomic_t g_closeSignal = 0;

void onGlfwError(int, const char* description) { g.lastGlfwError = description ? description : "unknown error"; }
void onCloseSignal(int) { g_closeSignal = 1; }

void installCloseSignals() {
    struct sigaction action {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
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
    setWindowIcon(window);
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    glfwShowWindow(window);
    g.lastFrameEnd = std::chrono::steady_clock::now();
    return true;
}

void initGuiBackends() {
    ImGui_ImplGlfw_InitForOpenGL(g.window, true);
    ImGui_ImplOpenGL3_Init("#version 130");
}

bool windowOpen() { return g.window && !glfwWindowShouldClose(g.window); }

void pumpEvents() {
    if (glfwGetWindowAttrib(g.window, GLFW_ICONIFIED)) {
        glfwWaitEventsTimeout(kMinimisedWaitSeconds);
    } else {
        glfwPollEvents();
    }
    if (g_closeSignal) requestQuit();
}

void beginFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    // A minimised window may report 0 x 0; the frame keeps the last real size so the layout
    // never sees an empty viewport.
    ImGuiIO& io = ImGui::GetIO();
    if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0) {
        g.lastDisplaySize = io.DisplaySize;
    } else {
        io.DisplaySize = g.lastDisplaySize;
    }
    ImGui::NewFrame();
}

void endFrame() {
    ImGui::Render();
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
    auto next = g.lastFrameEnd + kFramePeriod;
    auto now = std::chrono::steady_clock::now();
    if (now < next) std::this_thread::sleep_for(next - now);
    g.lastFrameEnd = std::chrono::steady_clock::now();
}

void requestQuit() {
    if (g.window) glfwSetWindowShouldClose(g.window, GLFW_TRUE);
}

void shutdownGuiBackends() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
}

void closeWindow() {
    if (g.window) glfwDestroyWindow(g.window);
    g.window = nullptr;
    glfwTerminate();
}

}  // namespace platform
