// The anchor of bench/startup.sh: a bare GLFW window with an OpenGL 3.3 context that clears to a
// colour every frame until it is closed or sent SIGTERM. Nothing of Plumtide is linked in, so its
// start-up time and memory are what any window of this toolkit costs on this machine.
#include <GLFW/glfw3.h>

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onStop(int) { g_stop = 1; }

}  // namespace

int main() {
    std::signal(SIGTERM, onStop);
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window = glfwCreateWindow(1280, 800, "bare window", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "bare_window: no OpenGL 3.3 context\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    while (!g_stop && !glfwWindowShouldClose(window)) {
        glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwWaitEventsTimeout(1.0);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
