/*
 * Builds one log line per caught failure from the exception in flight and a per-thread name.
 * fullText joins a Detailed error's detail to what(), while technicalText keeps only one of the
 * two.
 */
#include "core/failure_log.h"

#include <cstdio>

#include <fmt/format.h>

namespace failure {
namespace {

// Each thread has its own copy, so naming one thread never renames another.
thread_local std::string threadName = "main";

std::string fullText(const std::exception& e) {
    const auto* detailed = dynamic_cast<const Detailed*>(&e);
    if (!detailed || detailed->detail().empty()) return e.what();
    return fmt::format("{} ({})", e.what(), detailed->detail());
}

std::string caughtText() {
    // Without this check a bare throw with no exception in flight would call std::terminate.
    if (!std::current_exception()) return "no exception";
    try {
        throw;
    } catch (const std::exception& e) {
        return fullText(e);
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

std::string technicalText(const std::exception& e) {
    const auto* detailed = dynamic_cast<const Detailed*>(&e);
    return detailed && !detailed->detail().empty() ? detailed->detail() : std::string(e.what());
}

void nameThread(std::string_view name) { threadName = name; }

void logCaught(std::string_view doing) {
    // One write of the whole line: lines of several threads never mix.
    const std::string line = fmt::format("plumtide [{}]: {}: {}\n", threadName, doing, caughtText());
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace failure
