#pragma once
// What the two anchors of bench/startup.sh share: SIGTERM ends their loop, and one window of the
// program's size with an OpenGL context of the version asked for, made current with vsync.
#include <GLFW/glfw3.h>

#include <csignal>
#include <cstdio>

namespace anchor {

inline volatile std::sig_atomic_t stop = 0;

// Null (with a line on standard error) when there is no display or no such context.
inline GLFWwindow* openWindow(const char* title, int major, int minor, bool coreProfile) {
    std::signal(SIGTERM, [](int) { stop = 1; });
    if (!glfwInit()) return nullptr;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, major);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, minor);
    if (coreProfile) glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window = glfwCreateWindow(1280, 800, title, nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "%s: no OpenGL %d.%d context\n", title, major, minor);
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    return window;
}

}  // namespace anchor
