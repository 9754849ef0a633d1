/*
 * Makes text valid UTF-8 and cuts it to a count of UTF-16 units, through four GLib functions
 * resolved from libglib-2.0.so.0 at first use. loadGlib fills the pointer table and its failure
 * text, glib() keeps one table for the process and throws on each call when loading failed, and
 * both public functions fetch it first.
 */
#include "platform/gui_utf8.h"

#include <glib.h>

#include <stdexcept>

#include "platform/os_library.h"

namespace platform {
namespace {

struct Utf8Functions {
    decltype(&g_utf8_make_valid) make_valid = nullptr;
    decltype(&g_utf8_get_char) get_char = nullptr;
    decltype(&g_utf8_find_next_char) find_next_char = nullptr;
    decltype(&g_free) free = nullptr;
    std::string failure;  // empty once loaded
};

Utf8Functions loadGlib() {
    Utf8Functions f;
    SharedLibrary library("libglib-2.0.so.0");
    library.resolve(f.make_valid, "g_utf8_make_valid");
    library.resolve(f.get_char, "g_utf8_get_char");
    library.resolve(f.find_next_char, "g_utf8_find_next_char");
    library.resolve(f.free, "g_free");
    f.failure = library.failure();
    return f;
}

// Loaded by the first caller, once, whichever thread it runs on; throws when it is not there.
const Utf8Functions& glib() {
    static const Utf8Functions functions = loadGlib();
    if (!functions.failure.empty()) throw std::runtime_error("utf-8 text: " + functions.failure);
    return functions;
}

}  // namespace

std::string validUtf8(const std::string& text) {
    const Utf8Functions& g = glib();
    gchar* valid = g.make_valid(text.data(), gssize(text.size()));
    // The copy stops at the first NUL byte, and g_free then releases GLib's buffer.
    std::string out(valid);
    g.free(valid);
    return out;
}

std::string cutToUtf16Units(const std::string& text, std::size_t maxUnits) {
    const Utf8Functions& g = glib();
    std::size_t units = 0;
    const char* begin = text.c_str();
    for (const char* p = begin; *p; p = g.find_next_char(p, nullptr)) {
        // A code point above U+FFFF takes two units. With maxUnits 2, "a😀" counts 1, then 3, so
        // only "a" is returned.
        units += g.get_char(p) > 0xFFFF ? 2 : 1;
        if (units > maxUnits) return std::string(begin, p);
    }
    return text;
}

}  // namespace platform
