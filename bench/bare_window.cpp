// The anchor of bench/startup.sh: a bare GLFW window with an OpenGL 3.3 context that clears to a
// colour every frame until it is closed or sent SIGTERM. Nothing of Plumtide is linked in, so its
// start-up time and memory are what any window of this toolkit costs on this machine.
#include "anchor_window.h"

int main() {
    GLFWwindow* window = anchor::openWindow("bare window", 3, 3, true);
    if (!window) return 1;
    while (!anchor::stop && !glfwWindowShouldClose(window)) {
        glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwWaitEventsTimeout(1.0);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
