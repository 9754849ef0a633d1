#include "platform/proc_embedded_updater.h"

// The updater's bytes, placed in the program file by the assembler (PLUMTIDE_UPDATER_FILE is the
// built updater's path, given by the build, which makes the updater first).
asm(".section .rodata\n"
    ".balign 16\n"
    "plumtide_updater_bytes:\n"
    ".incbin \"" PLUMTIDE_UPDATER_FILE "\"\n"
    "plumtide_updater_bytes_end:\n"
    ".previous\n");
extern "C" const char plumtide_updater_bytes[];
extern "C" const char plumtide_updater_bytes_end[];

namespace platform {

std::string_view embeddedUpdater() {
    return {plumtide_updater_bytes, static_cast<size_t>(plumtide_updater_bytes_end - plumtide_updater_bytes)};
}

}  // namespace platform
