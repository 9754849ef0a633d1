#pragma once
// Stand-in for icon resource 101: the program's PNG icon, linked into the program file at
// build time, given to the window in the sizes a desktop asks for.

#include <vector>

struct GLFWwindow;

namespace platform {

// The icon in every size it is given in, square, four bytes a pixel.
struct WindowIcon {
    struct Size {
        int side = 0;
        std::vector<unsigned char> rgba;
    };
    std::vector<Size> sizes;  // empty when the embedded image is bad
};

// Decodes and scales the embedded icon; needs no window, so it can run while one is made.
WindowIcon decodeWindowIcon();

// Sets the icon on the window; an empty one leaves the default icon.
void setWindowIcon(GLFWwindow* window, const WindowIcon& icon);

}  // namespace platform
