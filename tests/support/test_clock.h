#pragma once
// A clock that the test sets: while a TestClock lives, every date:: reading of "now"
// gives its time; the real local clock comes back when it is destroyed. Safe to read
// from other threads while the test moves it.

#include <memory>
#include <string>

#include "core/date.h"

class TestClock {
public:
    // text: "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD HH:MM".
    explicit TestClock(const std::string& text);
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void set(const std::string& text);
    void advanceSeconds(long long n);
    void advanceMinutes(long long n) { advanceSeconds(n * 60); }
    void advanceDays(long long n) { advanceSeconds(n * 86400); }

    date::LocalTime get() const;

private:
    struct State;
    std::shared_ptr<State> state_;  // shared with the installed clock, which may outlive a read
};
