// libFuzzer target for the template file reader: any bytes must give a template or an
// empty result, never a crash, a throw or undefined behaviour. What it accepts must also
// survive a second trip through the writer unchanged, and the writer must take any name.
// Fuzzed by scripts/fuzz-template-import.sh (clang only); CTest replays the seed corpus.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/string_util.h"
#include "domain/template_file.h"

namespace {

void expect(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (const auto parsed = tplsvc::importJson(text)) {
        const std::string written = tplsvc::exportJson(parsed->first, parsed->second);
        const auto again = tplsvc::importJson(written);
        expect(again.has_value());
        expect(tplsvc::exportJson(again->first, again->second) == written);
    }

    Template named;
    named.name = text;
    expect(tplsvc::importJson(tplsvc::exportJson(named, {})).has_value() == !su::trim(text).empty());
    return 0;
}
