// The line a failure the program goes on after leaves on standard error.
#include "core/failure_log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace {

// An exception that is both a std::runtime_error and a failure::Detailed, so one throw carries a
// what() text and a separate detail string; an empty detail tests the case where there is nothing
// to add.
class DetailedError : public std::runtime_error, public failure::Detailed {
public:
    DetailedError(const char* what, std::string detail) : std::runtime_error(what), detail_(std::move(detail)) {}
    const std::string& detail() const override { return detail_; }

private:
    std::string detail_;
};

// Captures standard error around the throw and calls logCaught inside the catch-all, where the
// exception in flight is current, so the returned string is exactly the line logCaught wrote.
template <typename Thrower>
std::string loggedLine(Thrower thrower, const char* doing) {
    testing::internal::CaptureStderr();
    try {
        thrower();
    } catch (...) {
        failure::logCaught(doing);
    }
    return testing::internal::GetCapturedStderr();
}

TEST(FailureLog, NamesTheThreadWhatItDidAndTheErrorsTexts) {
    EXPECT_EQ(loggedLine([] { throw std::runtime_error("HTTP 503"); }, "checking for an update"),
              "plumtide [main]: checking for an update: HTTP 503\n");
    EXPECT_EQ(loggedLine([] { throw DetailedError("step failed", "database or disk is full"); }, "running a pass"),
              "plumtide [main]: running a pass: step failed (database or disk is full)\n");
    EXPECT_EQ(loggedLine([] { throw DetailedError("exec: expected DONE", ""); }, "storing"),
              "plumtide [main]: storing: exec: expected DONE\n");
    // A thrown value that is not a std::exception has no text to show, so the line ends in
    // "unknown error".
    EXPECT_EQ(loggedLine([] { throw 42; }, "polling"), "plumtide [main]: polling: unknown error\n");

    std::string fromScheduler;
    // The name given with nameThread on this thread shows in its own line, while the lines above,
    // written on the test's thread, read "main".
    std::thread scheduler([&] {
        failure::nameThread("scheduler");
        fromScheduler = loggedLine([] { throw std::runtime_error("x"); }, "running a pass");
    });
    scheduler.join();
    EXPECT_EQ(fromScheduler, "plumtide [scheduler]: running a pass: x\n");
}

TEST(FailureLog, TheTechnicalTextIsTheDetailWhenThereIsOne) {
    EXPECT_EQ(failure::technicalText(DetailedError("step failed", "attempt to write a readonly database")),
              "attempt to write a readonly database");
    // With an empty detail the technical text falls back to what(), as in the logged line above
    // that has no parentheses.
    EXPECT_EQ(failure::technicalText(DetailedError("exec: expected DONE", "")), "exec: expected DONE");
    EXPECT_EQ(failure::technicalText(std::runtime_error("disk I/O error")), "disk I/O error");
}

}  // namespace
