#pragma once
// The one range of money amounts. Every way in (typed amounts, template files, the Telegram
// bot, every store write) keeps amounts within it, so negating an amount, taking its magnitude
// or adding a few of them never leaves int64.

#include <cstdint>
#include <optional>
#include <span>

namespace money {

// |amount| <= 10^15 kopecks: ten trillion roubles, far above any household's sums.
inline constexpr int64_t kMaxAbsMinor = 1'000'000'000'000'000;

constexpr bool inRange(int64_t minor) {
    return minor >= -kMaxAbsMinor && minor <= kMaxAbsMinor;
}

// Throws std::out_of_range "amount out of range" for an amount outside the range.
void requireInRange(int64_t minor);

// a + b; empty when the sum would leave int64.
std::optional<int64_t> add(int64_t a, int64_t b);
// The sum of the amounts; empty when a partial sum would leave int64.
std::optional<int64_t> sum(std::span<const int64_t> amounts);

}  // namespace money
