#pragma once
// Waiting for what another thread or process brings about. A test waits for the exact result it
// expects, never for a wall-clock budget: the limit here is only a guard against a hang, minutes
// long, so a loaded or slow machine changes how long a test takes, never its verdict.

#include <chrono>
#include <thread>

namespace testwait {

inline constexpr std::chrono::milliseconds kHangGuard = std::chrono::minutes(2);

// Polls until done() holds; false only when the hang guard ran out first.
template <typename Condition>
bool eventually(Condition&& done, std::chrono::milliseconds guard = kHangGuard) {
    const auto end = std::chrono::steady_clock::now() + guard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testwait
