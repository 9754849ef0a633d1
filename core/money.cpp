/*
 * Amounts in minor units: add and sum report overflow as an empty optional instead of wrapping,
 * and sum gives up at the first overflowing step, so amounts that each fit can still be refused
 * together.
 */
#include "core/money.h"

#include <stdexcept>

namespace money {

void requireInRange(int64_t minor) {
    if (!inRange(minor)) throw std::out_of_range("amount out of range");
}

std::optional<int64_t> add(int64_t a, int64_t b) {
    int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) return std::nullopt;
    return result;
}

std::optional<int64_t> sum(std::span<const int64_t> amounts) {
    int64_t total = 0;
    for (int64_t amount : amounts) {
        std::optional<int64_t> next = add(total, amount);
        if (!next) return std::nullopt;
        total = *next;
    }
    return total;
}

}  // namespace money
