/*
 * Keeps the test's time as a day number and a second of the day in a mutex-guarded State shared
 * between the object and the reader it installs into date::, so a reader on another thread sees
 * each set or advance whole. The constructor sets the time before installing the reader, and the
 * destructor removes the reader.
 */
#include "support/test_clock.h"

#include <mutex>
#include <stdexcept>

struct TestClock::State {
    mutable std::mutex mutex;
    long long dayNumber = 0;  // days since 1970-01-01
    long long secondOfDay = 0;
};

namespace {

// Reads "YYYY-MM-DD HH:MM[:SS]"; a malformed text is a fault in the test itself.
void parse(const std::string& text, long long& dayNumber, long long& secondOfDay) {
    const std::string day = text.substr(0, 10);
    // Seconds count only at length 19 with a colon at index 16; otherwise the text must be exactly
    // 16 long.
    const bool hasSeconds = text.size() == 19 && text[16] == ':';
    if (!date::valid(day) || (text.size() != 16 && !hasSeconds) || text[10] != ' ' ||
        !date::validHHMM(text.substr(11, 5)))
        throw std::invalid_argument("TestClock: expected YYYY-MM-DD HH:MM[:SS], got \"" + text + "\"");
    const int seconds = hasSeconds ? std::stoi(text.substr(17, 2)) : 0;
    if (seconds > 59) throw std::invalid_argument("TestClock: seconds out of range in \"" + text + "\"");
    dayNumber = date::daysFromCivil(date::yearOf(day), date::monthOf(day), date::dayOf(day));
    secondOfDay = std::stoi(text.substr(11, 2)) * 3600LL + std::stoi(text.substr(14, 2)) * 60LL + seconds;
}

}  // namespace

TestClock::TestClock(const std::string& text) : state_(std::make_shared<State>()) {
    set(text);
    // The lambda holds its own copy of the shared pointer, so a read in flight keeps State alive
    // even if the TestClock is being destroyed.
    date::setClockForTesting([state = state_] {
        std::lock_guard guard(state->mutex);
        const std::string day = date::fromDayNumber(state->dayNumber);
        return date::LocalTime{date::yearOf(day),
                               date::monthOf(day),
                               date::dayOf(day),
                               static_cast<int>(state->secondOfDay / 3600),
                               static_cast<int>(state->secondOfDay / 60 % 60),
                               static_cast<int>(state->secondOfDay % 60)};
    });
}

TestClock::~TestClock() { date::setClockForTesting(nullptr); }

void TestClock::set(const std::string& text) {
    long long dayNumber = 0, secondOfDay = 0;
    // Parsing before the lock means a malformed text throws and leaves the current time unchanged.
    parse(text, dayNumber, secondOfDay);
    std::lock_guard guard(state_->mutex);
    state_->dayNumber = dayNumber;
    state_->secondOfDay = secondOfDay;
}

void TestClock::advanceSeconds(long long n) {
    std::lock_guard guard(state_->mutex);
    const long long total = state_->secondOfDay + n;
    // Floor division so negative totals borrow from the previous day: second 100 with n = -200
    // gives total -100, days -1 and second 86300, which is 23:58:20 of the day before.
    const long long days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    state_->dayNumber += days;
    state_->secondOfDay = total - days * 86400;
}

// Reads through date::now(), the same path the code under test uses.
date::LocalTime TestClock::get() const { return date::now(); }
