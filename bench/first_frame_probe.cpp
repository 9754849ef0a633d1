// Preloaded into a GLFW program by bench/startup.sh: the first glfwSwapBuffers that returns writes
// the wall clock in nanoseconds (CLOCK_REALTIME, as `date +%s%N`) to the file named by
// $FIRST_FRAME_FILE. The program itself is not changed; its first frame is on screen then.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct GLFWwindow;

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
    using Swap = void (*)(GLFWwindow*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    static bool seen = false;
    real(window);
    if (seen) return;
    seen = true;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = std::getenv("FIRST_FRAME_FILE");
    if (!path) return;
    if (FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(out);
    }
}
