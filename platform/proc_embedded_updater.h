#pragma once
// Stand-in for the resource RCDATA 103: the updater program's file, linked into the main
// program at build time and read back as bytes.

#include <string_view>

namespace platform {

// The updater program's bytes; empty when the build embedded none.
std::string_view embeddedUpdater();

}  // namespace platform
