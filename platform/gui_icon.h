#pragma once
// Stand-in for icon resource 101: the program's PNG icon, linked into the program file at
// build time, given to the window in the sizes a desktop asks for.

struct GLFWwindow;

namespace platform {

// Decodes the embedded icon and sets it on the window; a bad image leaves the default icon.
void setWindowIcon(GLFWwindow* window);

}  // namespace platform
