/*
 * Builds one static table of fixed font paths on the first call, so every caller gets the same
 * object and its pointers stay valid.
 */
#include "platform/gui_fonts.h"

namespace platform {

const FontFiles& fontFiles() {
    static const FontFiles files{
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
        {
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",  // U+2B71, U+2B73
            "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",    // U+FF0B
        },
    };
    return files;
}

}  // namespace platform
