#include "platform/gui_icon.h"

#include <GLFW/glfw3.h>
#include <stb_image.h>

#include <cstddef>
#include <memory>
#include <vector>

// The icon's bytes, placed in the program file by the assembler (PLUMTIDE_ICON_PNG is the
// file's path, given by the build).
asm(".section .rodata\n"
    ".balign 16\n"
    "plumtide_icon_png:\n"
    ".incbin \"" PLUMTIDE_ICON_PNG "\"\n"
    "plumtide_icon_png_end:\n"
    ".previous\n");
extern "C" const unsigned char plumtide_icon_png[];
extern "C" const unsigned char plumtide_icon_png_end[];

namespace platform {
namespace {

// The embedded image is 256 pixels square; each smaller size is an exact box average of it.
constexpr int kSourceSide = 256;
constexpr int kSides[] = {256, 128, 64, 48, 32, 16};

std::vector<unsigned char> boxDownscale(const unsigned char* rgba, int side) {
    std::vector<unsigned char> out(std::size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Source rows and columns [x * src / side, (x + 1) * src / side): whole pixels for
            // every size above, nearly equal cells for 48.
            int x0 = x * kSourceSide / side, x1 = (x + 1) * kSourceSide / side;
            int y0 = y * kSourceSide / side, y1 = (y + 1) * kSourceSide / side;
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const unsigned char* p = rgba + (std::size_t(sy) * kSourceSide + sx) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            unsigned count = unsigned((x1 - x0) * (y1 - y0));
            for (int c = 0; c < 4; ++c) out[(std::size_t(y) * side + x) * 4 + c] = (unsigned char)(sum[c] / count);
        }
    }
    return out;
}

}  // namespace

WindowIcon decodeWindowIcon() {
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> source(
        stbi_load_from_memory(plumtide_icon_png, int(plumtide_icon_png_end - plumtide_icon_png), &width, &height,
                              &channels, 4),
        stbi_image_free);
    WindowIcon icon;
    if (!source || width != kSourceSide || height != kSourceSide) return icon;
    for (int side : kSides) icon.sizes.push_back({side, boxDownscale(source.get(), side)});
    return icon;
}

void setWindowIcon(GLFWwindow* window, const WindowIcon& icon) {
    if (icon.sizes.empty()) return;
    std::vector<GLFWimage> images;
    for (const WindowIcon::Size& size : icon.sizes)
        images.push_back(GLFWimage{size.side, size.side, const_cast<unsigned char*>(size.rgba.data())});
    glfwSetWindowIcon(window, int(images.size()), images.data());
}

}  // namespace platform
