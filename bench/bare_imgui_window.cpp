// The second anchor of bench/startup.sh: the smallest Dear ImGui window, with the library's own
// GLFW and OpenGL 3 back ends and its built-in font, drawing one window of one line every frame.
// What it costs over the bare window is what drawing anything through this toolkit costs (the
// renderer's shaders, compiled at start, and their first draw); what Plumtide costs over it is
// the program's own.
#include <imgui.h>

#include "anchor_window.h"
#include "backends/imgui_impl_glfw.h"
#include "backends/imgui_impl_opengl3.h"

int main() {
    GLFWwindow* window = anchor::openWindow("bare Dear ImGui window", 3, 0, false);
    if (!window) return 1;
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 130");
    while (!anchor::stop && !glfwWindowShouldClose(window)) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        // Placed and sized, so it is drawn in the very first frame, as the program's windows are
        // (a window that sizes itself stays hidden for its first frame).
        ImGui::SetNextWindowPos(ImVec2(40, 40));
        ImGui::SetNextWindowSize(ImVec2(400, 120));
        ImGui::Begin("Window");
        ImGui::TextUnformatted("A line of text.");
        ImGui::End();
        ImGui::Render();
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(window);
        glfwWaitEventsTimeout(1.0);
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
